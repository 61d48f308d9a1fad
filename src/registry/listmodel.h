#pragma once
// The register grid's model: the rows of the list dataset in the grid's own
// columns (db::DatasetModel), and in-place editing of the cells that may be
// edited there.

#include <QSet>
#include <functional>

#include "db/datasetmodel.h"

namespace registry {

class ListModel : public db::DatasetModel {
  Q_OBJECT

 public:
  // A date the engine hands over as text (the cancel-by date the list
  // statement computes, on the embedded engine) reads as the other dates.
  ListModel(db::Dataset* dataset, QList<db::GridColumn> columns, QObject* parent = nullptr);

  // The alignment of a column is its field's (registry::gridAlignment).
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Cells of the editable fields can be edited in place; a committed text
  // goes to the writer, which answers whether it was written.
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  using CellWriter = std::function<bool(int row, const QString& field, const QString& text)>;
  void setCellWriter(CellWriter writer) { writer_ = std::move(writer); }
  void setEditableFields(QSet<QString> fields) { editable_ = std::move(fields); }

 private:
  QSet<QString> editable_;
  CellWriter writer_;
};

}  // namespace registry
