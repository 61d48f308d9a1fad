#include "registry/listmodel.h"

#include "register/fieldtext.h"
#include "register/recordschema.h"

namespace registry {

ListModel::ListModel(db::Dataset* dataset, QList<db::GridColumn> columns, QObject* parent)
    : DatasetModel(dataset, std::move(columns), parent) {
  for (const db::GridColumn& c : this->columns())
    if (const RecordField* f = recordField(c.field); f && f->kind == FieldKind::Date)
      setTextGetter(c.field, [](int, const QString& text) {
        // "yyyy-MM-dd" as it is; with a time of day after it, the day alone.
        if (text.size() <= 10 || (text[10] != u' ' && text[10] != u'T')) return text;
        const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? dateText(date) : text;
      });
}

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
