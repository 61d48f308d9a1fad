#pragma once
// The type a result column of the embedded engine takes from the type its
// column was declared with. Private to the engine's sources.

#include <QByteArray>
#include <QMetaType>

namespace db::embedded {

inline QMetaType typeOfDecl(const char* decl) {
  if (!decl) return {};
  const QByteArray d = QByteArray(decl).toUpper();
  if (d.startsWith("BIT") || d.startsWith("BOOL")) return QMetaType(QMetaType::Bool);
  if (d.contains("INT")) return QMetaType(QMetaType::LongLong);
  if (d.startsWith("DATETIME") || d.startsWith("SMALLDATETIME") || d.startsWith("TIMESTAMP"))
    return QMetaType(QMetaType::QDateTime);
  if (d.startsWith("DATE")) return QMetaType(QMetaType::QDate);
  if (d.startsWith("DECIMAL") || d.startsWith("NUMERIC") || d.contains("MONEY") || d.startsWith("REAL") ||
      d.startsWith("FLOAT") || d.startsWith("DOUBLE"))
    return QMetaType(QMetaType::Double);
  if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB")) return QMetaType(QMetaType::QString);
  return {};
}

}  // namespace db::embedded
