#include "registry/listmodel.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "db/dataset.h"
#include "lang/formtranslation.h"

namespace registry {

ListModel::ListModel(db::Dataset* dataset, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(std::move(columns)) {
  connect(dataset_, &db::Dataset::opened, this, &ListModel::reset);
  connect(dataset_, &db::Dataset::closed, this, &ListModel::reset);
  connect(dataset_, &db::Dataset::rowChanged, this,
          [this](int row) { Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1)); });
  connect(dataset_, &db::Dataset::rowInserted, this, [this](int row) {
    beginInsertRows({}, row, row);
    endInsertRows();
  });
  connect(dataset_, &db::Dataset::rowRemoved, this, [this](int row) {
    beginRemoveRows({}, row, row);
    endRemoveRows();
  });
  connect(dataset_, &db::Dataset::currentChanged, this, [this](int row) {
    const int before = current_;
    current_ = row;
    if (before >= 0 && before < rowCount()) Q_EMIT headerDataChanged(Qt::Vertical, before, before);
    if (row >= 0 && row < rowCount()) Q_EMIT headerDataChanged(Qt::Vertical, row, row);
  });
  reset();
}

void ListModel::reset() {
  beginResetModel();
  fields_.clear();
  for (const GridColumn& c : columns_) fields_.append(dataset_->isOpen() ? dataset_->fieldIndex(c.field) : -1);
  current_ = dataset_->isOpen() ? dataset_->recNo() : -1;
  endResetModel();
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !dataset_->isOpen() ? 0 : dataset_->recordCount();
}

int ListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

int ListModel::fieldOf(int column) const { return fields_.value(column, -1); }

QString ListModel::displayText(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
      const QDateTime dt = value.toDateTime();
      return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                      : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      if (std::abs(d) < 1e15 && d == std::floor(d)) return QString::number(qlonglong(d));
      return QString::number(d, 'f', 2);
    }
    default: return value.toString();
  }
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int field = fieldOf(index.column());
  if (field < 0) return {};
  const QVariant v = dataset_->value(index.row(), field);
  const bool flag = dataset_->fieldType(field).id() == QMetaType::Bool;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return flag ? QVariant() : QVariant(displayText(v));
    case Qt::CheckStateRole:
      if (flag) return v.toBool() ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::TextAlignmentRole: {
      const int t = dataset_->fieldType(field).id();
      if (t == QMetaType::LongLong || t == QMetaType::Double) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    }
    default: return {};
  }
}

QVariant ListModel::value(int row, const QString& field) const {
  const int f = dataset_->isOpen() ? dataset_->fieldIndex(field) : -1;
  return f < 0 ? QVariant() : dataset_->value(row, f);
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && writer_ && editable_.contains(columns_.value(index.column()).field)) f |= Qt::ItemIsEditable;
  return f;
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  return writer_(index.row(), columns_[index.column()].field, value.toString());
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Vertical) {
    if (role == Qt::DisplayRole) return section == current_ ? QStringLiteral("▶") : QString();
    return {};
  }
  if (section < 0 || section >= columns_.size()) return {};
  if (role == Qt::DisplayRole) return columns_[section].title;
  if (role == lang::kFieldNameRole) return columns_[section].field;
  return {};
}

bool ListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return false;
  if (role != Qt::DisplayRole && role != Qt::EditRole) return false;
  columns_[section].title = value.toString();
  Q_EMIT headerDataChanged(orientation, section, section);
  return true;
}

}  // namespace registry
