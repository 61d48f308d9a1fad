#include "db/result.h"

#include "db/error.h"

namespace db {

int Result::columnIndex(const QString& name) const {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Result::value(int row, const QString& column) const {
  const int c = columnIndex(column);
  if (c < 0) throw Error(QStringLiteral("Item cannot be found: field '%1'.").arg(column));
  return rows.at(row).at(c);
}

ValueKind valueKind(QMetaType type) {
  switch (type.id()) {
    case QMetaType::Bool: return ValueKind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return ValueKind::Real;
    case QMetaType::QDate: return ValueKind::Date;
    case QMetaType::QDateTime: return ValueKind::DateTime;
    case QMetaType::QTime: return ValueKind::Time;
    case QMetaType::QByteArray: return ValueKind::Bytes;
    default: return ValueKind::Text;
  }
}

}  // namespace db
