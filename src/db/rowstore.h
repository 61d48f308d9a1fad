#pragma once
// Rows of a result held compactly: each row is one run of bytes in large
// shared blocks, a tag per cell followed by its value (whole numbers and
// doubles in 8 bytes, dates as a day number, text as UTF-8), instead of a
// QVariant per cell. A million rows of the register list take about the
// bytes their values have.
//
// Values go in and come out as the QVariants a Result holds: a null of the
// column's type, qlonglong, double, bool, QDate, QDateTime, QString; a value
// of any other kind is kept aside as it is, so every value comes out as it
// went in. Rows are replaced by writing them anew; the old bytes stay until
// the store is cleared, which is what lets a copy of the store (a snapshot)
// share the blocks.

#include <QList>
#include <QMetaType>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class RowStore {
 public:
  RowStore() = default;
  explicit RowStore(QList<QMetaType> types);

  int columnCount() const { return int(types_.size()); }
  const QList<QMetaType>& types() const { return types_; }
  int size() const { return int(rows_.size()); }
  bool isEmpty() const { return rows_.empty(); }
  void clear();

  // Null when the row or the column is out of range.
  QVariant value(int row, int column) const;
  QVariantList row(int row) const;

  void append(const QVariantList& values);
  void replace(int row, const QVariantList& values);
  void remove(int row);

  // Builds a row cell by cell, in column order, straight from an engine's
  // values: a cell of a kind the column does not have is still kept as
  // written. finish() appends the row.
  class RowWriter {
   public:
    // A row left unfinished by an earlier writer is dropped.
    explicit RowWriter(RowStore& store) : store_(store) { store_.rowLength_ = 0, store_.rowCells_ = 0; }
    void addNull();
    void addInteger(qint64 v);
    void addDouble(double v);
    void addBool(bool v);
    void addDate(QDate d);
    void addDateTime(const QDateTime& dt);
    // A local date and time, without building the QDateTime (which looks
    // up the time zone).
    void addLocalDateTime(QDate d, QTime t);
    void addText(const char* utf8, int bytes);
    void addVariant(const QVariant& v);
    void finish();

   private:
    RowStore& store_;
  };

  // Bytes held by the blocks and the row index (what the store costs).
  qint64 bytesHeld() const;

 private:
  struct Location {
    quint32 block;
    quint32 offset;
  };
  // The shared part: blocks only grow, so copies of the store keep reading
  // the rows they point at.
  struct BlockDeleter {
    quint32 capacity = 0;
    void operator()(char* p) const;
  };
  using Block = std::unique_ptr<char[], BlockDeleter>;
  struct Arena {
    std::vector<Block> blocks;
    std::vector<quint32> sizes;  // bytes of each block in use
    std::vector<quint32> capacities;
    std::vector<QVariant> others;  // values of other kinds, by index
  };

  const char* rowBytes(int row) const;
  Location store(const QByteArray& bytes);
  void encode(QByteArray& out, int column, const QVariant& v);
  void ensureArena();
  // Where the next n bytes of the row being written go: after its first
  // rowLength_ bytes, at the end of the last block, which is replaced by a
  // new one (the row moved over) when they do not fit.
  char* room(quint32 n);
  void write(const char* bytes, quint32 n);

  QList<QMetaType> types_;
  std::shared_ptr<Arena> arena_;
  std::vector<Location> rows_;
  // The row a RowWriter is writing, in place at the end of the last block;
  // it belongs to the store once finished.
  quint32 rowLength_ = 0;
  int rowCells_ = 0;
};

}  // namespace db
