#pragma once
// How the dataset compares a field's values: numbers by their value whatever
// their type, a date with a moment at midnight of that day. Private to the
// dataset's sources.

#include <QDateTime>
#include <QVariant>

namespace db {

inline bool isNumeric(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool: return true;
    default: return false;
  }
}

inline bool sameValue(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  if (isNumeric(a) && isNumeric(b)) return a.toDouble() == b.toDouble();
  if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDateTime)
    return b.toDateTime() == QDateTime(a.toDate(), QTime(0, 0));
  if (b.typeId() == QMetaType::QDate && a.typeId() == QMetaType::QDateTime)
    return a.toDateTime() == QDateTime(b.toDate(), QTime(0, 0));
  return a == b;
}

}  // namespace db
