/*
 * Turns the signals of a dataset into the inserts, removals and resets Qt views need, and answers
 * their reads from the rows the dataset holds. The model keeps a row count of its own, rows_, and
 * moves it between the begin and end calls, because the dataset may already have changed when its
 * signal arrives. A reset maps the grid columns to dataset field indexes, and data() goes through
 * that map for each cell.
 */
#include "db/datasetmodel.h"

#include <QDate>
#include <QDateTime>
#include <QtDebug>
#include <cmath>
#include <exception>

#include "db/dataset.h"
#include "platform/itemroles.h"

namespace db {

// getters_ takes its size from the member columns_, since the parameter is moved from by then;
// this needs columns_ to stay declared before getters_.
DatasetModel::DatasetModel(Dataset* dataset, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(std::move(columns)), getters_(columns_.size()) {
  connect(dataset_, &Dataset::opened, this, &DatasetModel::reset);
  connect(dataset_, &Dataset::closed, this, &DatasetModel::reset);
  connect(dataset_, &Dataset::rowChanged, this, [this](int row) {
    // A row past rows_ is not known to views yet, so its change is dropped; with no columns the
    // last index would be column -1.
    if (row >= 0 && row < rows_ && !columns_.isEmpty())
      Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
  });
  // The dataset has added the row when it says so; views learn of it here.
  connect(dataset_, &Dataset::rowInserted, this, [this](int row) {
    beginInsertRows({}, row, row);
    ++rows_;
    endInsertRows();
  });
  // Views see the row go while it is still there to be read.
  connect(dataset_, &Dataset::rowsFetched, this, [this](int first, int last) {
    // A batch must continue exactly where rows_ ends: with 100 rows known, 100 to 149 makes 150,
    // while a batch starting at 120 would leave a gap, so everything is read anew.
    if (first != rows_ || last < first) return reset();
    beginInsertRows({}, first, last);
    rows_ = last + 1;
    endInsertRows();
  });
  // The removal stays open between two signals: begun here, ended by rowRemoved, which must follow
  // before any other change of rows.
  connect(dataset_, &Dataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
  connect(dataset_, &Dataset::rowRemoved, this, [this](int) {
    --rows_;
    endRemoveRows();
  });
  connect(dataset_, &Dataset::currentChanged, this, &DatasetModel::showCurrent);
  reset();
}

void DatasetModel::reset() {
  beginResetModel();
  fields_.clear();
  // A field marked -1 shows as an empty cell instead of failing.
  for (const GridColumn& c : columns_) fields_.append(dataset_->isOpen() ? dataset_->fieldIndex(c.field) : -1);
  rows_ = dataset_->isOpen() ? dataset_->recordCount() : 0;
  current_ = dataset_->isOpen() ? dataset_->recNo() : -1;
  endResetModel();
}

void DatasetModel::showCurrent(int row) {
  const int before = current_;
  current_ = row;
  // current_ is already the new row here, so a view that asks again draws the old row without its
  // mark. The old row may be gone after a removal, hence the range check.
  if (before >= 0 && before < rows_) Q_EMIT headerDataChanged(Qt::Vertical, before, before);
  if (row >= 0 && row < rows_ && row != before) Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

int DatasetModel::fieldOf(int column) const { return fields_.value(column, -1); }

void DatasetModel::setTextGetter(const QString& field, TextGetter getter) {
  // The loop goes on after a match, as several columns can show the same field.
  for (int c = 0; c < columns_.size(); ++c) {
    if (columns_[c].field.compare(field, Qt::CaseInsensitive) != 0) continue;
    getters_[c] = getter;
    if (rows_ > 0) Q_EMIT dataChanged(index(0, c), index(rows_ - 1, c), {Qt::DisplayRole});
  }
}

QString DatasetModel::displayText(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      // A time of exactly midnight counts as a plain date and is left out.
      return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                      : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      // Below 1e15 the cast to an integer is exact: 3.0 reads "3", 2.5 reads "2.50". NaN fails
      // both tests and never reaches the cast.
      if (std::abs(d) < 1e15 && d == std::floor(d)) return QString::number(qlonglong(d));
      return QString::number(d, 'f', 2);
    }
    default: return value.toString();
  }
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int field = fieldOf(index.column());
  if (field < 0) return {};
  // For the row being edited this is the pending value, so the grid shows input before it is
  // posted.
  const QVariant v = dataset_->value(index.row(), field);
  const int type = dataset_->fieldType(field).id();
  const bool flag = type == QMetaType::Bool;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      // The tip shows the whole text of a cell too narrow for it.
      if (flag) return {};
      QString text = displayText(v);
      if (const TextGetter& getter = getters_.at(index.column())) {
        try {
          // When the getter throws, the assignment has not happened and text still has the held
          // value.
          text = getter(index.row(), text);
        } catch (const std::exception& e) {
          qWarning().noquote() << "The text of field" << columns_[index.column()].field << "row" << index.row()
                               << "could not be got:" << QString::fromUtf8(e.what());
        }
      }
      if (role == Qt::ToolTipRole && text.isEmpty()) return {};
      return text;
    }
    case Qt::EditRole: return flag ? QVariant() : QVariant(displayText(v));
    case Qt::CheckStateRole:
      if (flag) return v.toBool() ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole:
      if (type == QMetaType::LongLong || type == QMetaType::Double) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default: return {};
  }
}

QVariant DatasetModel::value(int row, const QString& field) const {
  // Looked up by name on each call, so it also reaches fields that no grid column shows.
  const int f = dataset_->isOpen() ? dataset_->fieldIndex(field) : -1;
  return f < 0 ? QVariant() : dataset_->value(row, f);
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole) return section == current_ ? QStringLiteral("▶") : QString();
    return {};
  }
  if (section < 0 || section >= columns_.size()) return {};
  if (role == Qt::DisplayRole) return columns_[section].title;
  if (role == platform::kFieldNameRole) return columns_[section].field;
  return {};
}

bool DatasetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return false;
  // EditRole is accepted too because it is the default role of this call; either way the one title
  // changes.
  if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
  columns_[section].title = value.toString();
  Q_EMIT headerDataChanged(orientation, section, section);
  return true;
}

}  // namespace db
