#pragma once
// A grid's model over a dataset: its rows in the grid's own columns, read
// only. It follows the dataset (open and close, rows appended, changed and
// removed, the current row) and reads only the rows being shown, from the
// rows the dataset holds; nothing here goes to the database.

#include <QAbstractTableModel>
#include <QList>
#include <functional>

namespace db {

class Dataset;

// A grid column: the dataset field it shows, its title and width (0: default).
struct GridColumn {
  QString field;
  QString title;
  int width = 0;
};

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  DatasetModel(Dataset* dataset, QList<GridColumn> columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // Text of the value (DisplayRole, EditRole, and as the cell's tip); a flag
  // field as a check state with no text; numbers aligned to the right.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Horizontal: the title (DisplayRole, changeable) and the field name
  // (platform::kFieldNameRole). Vertical: the indicator of the current row.
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

  // What the text cells of a field show (DisplayRole), for the row and the
  // text the row holds (for instance a name looked up by an id the row holds
  // too); an editor still starts from the held text. The field's name
  // ignores letter case. A getter that throws leaves the held text shown: it
  // runs while the grid paints.
  using TextGetter = std::function<QString(int row, const QString& text)>;
  void setTextGetter(const QString& field, TextGetter getter);

  const QList<GridColumn>& columns() const { return columns_; }
  // A field of any row, as the dataset holds it (null when it lacks it).
  QVariant value(int row, const QString& field) const;
  // The dataset's field shown in a grid column; -1 when the dataset lacks it.
  int fieldOf(int column) const;
  Dataset* dataset() const { return dataset_; }

  // How a value reads in a cell: dates as yyyy-mm-dd, whole numbers without
  // decimals, other numbers with two.
  static QString displayText(const QVariant& value);

 private:
  void reset();
  void showCurrent(int row);

  Dataset* dataset_;
  QList<GridColumn> columns_;
  QList<int> fields_;          // dataset field per column
  QList<TextGetter> getters_;  // per column; empty when none
  int rows_ = 0;               // as views know them, until the dataset's signal is passed on
  int current_ = -1;
};

}  // namespace db
