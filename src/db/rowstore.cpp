#include "db/rowstore.h"

#include <QDateTime>
#include <cstring>

#include "db/error.h"

namespace db {
namespace {

enum Tag : char {
  kNull = 0,      // a null of the column's type
  kInteger = 1,   // qlonglong, 8 bytes
  kDouble = 2,    // 8 bytes
  kFalse = 3,     //
  kTrue = 4,      //
  kDate = 5,      // day number, 4 bytes
  kDateTime = 6,  // local date and time: day number and milliseconds, 4 + 4 bytes
  kText = 7,      // UTF-8: its length as a varint, then the bytes
  kOther = 8,     // index of a value kept aside, 4 bytes
  kInt32 = 9,     // int, 4 bytes
};

constexpr quint32 kBlockSize = 4u << 20;

template <typename T>
void put(QByteArray& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename T>
T get(const char*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

void putLength(QByteArray& out, quint32 n) {
  while (n >= 0x80) {
    out.append(char(n | 0x80));
    n >>= 7;
  }
  out.append(char(n));
}

quint32 getLength(const char*& p) {
  quint32 n = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = quint8(*p++);
    n |= quint32(b & 0x7f) << shift;
    if (!(b & 0x80)) return n;
  }
}

// Moves p past one cell.
void skipCell(const char*& p) {
  switch (*p++) {
    case kInteger:
    case kDouble:
    case kDateTime: p += 8; break;
    case kDate:
    case kOther:
    case kInt32: p += 4; break;
    case kText: {
      const quint32 n = getLength(p);
      p += n;
      break;
    }
    default: break;
  }
}

bool isLocalDateTime(const QDateTime& dt) { return dt.isValid() && dt.timeSpec() == Qt::LocalTime; }

}  // namespace

RowStore::RowStore(QList<QMetaType> types) : types_(std::move(types)) {}

void RowStore::clear() {
  arena_.reset();
  rows_.clear();
  rows_.shrink_to_fit();
}

void RowStore::ensureArena() {
  if (!arena_) arena_ = std::make_shared<Arena>();
}

RowStore::Location RowStore::store(const QByteArray& bytes) {
  ensureArena();
  Arena& a = *arena_;
  const auto n = quint32(bytes.size());
  if (a.blocks.empty() || a.capacities.back() - a.sizes.back() < n) {
    const quint32 capacity = qMax(kBlockSize, n);
    a.blocks.push_back(std::unique_ptr<char[]>(new char[capacity]));  // not cleared: written before read
    a.sizes.push_back(0);
    a.capacities.push_back(capacity);
  }
  const auto block = quint32(a.blocks.size() - 1);
  const quint32 offset = a.sizes.back();
  std::memcpy(a.blocks.back().get() + offset, bytes.constData(), n);
  a.sizes.back() += n;
  return {block, offset};
}

const char* RowStore::rowBytes(int row) const {
  const Location& l = rows_[size_t(row)];
  return arena_->blocks[l.block].get() + l.offset;
}

void RowStore::encode(QByteArray& out, int column, const QVariant& v) {
  const QMetaType type = types_.value(column);
  if (v.isNull() && (v.metaType() == type || (!v.metaType().isValid() && !type.isValid()))) {
    out.append(char(kNull));
    return;
  }
  if (!v.isNull()) {
    switch (v.typeId()) {
      case QMetaType::LongLong:
        out.append(char(kInteger));
        put<qint64>(out, v.toLongLong());
        return;
      case QMetaType::Int:
        out.append(char(kInt32));
        put<qint32>(out, v.toInt());
        return;
      case QMetaType::Double:
        out.append(char(kDouble));
        put<double>(out, v.toDouble());
        return;
      case QMetaType::Bool: out.append(char(v.toBool() ? kTrue : kFalse)); return;
      case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) break;
        out.append(char(kDate));
        put<qint32>(out, qint32(d.toJulianDay()));
        return;
      }
      case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!isLocalDateTime(dt)) break;
        out.append(char(kDateTime));
        put<qint32>(out, qint32(dt.date().toJulianDay()));
        put<qint32>(out, dt.time().msecsSinceStartOfDay());
        return;
      }
      case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        out.append(char(kText));
        putLength(out, quint32(utf8.size()));
        out.append(utf8);
        return;
      }
      default: break;
    }
  }
  ensureArena();
  out.append(char(kOther));
  put<quint32>(out, quint32(arena_->others.size()));
  arena_->others.push_back(v);
}

QVariant RowStore::value(int row, int column) const {
  if (row < 0 || row >= size() || column < 0 || column >= columnCount()) return {};
  const char* p = rowBytes(row);
  for (int c = 0; c < column; ++c) skipCell(p);
  switch (*p++) {
    case kNull: return types_[column].isValid() ? QVariant(types_[column]) : QVariant();
    case kInteger: return QVariant(qlonglong(get<qint64>(p)));
    case kInt32: return QVariant(int(get<qint32>(p)));
    case kDouble: return QVariant(get<double>(p));
    case kFalse: return QVariant(false);
    case kTrue: return QVariant(true);
    case kDate: return QVariant(QDate::fromJulianDay(get<qint32>(p)));
    case kDateTime: {
      const QDate d = QDate::fromJulianDay(get<qint32>(p));
      return QVariant(QDateTime(d, QTime::fromMSecsSinceStartOfDay(get<qint32>(p))));
    }
    case kText: {
      const quint32 n = getLength(p);
      return QVariant(QString::fromUtf8(p, qsizetype(n)));
    }
    case kOther: return arena_->others[get<quint32>(p)];
    default: return {};
  }
}

QVariantList RowStore::row(int r) const {
  QVariantList out;
  out.reserve(columnCount());
  for (int c = 0; c < columnCount(); ++c) out.append(value(r, c));
  return out;
}

void RowStore::append(const QVariantList& values) {
  QByteArray bytes;
  for (int c = 0; c < columnCount(); ++c) encode(bytes, c, values.value(c, QVariant(types_.value(c))));
  rows_.push_back(store(bytes));
}

void RowStore::replace(int row, const QVariantList& values) {
  if (row < 0 || row >= size()) throw Error(QStringLiteral("Row %1 out of range.").arg(row));
  QByteArray bytes;
  for (int c = 0; c < columnCount(); ++c) encode(bytes, c, values.value(c, QVariant(types_.value(c))));
  rows_[size_t(row)] = store(bytes);
}

void RowStore::remove(int row) {
  if (row < 0 || row >= size()) return;
  rows_.erase(rows_.begin() + row);
}

qint64 RowStore::bytesHeld() const {
  qint64 n = qint64(rows_.capacity() * sizeof(Location));
  if (arena_) {
    for (const quint32 c : arena_->capacities) n += c;
    n += qint64(arena_->others.capacity() * sizeof(QVariant));
  }
  return n;
}

void RowStore::RowWriter::addNull() {
  store_.scratch_.append(char(kNull));
  ++store_.scratchCells_;
}

void RowStore::RowWriter::addInteger(qint64 v) {
  store_.scratch_.append(char(kInteger));
  put<qint64>(store_.scratch_, v);
  ++store_.scratchCells_;
}

void RowStore::RowWriter::addDouble(double v) {
  store_.scratch_.append(char(kDouble));
  put<double>(store_.scratch_, v);
  ++store_.scratchCells_;
}

void RowStore::RowWriter::addBool(bool v) {
  store_.scratch_.append(char(v ? kTrue : kFalse));
  ++store_.scratchCells_;
}

void RowStore::RowWriter::addDate(QDate d) {
  if (!d.isValid()) return addVariant(QVariant(d));
  store_.scratch_.append(char(kDate));
  put<qint32>(store_.scratch_, qint32(d.toJulianDay()));
  ++store_.scratchCells_;
}

void RowStore::RowWriter::addDateTime(const QDateTime& dt) {
  if (!isLocalDateTime(dt)) return addVariant(QVariant(dt));
  store_.scratch_.append(char(kDateTime));
  put<qint32>(store_.scratch_, qint32(dt.date().toJulianDay()));
  put<qint32>(store_.scratch_, dt.time().msecsSinceStartOfDay());
  ++store_.scratchCells_;
}

void RowStore::RowWriter::addLocalDateTime(QDate d, QTime t) {
  if (!d.isValid() || !t.isValid()) return addVariant(QVariant(QDateTime(d, t)));
  store_.scratch_.append(char(kDateTime));
  put<qint32>(store_.scratch_, qint32(d.toJulianDay()));
  put<qint32>(store_.scratch_, t.msecsSinceStartOfDay());
  ++store_.scratchCells_;
}

void RowStore::RowWriter::addText(const char* utf8, int bytes) {
  store_.scratch_.append(char(kText));
  putLength(store_.scratch_, quint32(bytes));
  store_.scratch_.append(utf8, bytes);
  ++store_.scratchCells_;
}

void RowStore::RowWriter::addVariant(const QVariant& v) {
  store_.encode(store_.scratch_, store_.scratchCells_, v);
  ++store_.scratchCells_;
}

void RowStore::RowWriter::finish() {
  // Cells not written are nulls of their columns.
  while (store_.scratchCells_ < store_.columnCount()) addNull();
  store_.rows_.push_back(store_.store(store_.scratch_));
  store_.scratch_.resize(0);
  store_.scratchCells_ = 0;
}

}  // namespace db
