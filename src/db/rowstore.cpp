#include "db/rowstore.h"

#include <QDateTime>
#include <cstring>
#include <new>

#ifdef Q_OS_LINUX
#  include <sys/mman.h>
#endif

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

// Blocks start small, so that a short result costs little, and double up
// to a size where their count stays small for a million rows.
constexpr quint32 kFirstBlockSize = 64u << 10;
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

void RowStore::BlockDeleter::operator()(char* p) const {
#ifdef Q_OS_LINUX
  munmap(p, capacity);
#else
  delete[] p;
#endif
}

char* RowStore::room(quint32 n) {
  ensureArena();
  Arena& a = *arena_;
  const quint64 need = quint64(rowLength_) + n;
  if (a.blocks.empty() || a.capacities.back() - a.sizes.back() < need) {
    const quint32 grown = a.capacities.empty() ? kFirstBlockSize : qMin(kBlockSize, a.capacities.back() * 2);
    const auto capacity = quint32(qMax<quint64>(grown, need));
#ifdef Q_OS_LINUX
    // Mapped with its pages in place: one call, where touching each page
    // first would fault once per 4 KB (under a hypervisor a tenth of the
    // time to read a large list).
    void* p = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    Block block(static_cast<char*>(p), BlockDeleter{capacity});
#else
    Block block(new char[capacity], BlockDeleter{capacity});  // not cleared: written before read
#endif
    if (rowLength_) std::memcpy(block.get(), a.blocks.back().get() + a.sizes.back(), rowLength_);
    a.blocks.push_back(std::move(block));
    a.sizes.push_back(0);
    a.capacities.push_back(capacity);
  }
  return a.blocks.back().get() + a.sizes.back() + rowLength_;
}

void RowStore::write(const char* bytes, quint32 n) {
  std::memcpy(room(n), bytes, n);
  rowLength_ += n;
}

RowStore::Location RowStore::store(const QByteArray& bytes) {
  rowLength_ = 0;
  rowCells_ = 0;
  write(bytes.constData(), quint32(bytes.size()));
  Arena& a = *arena_;
  const Location at{quint32(a.blocks.size() - 1), a.sizes.back()};
  a.sizes.back() += rowLength_;
  rowLength_ = 0;
  return at;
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

namespace {

// A tag and a value of fixed size, as one write.
template <typename T>
struct Cell {
  char bytes[1 + sizeof(T)];
  Cell(char tag, const T& v) {
    bytes[0] = tag;
    std::memcpy(bytes + 1, &v, sizeof v);
  }
};

}  // namespace

void RowStore::RowWriter::addNull() {
  const char tag = kNull;
  store_.write(&tag, 1);
  ++store_.rowCells_;
}

void RowStore::RowWriter::addInteger(qint64 v) {
  const Cell<qint64> cell(kInteger, v);
  store_.write(cell.bytes, sizeof cell.bytes);
  ++store_.rowCells_;
}

void RowStore::RowWriter::addDouble(double v) {
  const Cell<double> cell(kDouble, v);
  store_.write(cell.bytes, sizeof cell.bytes);
  ++store_.rowCells_;
}

void RowStore::RowWriter::addBool(bool v) {
  const char tag = v ? kTrue : kFalse;
  store_.write(&tag, 1);
  ++store_.rowCells_;
}

void RowStore::RowWriter::addDate(QDate d) {
  if (!d.isValid()) return addVariant(QVariant(d));
  const Cell<qint32> cell(kDate, qint32(d.toJulianDay()));
  store_.write(cell.bytes, sizeof cell.bytes);
  ++store_.rowCells_;
}

void RowStore::RowWriter::addDateTime(const QDateTime& dt) {
  if (!isLocalDateTime(dt)) return addVariant(QVariant(dt));
  addLocalDateTime(dt.date(), dt.time());
}

void RowStore::RowWriter::addLocalDateTime(QDate d, QTime t) {
  if (!d.isValid() || !t.isValid()) return addVariant(QVariant(QDateTime(d, t)));
  const qint32 parts[2] = {qint32(d.toJulianDay()), t.msecsSinceStartOfDay()};
  const Cell<decltype(parts)> cell(kDateTime, parts);
  store_.write(cell.bytes, sizeof cell.bytes);
  ++store_.rowCells_;
}

void RowStore::RowWriter::addText(const char* utf8, int bytes) {
  const auto n = quint32(bytes);
  char* p = store_.room(1 + 5 + n);  // tag, length (at most 5 bytes), text
  char* const start = p;
  *p++ = kText;
  for (quint32 rest = n;; rest >>= 7) {
    if (rest < 0x80) {
      *p++ = char(rest);
      break;
    }
    *p++ = char(rest | 0x80);
  }
  if (n) std::memcpy(p, utf8, n);
  store_.rowLength_ += quint32(p - start) + n;
  ++store_.rowCells_;
}

void RowStore::RowWriter::addVariant(const QVariant& v) {
  QByteArray bytes;
  store_.encode(bytes, store_.rowCells_, v);
  store_.write(bytes.constData(), quint32(bytes.size()));
  ++store_.rowCells_;
}

void RowStore::RowWriter::finish() {
  // Cells not written are nulls of their columns.
  while (store_.rowCells_ < store_.columnCount()) addNull();
  store_.room(0);  // a block, also for a row of no columns
  Arena& a = *store_.arena_;
  store_.rows_.push_back({quint32(a.blocks.size() - 1), a.sizes.back()});
  a.sizes.back() += store_.rowLength_;
  store_.rowLength_ = 0;
  store_.rowCells_ = 0;
}

}  // namespace db
