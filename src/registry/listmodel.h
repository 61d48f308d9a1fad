#pragma once
// The register grid's model: the rows of the list dataset in the grid's own
// columns. Painting reads only the row being painted, from the rows the
// dataset holds; nothing here goes to the database.

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <functional>

#include "registry/listquery.h"

namespace db {
class Dataset;
}

namespace registry {

class ListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  ListModel(db::Dataset* dataset, QList<GridColumn> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Horizontal: the title (DisplayRole, changeable) and the field name
  // (lang::kFieldNameRole). Vertical: the indicator of the current row.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

  // Cells of the editable fields can be edited in place; a committed text
  // goes to the writer, which answers whether it was written.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  using CellWriter = std::function<bool(int row, const QString& field, const QString& text)>;
  void setCellWriter(CellWriter writer) { writer_ = std::move(writer); }
  void setEditableFields(QSet<QString> fields) { editable_ = std::move(fields); }

  const QList<GridColumn>& columns() const { return columns_; }
  // A field of any row, as the list holds it (null when the list lacks it).
  QVariant value(int row, const QString& field) const;
  // The dataset's field shown in a grid column; -1 when the list lacks it.
  int fieldOf(int column) const;

  // How a value reads in a cell: dates as yyyy-mm-dd, whole numbers without
  // decimals, other numbers with two.
  static QString displayText(const QVariant& value);

 private:
  void reset();

  db::Dataset* dataset_;
  QList<GridColumn> columns_;
  QList<int> fields_;  // dataset field per column
  QSet<QString> editable_;
  CellWriter writer_;
  int current_ = -1;
};

}  // namespace registry
