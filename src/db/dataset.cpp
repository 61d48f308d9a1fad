// The dataset's reading side: its query and write target, Open with the
// rows read in slices from the event loop, Close, moving between rows,
// values and Locate. The writing side is in dataset_post.cpp.

#include "db/dataset.h"

#include <QElapsedTimer>
#include <limits>

#include "db/backend.h"
#include "db/connection.h"
#include "db/datasetvalue.h"
#include "db/error.h"

namespace db {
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

}  // namespace db
