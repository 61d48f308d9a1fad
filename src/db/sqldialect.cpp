#include "db/sqldialect.h"

namespace db {
namespace {

class EmbeddedDialect : public SqlDialect {
 public:
  QString exactCollation() const override { return QStringLiteral(" COLLATE BINARY"); }
  QString holdsValue(const QString& column, const QString& param, QMetaType type, const QVariant& old) const override {
    // Dates are stored as text; compare the moments.
    if (type.id() == QMetaType::QDate || type.id() == QMetaType::QDateTime)
      return QStringLiteral("julianday(%1) = julianday(%2)").arg(column, param);
    // Text columns ignore letter case; a change of case is a change too.
    if (old.typeId() == QMetaType::QString) return column + QStringLiteral(" = ") + param + exactCollation();
    return column + QStringLiteral(" = ") + param;
  }
};

class TSqlDialect : public SqlDialect {
 public:
  QString exactCollation() const override { return QStringLiteral(" COLLATE Latin1_General_BIN2"); }
  QString holdsValue(const QString& column, const QString& param, QMetaType, const QVariant& old) const override {
    // A datetime column holds 1/300 s ticks; the value read back has whole
    // milliseconds. Rounded to the column's type again, it meets the stored
    // tick, where a comparison in a finer type would miss it.
    if (old.typeId() == QMetaType::QDateTime) return QStringLiteral("%1 = CAST(%2 AS datetime)").arg(column, param);
    if (old.typeId() == QMetaType::QString) return column + QStringLiteral(" = ") + param + exactCollation();
    return column + QStringLiteral(" = ") + param;
  }
};

}  // namespace

const SqlDialect& sqlDialect(Dialect dialect) {
  static const EmbeddedDialect embedded;
  static const TSqlDialect tsql;
  return dialect == Dialect::Embedded ? static_cast<const SqlDialect&>(embedded) : tsql;
}

}  // namespace db
