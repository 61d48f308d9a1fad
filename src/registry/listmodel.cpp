#include "registry/listmodel.h"

#include "register/recordschema.h"

namespace registry {

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::TextAlignmentRole && index.isValid()) {
    const RecordField* field = recordField(columns().value(index.column()).field);
    if (field && field->kind != FieldKind::Flag) return int(gridAlignment(*field));
  }
  return DatasetModel::data(index, role);
}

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
