#include "registry/listmodel.h"

namespace registry {

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = DatasetModel::flags(index);
  if (index.isValid() && writer_ && editable_.contains(columns().value(index.column()).field)) f |= Qt::ItemIsEditable;
  return f;
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  return writer_(index.row(), columns()[index.column()].field, value.toString());
}

}  // namespace registry
