#include "db/dataset.h"

#include <QElapsedTimer>
#include <QLocale>
#include <cmath>
#include <limits>

#include "db/backend.h"
#include "db/connection.h"
#include "db/datetext.h"
#include "db/error.h"
#include "db/sqldialect.h"
#include "db/sqltext.h"

namespace db {
namespace {

bool isNumeric(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool: return true;
    default: return false;
  }
}

bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  if (isNumeric(a) && isNumeric(b)) return a.toDouble() == b.toDouble();
  if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDateTime)
    return b.toDateTime() == QDateTime(a.toDate(), QTime(0, 0));
  if (b.typeId() == QMetaType::QDate && a.typeId() == QMetaType::QDateTime)
    return a.toDateTime() == QDateTime(b.toDate(), QTime(0, 0));
  return a == b;
}

}  // namespace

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

namespace {
// Rows open reads before it comes back: many screens, and every row of the
// short lists of most windows, yet a few tens of milliseconds at most.
constexpr int kFirstRows = 5000;
// What a slice from the event loop may take, so that the window keeps
// answering while the rest comes in.
constexpr int kSliceMs = 8;
// How often views hear of the rows that came in: each time costs them a
// layout and a repaint, which for a long list would take longer than the
// reading itself.
constexpr int kAnnounceMs = 200;
}  // namespace

Dataset::Dataset(QObject* parent) : Dataset(nullptr, parent) {}
Dataset::Dataset(Connection* connection, QObject* parent) : QObject(parent), connection_(connection) {
  fetchTimer_.setInterval(0);
  connect(&fetchTimer_, &QTimer::timeout, this, [this] {
    try {
      fetchSome(std::numeric_limits<int>::max(), kSliceMs, kAnnounceMs);
    } catch (const std::exception& e) {
      // The engine failed midway: the rows read stay, the rest are not
      // there, and the window says so.
      Q_EMIT fetchFailed(QString::fromUtf8(e.what()));
    }
  });
}
Dataset::~Dataset() = default;

void Dataset::setParam(const QString& name, const QVariant& value) {
  if (const auto it = findParam(params_, name); it != params_.end())
    it.value() = value;
  else
    params_.insert(name, value);
}

void Dataset::removeParam(const QString& name) {
  if (const auto it = findParam(params_, name); it != params_.end()) params_.erase(it);
}

QVariant Dataset::param(const QString& name) const {
  const auto it = findParam(params_, name);
  return it == params_.cend() ? QVariant() : it.value();
}

void Dataset::setUpdateTable(const QString& table, const QString& keyField) {
  table_ = table;
  keyField_ = keyField;
}

void Dataset::setFieldColumn(const QString& field, const QString& column) {
  for (auto& [f, c] : columnOfField_)
    if (f.compare(field, Qt::CaseInsensitive) == 0) {
      c = column;
      return;
    }
  columnOfField_.append({field, column});
}

QString Dataset::columnOf(int field) const {
  const QString name = fieldName(field);
  for (const auto& [f, c] : columnOfField_)
    if (f.compare(name, Qt::CaseInsensitive) == 0) return c;
  return name;
}

void Dataset::setState(State s) {
  if (state_ == s) return;
  state_ = s;
  Q_EMIT stateChanged(s);
}

void Dataset::open() {
  if (!connection_) throw Error(QStringLiteral("The dataset has no connection."));
  if (isOpen()) close();
  std::unique_ptr<Cursor> cursor = connection_->openCursor(sql_, params_);
  result_ = Result();
  result_.columns = cursor->columns();
  result_.types = cursor->types();
  rows_ = RowStore(result_.types);
  cursor->setTarget(&rows_);
  cursor_ = std::move(cursor);
  announced_ = 0;
  try {
    if (!cursor_->fetch(incremental_ ? kFirstRows : std::numeric_limits<int>::max())) cursor_.reset();
  } catch (...) {
    cursor_.reset();
    rows_.clear();
    throw;
  }
  announced_ = rows_.size();
  announceClock_.start();
  current_ = rows_.isEmpty() ? -1 : 0;
  eof_ = rows_.isEmpty();
  appendedRow_ = -1;
  setState(State::Browse);
  Q_EMIT opened();
  Q_EMIT currentChanged(current_);
  if (cursor_)
    fetchTimer_.start();
  else
    Q_EMIT loaded();
}

void Dataset::fetchSome(int maxRows, int budgetMs, int announceMs) {
  if (!cursor_) return;
  QElapsedTimer clock;
  clock.start();
  bool more = true;
  int left = maxRows;
  try {
    while (more && left > 0 && (budgetMs < 0 || clock.elapsed() < budgetMs)) {
      const int n = qMin(left, 512);
      more = cursor_->fetch(n);
      left -= n;
    }
  } catch (...) {
    announce(true);
    throw;
  }
  if (more && announceMs > 0 && announceClock_.isValid() && announceClock_.elapsed() < announceMs) return;
  announce(!more);
}

void Dataset::announce(bool done) {
  const bool ending = done && cursor_;
  if (ending) {
    cursor_.reset();
    fetchTimer_.stop();
  }
  announceClock_.start();
  if (rows_.size() > announced_) {
    const int first = announced_;
    announced_ = rows_.size();
    Q_EMIT rowsFetched(first, announced_ - 1);
  }
  if (ending) Q_EMIT loaded();
}

void Dataset::fetchAll() {
  if (cursor_) fetchSome(std::numeric_limits<int>::max(), -1);
}

void Dataset::close() {
  if (!isOpen()) return;
  fetchTimer_.stop();
  cursor_.reset();
  result_ = Result();
  rows_.clear();
  announced_ = 0;
  buffer_.clear();
  modified_.clear();
  current_ = -1;
  eof_ = true;
  appendedRow_ = -1;
  setState(State::Inactive);
  Q_EMIT closed();
}

void Dataset::requireOpen() const {
  if (!isOpen()) throw Error(QStringLiteral("Operation is not allowed when the dataset is closed."));
}

void Dataset::checkBrowseMode() {
  requireOpen();
  if (isPending()) post();
}

int Dataset::recordCount() const { return announced_; }

void Dataset::setRecNo(int row) {
  checkBrowseMode();
  if (row < 0 || row >= recordCount()) return;
  eof_ = false;
  if (row == current_) return;
  current_ = row;
  Q_EMIT currentChanged(current_);
}

void Dataset::first() {
  checkBrowseMode();
  eof_ = recordCount() == 0;
  if (!eof_) setRecNo(0);
}

void Dataset::last() {
  checkBrowseMode();
  eof_ = recordCount() == 0;
  if (!eof_) setRecNo(recordCount() - 1);
}

void Dataset::next() {
  checkBrowseMode();
  if (current_ + 1 >= recordCount()) {
    eof_ = true;
    return;
  }
  setRecNo(current_ + 1);
}

void Dataset::prior() {
  checkBrowseMode();
  if (current_ > 0) setRecNo(current_ - 1);
}

bool Dataset::eof() const { return !isOpen() || eof_; }

int Dataset::field(const QString& name) const {
  const int i = fieldIndex(name);
  if (i < 0) throw Error(QStringLiteral("Field '%1' not found.").arg(name));
  return i;
}

QVariant Dataset::value(int field) const {
  requireOpen();
  if (field < 0 || field >= fieldCount()) throw Error(QStringLiteral("Field index %1 out of range.").arg(field));
  if (isPending()) return buffer_.at(field);
  if (current_ < 0) return QVariant(fieldType(field));
  return rows_.value(current_, field);
}

QVariant Dataset::value(int row, int field) const {
  if (row == current_ && isPending()) return buffer_.value(field);
  return row < announced_ ? rows_.value(row, field) : QVariant();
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

bool Dataset::locate(const QString& name, const QVariant& v, bool caseInsensitive) {
  checkBrowseMode();
  const int f = field(name);
  // The rows read so far, then the rest a slice at a time until it is found.
  for (int r = 0;; ++r) {
    if (r >= rows_.size()) {
      if (!cursor_) break;
      fetchSome(4096, -1);
      if (r >= rows_.size()) break;
    }
    const QVariant cell = rows_.value(r, f);
    const bool hit = caseInsensitive && cell.typeId() == QMetaType::QString && v.typeId() == QMetaType::QString
                         ? cell.toString().compare(v.toString(), Qt::CaseInsensitive) == 0
                         : sameValue(cell, v);
    if (hit) {
      announce(false);
      setRecNo(r);
      return true;
    }
  }
  announce(false);
  return false;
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
