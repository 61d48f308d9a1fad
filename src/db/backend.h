#pragma once
// The engine behind a Connection. A backend is chosen from the connection
// string's Data Source when the connection opens; its callers only ever see
// Connection.

#include <memory>

#include "db/connectionstring.h"
#include "db/result.h"

namespace db {

class RowStore;

// A query whose rows are read a slice at a time, into a row store given
// once the columns are known. An engine that reads rows as they are asked
// for reads all that remain before it runs a statement that writes, so the
// rows are the ones the query saw when it started and none comes twice.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual QStringList columns() const = 0;
  virtual QList<QMetaType> types() const = 0;
  // Where fetch (and the engine's own reading ahead) appends rows.
  virtual void setTarget(RowStore* store) = 0;
  // Appends up to maxRows further rows; answers whether any remain. Throws
  // db::Error when the engine fails midway; the rows appended stay.
  virtual bool fetch(int maxRows) = 0;
};

// The cursor of a backend that reads its rows from the engine as they are
// asked for, holding the engine's statement (and, on a server, its
// connection) until the last row.
class StatementCursorBase : public Cursor {
 public:
  // Reads what remains, so that the connection is free for another
  // statement; an error is kept for the next fetch.
  void drain();
  // The connection closes: the rows not read are lost, which the next fetch
  // says.
  void detach();

 protected:
  // Whether the engine's statement is still open.
  virtual bool reading() const = 0;
  // Closes the statement and leaves the backend's list of open cursors.
  virtual void end() = 0;

  QString error_;  // thrown by every later fetch
};

// The cursor of a backend that reads a whole result at once.
class ResultCursor : public Cursor {
 public:
  explicit ResultCursor(Result result) : result_(std::move(result)) {}
  QStringList columns() const override { return result_.columns; }
  QList<QMetaType> types() const override { return result_.types; }
  void setTarget(RowStore* store) override { target_ = store; }
  bool fetch(int maxRows) override;

 private:
  Result result_;
  RowStore* target_ = nullptr;
  qsizetype next_ = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Dialect dialect() const = 0;
  virtual QString login() const = 0;     // what SUSER_NAME() answers
  virtual QString database() const = 0;  // the current database
  // The file that holds the current database; empty where a server keeps it.
  virtual QString databaseFile() const { return {}; }
  // Runs a command text (one or more statements) with its parameters bound.
  // Every result set goes to `onResult`, when given, as soon as its
  // statement is done; an error in a later statement comes after the sets
  // of the earlier ones.
  virtual Outcome run(const QString& sql, const Params& params, const ResultSink& onResult = {}) = 0;
  // Opens a query whose rows are read as they are asked for. By default the
  // whole result is read at once and handed out in slices.
  virtual std::unique_ptr<Cursor> openCursor(const QString& sql, const Params& params) {
    return std::make_unique<ResultCursor>(run(sql, params).result);
  }
  // Runs one INSERT and answers the identity the database gave the new row.
  virtual QVariant insert(const QString& sql, const Params& params) = 0;
  // A transaction: the changes between begin and commit are kept together,
  // or all undone by rollback. By default the engine's own statements.
  virtual void beginTransaction() { run(QStringLiteral("BEGIN TRANSACTION"), {}); }
  virtual void commit() { run(QStringLiteral("COMMIT TRANSACTION"), {}); }
  virtual void rollback() { run(QStringLiteral("ROLLBACK TRANSACTION"), {}); }
};

// Opens the backend that serves the connection string. Throws db::Error.
std::unique_ptr<Backend> openBackend(const ConnectionString& cs);

// The dialect of the engine that a connection string's Data Source names,
// known before connecting: "(embedded)" (any letter case, outer blanks
// aside) is the embedded engine, any other name a T-SQL server.
Dialect dataSourceDialect(const QString& dataSource);

}  // namespace db
