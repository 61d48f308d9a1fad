// The dataset's writing side: text converted for a field, the pending row
// (Append, Edit, setValue), Post as an INSERT or an UPDATE, Cancel, Remove,
// and the snapshot of the rows put back after a rolled-back transaction.

#include "db/dataset.h"

#include <QLocale>
#include <cmath>

#include "db/connection.h"
#include "db/datasetvalue.h"
#include "db/datetext.h"
#include "db/error.h"
#include "db/sqldialect.h"
#include "db/sqltext.h"

namespace db {

ConflictError::ConflictError()
    : Error(QStringLiteral("The row was changed or deleted by another user since it was read; nothing was written.")) {}

QVariant convertForField(const QVariant& value, QMetaType type, const QString& fieldName) {
  if (value.typeId() != QMetaType::QString || !type.isValid() || type.id() == QMetaType::QString) return value;
  const QString text = value.toString().trimmed();
  if (text.isEmpty()) return QVariant(type);
  auto refuse = [&](const char* what) -> QVariant {
    throw Error(QStringLiteral("'%1' is not a valid %2 for the field \"%3\".")
                    .arg(value.toString(), QLatin1String(what), fieldName));
  };
  bool ok = false;
  switch (type.id()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
      const qlonglong n = text.toLongLong(&ok);
      return ok ? QVariant(n) : refuse("whole number");
    }
    case QMetaType::Double: {
      // As the user's language writes numbers first, with its grouping
      // ("40.000" is forty thousand in German, "40,000" in English), then
      // with either sign as the decimal point ("2,5", "2.5").
      if (const double local = QLocale().toDouble(text, &ok); ok && std::isfinite(local)) return QVariant(local);
      QString t = text;
      t.remove(u' ').remove(QChar(0x00A0)).replace(u',', u'.');
      const double d = t.toDouble(&ok);
      return ok && std::isfinite(d) ? QVariant(d) : refuse("number");
    }
    case QMetaType::Bool: {
      const QString t = text.toLower();
      if (t == u"1" || t == u"true" || t == u"да") return true;
      if (t == u"0" || t == u"false" || t == u"нет") return false;
      return refuse("flag (1 or 0)");
    }
    case QMetaType::QDate: {
      QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
      if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
      if (!d.isValid()) {
        if (const auto dt = parseDateTime(text)) d = dt->date();
      }
      return d.isValid() ? QVariant(d) : refuse("date");
    }
    case QMetaType::QDateTime: {
      if (const auto dt = parseDateTime(text)) return *dt;
      for (const char* f : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
        QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid()) return dt;
      }
      return refuse("date and time");
    }
    default: return value;
  }
}

void Dataset::setValue(int field, const QVariant& v) {
  requireOpen();
  if (state_ != State::Edit && state_ != State::Insert)
    throw Error(QStringLiteral("Dataset not in edit or insert mode."));
  if (field < 0 || field >= fieldCount()) throw Error(QStringLiteral("Field index %1 out of range.").arg(field));
  if (columnOf(field).isEmpty()) throw Error(QStringLiteral("Field '%1' cannot be modified.").arg(fieldName(field)));
  buffer_[field] = convertForField(v, fieldType(field), fieldName(field));
  modified_[field] = true;
  Q_EMIT rowChanged(current_);
}

bool Dataset::isModified(int field) const {
  if (state_ == State::Insert) return modified_.value(field);
  if (state_ != State::Edit || !modified_.value(field)) return false;
  return !sameValue(buffer_.at(field), rows_.value(current_, field));
}

void Dataset::append() {
  checkBrowseMode();
  // The new row goes after every row of the result.
  fetchAll();
  QVariantList row;
  for (int f = 0; f < fieldCount(); ++f) row.append(QVariant(fieldType(f)));
  rows_.append(row);
  announced_ = rows_.size();
  appendedRow_ = recordCount() - 1;
  current_ = appendedRow_;
  eof_ = false;
  buffer_ = row;
  modified_ = QList<bool>(fieldCount(), false);
  setState(State::Insert);
  Q_EMIT rowInserted(current_);
  Q_EMIT currentChanged(current_);
}

void Dataset::edit() {
  requireOpen();
  if (isPending()) return;
  if (current_ < 0) throw Error(QStringLiteral("Cannot edit: the dataset has no current record."));
  buffer_ = rows_.row(current_);
  modified_ = QList<bool>(fieldCount(), false);
  setState(State::Edit);
}

void Dataset::post() {
  requireOpen();
  if (!isPending()) return;
  if (beforePost_) beforePost_(*this);
  if (state_ == State::Insert)
    postInsert();
  else
    postUpdate();
  rows_.replace(current_, buffer_);
  appendedRow_ = -1;
  setState(State::Browse);
  Q_EMIT rowChanged(current_);
  // The write made the engine read the rest of the result ahead.
  announce(false);
}

void Dataset::requireTable() const {
  if (table_.isEmpty()) throw Error(QStringLiteral("The dataset has no table to write to."));
}

void Dataset::postInsert() {
  requireTable();
  QStringList columns, values;
  Params params;
  for (int f = 0; f < fieldCount(); ++f) {
    if (!modified_[f] || columnOf(f).isEmpty()) continue;
    const QString p = QStringLiteral("v%1").arg(f);
    columns.append(sql::bracketName(columnOf(f)));
    values.append(u':' + p);
    params.insert(p, buffer_[f]);
  }
  const QString text = columns.isEmpty()
                           ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_)
                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table_, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
  const QVariant id = connection_->insert(text, params);
  if (const int k = fieldIndex(keyField_); k >= 0) {
    buffer_[k] = id;
    readBackInserted(k);
  }
}

void Dataset::readBackInserted(int key) {
  QList<int> fields;
  QStringList columns;
  for (int f = 0; f < fieldCount(); ++f) {
    if (f == key || columnOf(f).isEmpty()) continue;
    fields.append(f);
    columns.append(sql::bracketName(columnOf(f)));
  }
  if (columns.isEmpty() || buffer_[key].isNull()) return;
  const QString text = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k")
                           .arg(columns.join(QStringLiteral(", ")), table_, sql::bracketName(columnOf(key)));
  try {
    const Result stored = connection_->query(text, {{QStringLiteral("k"), buffer_[key]}});
    if (stored.rows.size() != 1) return;
    for (int i = 0; i < fields.size(); ++i) buffer_[fields[i]] = stored.rows[0].value(i);
  } catch (const Error&) {
    // The row is written; it keeps the values it was given, and a later
    // Remove meets the same error in its own statement.
  }
}

QString Dataset::originalRowCondition(const QList<int>& fields, Params& params) const {
  const int k = fieldIndex(keyField_);
  if (k < 0) throw Error(QStringLiteral("The dataset has no key field '%1'; it cannot write changes.").arg(keyField_));
  const QVariantList row = rows_.row(current_);
  if (row.at(k).isNull()) throw Error(QStringLiteral("The record has no key; it cannot write changes."));
  const SqlDialect& dialect = sqlDialect(connection_->dialect());
  QStringList where;
  where.append(QStringLiteral("%1 = :k").arg(sql::bracketName(columnOf(k))));
  params.insert(QStringLiteral("k"), row.at(k));
  if (!updateCondition_.isEmpty()) where.append(u'(' + updateCondition_ + u')');
  for (const int f : fields) {
    if (f == k || columnOf(f).isEmpty()) continue;
    const QString column = sql::bracketName(columnOf(f));
    const QVariant& old = row.at(f);
    if (old.isNull()) {
      where.append(column + QStringLiteral(" IS NULL"));
      continue;
    }
    params.insert(QStringLiteral("o%1").arg(f), old);
    where.append(dialect.holdsValue(column, QStringLiteral(":o%1").arg(f), fieldType(f), old));
  }
  return where.join(QStringLiteral(" AND "));
}

void Dataset::postUpdate() {
  requireTable();
  QStringList sets;
  QList<int> changed;
  Params params;
  for (int f = 0; f < fieldCount(); ++f) {
    if (!isModified(f) || columnOf(f).isEmpty()) continue;
    sets.append(QStringLiteral("%1 = :n%2").arg(sql::bracketName(columnOf(f))).arg(f));
    params.insert(QStringLiteral("n%1").arg(f), buffer_[f]);
    changed.append(f);
  }
  const QString where = originalRowCondition(changed, params);
  if (sets.isEmpty()) return;
  const QString text = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table_, sets.join(QStringLiteral(", ")), where);
  if (connection_->execute(text, params) == 0) throw ConflictError();
}

void Dataset::cancel() {
  requireOpen();
  const State was = state_;
  const int appended = appendedRow_;
  appendedRow_ = -1;
  buffer_.clear();
  modified_.clear();
  setState(State::Browse);
  if (was == State::Insert)
    removeRow(appended);
  else if (was == State::Edit)
    Q_EMIT rowChanged(current_);
}

void Dataset::remove() {
  requireOpen();
  if (state_ == State::Insert) {
    cancel();  // nothing of the row was written yet
    return;
  }
  cancel();
  if (current_ < 0) throw Error(QStringLiteral("Cannot delete: the dataset has no current record."));
  requireTable();
  QList<int> fields;
  for (int f = 0; f < fieldCount(); ++f) fields.append(f);
  Params params;
  const QString where = originalRowCondition(fields, params);
  if (connection_->execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, where), params) == 0)
    throw ConflictError();
  removeRow(current_);
  announce(false);
}

void Dataset::removeRow(int row) {
  // Whoever learns of the removal may move to another row meanwhile; the
  // dataset is browsing by then, so nothing is posted, and the row that
  // takes the removed one's place is made current after it.
  Q_EMIT rowAboutToBeRemoved(row);
  rows_.remove(row);
  --announced_;
  current_ = qMin(row, recordCount() - 1);
  if (current_ < 0) eof_ = true;
  Q_EMIT rowRemoved(row);
  Q_EMIT currentChanged(current_);
}

Dataset::Snapshot Dataset::snapshot() {
  requireOpen();
  fetchAll();
  Snapshot s;
  s.rows = rows_;
  if (appendedRow_ >= 0) s.rows.remove(appendedRow_);
  s.current = state_ == State::Insert ? qMin(current_, int(s.rows.size()) - 1) : current_;
  return s;
}

void Dataset::restore(const Snapshot& snapshot) {
  requireOpen();
  if (isPending()) cancel();
  if (snapshot.rows.size() != rows_.size() || isFetching())
    throw Error(QStringLiteral("The rows to restore do not belong to this result."));
  rows_ = snapshot.rows;
  for (int r = 0; r < recordCount(); ++r) Q_EMIT rowChanged(r);
  const int row = snapshot.current;
  if (row != current_ && row >= 0 && row < recordCount()) {
    current_ = row;
    eof_ = false;
    Q_EMIT currentChanged(current_);
  }
}

}  // namespace db
