#pragma once
// The client-side static cursor the windows work on: the dataset has a
// current row, field access by name and position, Locate, and Append / Edit
// / Post / Cancel.
//
// Open reads the whole result, or, for a dataset made incremental, the
// first rows, and comes back; the rest are then read in slices
// from the event loop, a few milliseconds each, so a window shows its first
// screen at once and stays usable while a long list comes in (rowsFetched
// tells of the rows that came, a few times a second, loaded of the end). What needs every row (Locate
// beyond the rows read, Append, a snapshot) reads the rest first; a write
// on the connection makes the engine read the rest before it, so no row
// comes twice or is missed. Rows are held in a RowStore.
//
// Post writes only the changed fields, to one target table: an INSERT (the
// database assigns the key, which the dataset then knows together with the
// values the database stored for the other columns) or an UPDATE by
// key whose WHERE clause also holds the original values of the changed
// columns. When another user changed or deleted the row meanwhile no row
// matches, Post fails and nothing is overwritten. Remove deletes the current
// row the same way, by its key and the original values of all its columns.

#include <QObject>

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

#include "db/error.h"
#include "db/result.h"
#include "db/rowstore.h"

namespace db {

// Post or Remove found that another user changed or deleted the record
// since it was read: nothing was written. Its message is for developers; a
// window that catches it words the conflict for the user in the user's
// language.
class ConflictError : public Error {
 public:
  ConflictError();
};

class Connection;
class Cursor;

class Dataset : public QObject {
  Q_OBJECT
 public:
  enum class State { Inactive, Browse, Edit, Insert };

  explicit Dataset(QObject* parent = nullptr);
  explicit Dataset(Connection* connection, QObject* parent = nullptr);
  ~Dataset() override;

  void setConnection(Connection* connection) { connection_ = connection; }
  Connection* connection() const { return connection_; }
  void setSql(const QString& sql) { sql_ = sql; }
  QString sql() const { return sql_; }
  void setParam(const QString& name, const QVariant& value);
  QVariant param(const QString& name) const;
  void removeParam(const QString& name);
  const Params& params() const { return params_; }

  // Where Post writes: the table, its key column, and for fields whose name
  // is not the column's (an alias), the column. A field mapped to an empty
  // column is read-only.
  void setUpdateTable(const QString& table, const QString& keyField = QStringLiteral("id"));
  void setFieldColumn(const QString& field, const QString& column);
  // A condition, in the table's own column names, that an UPDATE or a
  // DELETE also requires of the row (for instance that it is not marked
  // deleted): a row that no longer meets it counts as changed by another user.
  void setUpdateCondition(const QString& condition) { updateCondition_ = condition; }
  QString updateCondition() const { return updateCondition_; }
  // Runs at every Post of a pending row, before anything is written, with
  // the row still appended or in edit: it may refuse the write by throwing
  // (nothing is written and the row stays pending) or set further fields
  // of the row. Whatever path led to the Post (a save, a click, a move to
  // another row) passes through it.
  void setBeforePost(std::function<void(Dataset&)> check) { beforePost_ = std::move(check); }

  // Open reads the first rows only, the rest come from the event loop. Off
  // by default: a window that reads its lookups at once relies on them.
  void setIncremental(bool incremental) { incremental_ = incremental; }
  bool isIncremental() const { return incremental_; }
  void open();
  void close();
  // Rows of the result are still to come.
  bool isFetching() const { return cursor_ != nullptr; }
  // Reads every row still to come, now.
  void fetchAll();
  bool isOpen() const { return state_ != State::Inactive; }
  State state() const { return state_; }
  // A row is being edited or appended and not yet posted or cancelled.
  bool isPending() const { return state_ == State::Edit || state_ == State::Insert; }

  // Rows and the current row (0-based; -1 when there is none).
  int recordCount() const;
  int recNo() const { return current_; }
  void setRecNo(int row);
  void first();
  void last();
  void next();
  void prior();
  bool eof() const;
  bool isEmpty() const { return recordCount() == 0; }

  int fieldCount() const { return int(result_.columns.size()); }
  QString fieldName(int field) const { return result_.columns.value(field); }
  QMetaType fieldType(int field) const { return result_.types.value(field); }
  int fieldIndex(const QString& name) const { return result_.columnIndex(name); }
  int field(const QString& name) const;  // throws when absent

  // Values of the current row (the pending values while editing).
  QVariant value(int field) const;
  QVariant value(const QString& name) const { return value(field(name)); }
  // Any row as the grid shows it: the pending values of the row being
  // edited or appended, the others as fetched or last posted.
  QVariant value(int row, int field) const;
  // Any row as fetched or last posted, whatever is pending on it (a row
  // being appended holds nulls until it is posted).
  QVariant storedValue(int row, int field) const { return rows_.value(row, field); }

  // Sets a field of the current row; only while editing or appending. Text
  // given for a number, a date or a flag field is converted, and text that
  // is no such value is refused with an error.
  void setValue(int field, const QVariant& value);
  void setValue(const QString& name, const QVariant& value) { setValue(field(name), value); }
  bool isModified(int field) const;

  // Makes the first row whose field equals value current; text compares
  // without regard to letter case when asked. Answers whether one was found.
  bool locate(const QString& name, const QVariant& value, bool caseInsensitive = false);

  void append();
  void edit();
  void post();
  void cancel();
  // Deletes the current row from the table, provided that it still holds
  // the values it was read with (the fields mapped to no column aside);
  // otherwise throws ConflictError and the row stays. An error of the
  // database (a trigger refusing the delete) keeps the row too. While
  // appending, Remove only cancels the append; a pending edit is cancelled
  // before the row is deleted. The row that moves up into its place becomes
  // current, or the last row when it was the last.
  void remove();

  // The rows as they stand (every row of the result: the rest is read
  // first), to put back after a rolled-back transaction in
  // which some of them were posted: restoring cancels a pending change and
  // brings back the rows' values and the current row.
  struct Snapshot {
    RowStore rows;
    int current = -1;
  };
  Snapshot snapshot();
  void restore(const Snapshot& snapshot);

 Q_SIGNALS:
  // The first rows are there (open); more rows came (from the event loop);
  // every row is there (at once after opened when the result was small).
  void opened();
  void rowsFetched(int first, int last);
  void loaded();
  // The engine failed while the rest of the rows were read from the event
  // loop: the rows read stay, the others are missing.
  void fetchFailed(const QString& message);
  void closed();
  void currentChanged(int row);
  void rowChanged(int row);
  void rowInserted(int row);
  // Emitted while the row is still there, then once it is gone.
  void rowAboutToBeRemoved(int row);
  void rowRemoved(int row);
  void stateChanged(db::Dataset::State state);

 private:
  void requireOpen() const;
  void checkBrowseMode();
  QString columnOf(int field) const;
  void postInsert();
  // After an INSERT the new row holds what the database stored for its
  // columns (defaults, values set by triggers), which a later Edit or Remove
  // compares with.
  void readBackInserted(int key);
  void postUpdate();
  void requireTable() const;
  // The WHERE condition that finds the current row only while it stands as
  // it was read: its key, the update condition and the original value of
  // each of `fields` that maps to a column; adds the parameters it uses.
  QString originalRowCondition(const QList<int>& fields, Params& params) const;
  void removeRow(int row);
  void setState(State s);
  // Reads rows for a few milliseconds, or maxRows of them, and tells of them.
  // Views hear of the rows at once, or when announceMs passed since they
  // last did.
  void fetchSome(int maxRows, int budgetMs, int announceMs = 0);
  // Tells views of rows the store holds and they do not know yet (rows the
  // engine read ahead before a write); ends the fetching when the cursor is
  // done.
  void announce(bool done);

  Connection* connection_ = nullptr;
  QString sql_;
  Params params_;
  QString table_;
  QString keyField_ = QStringLiteral("id");
  QList<std::pair<QString, QString>> columnOfField_;
  QString updateCondition_;
  std::function<void(Dataset&)> beforePost_;

  Result result_;  // the columns and their types; rows_ holds the rows
  RowStore rows_;
  std::unique_ptr<Cursor> cursor_;
  bool incremental_ = false;
  int announced_ = 0;  // rows views were told of
  QElapsedTimer announceClock_;
  QTimer fetchTimer_;
  State state_ = State::Inactive;
  int current_ = -1;
  QVariantList buffer_;  // pending values while editing or appending
  QList<bool> modified_;
  int appendedRow_ = -1;  // the row Append added, until Post or Cancel
  bool eof_ = true;
};

// Converts text typed for a field of the given type; throws db::Error when
// the text is no such value. Values of other kinds pass unchanged.
QVariant convertForField(const QVariant& value, QMetaType type, const QString& fieldName);

}  // namespace db
