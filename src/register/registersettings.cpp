#include "register/registersettings.h"

#include "db/connection.h"
#include "db/sqldialect.h"

namespace registry {

RegisterSettings readRegisterSettings(db::Connection& connection) {
  RegisterSettings s;
  const db::Result exists =
      connection.query(db::sqlDialect(connection.dialect()).tableExists(QStringLiteral("LicSettings")));
  if (exists.rows.value(0).value(0).toInt() != 1) return s;
  const db::Result r = connection.query(QStringLiteral("SELECT Name, Value FROM LicSettings"));
  for (int i = 0; i < r.rows.size(); ++i) {
    const QString name = r.value(i, "Name").toString();
    const QString value = r.value(i, "Value").toString().trimmed();
    if (name.compare(QLatin1String(kSettingDefaultCurrency), Qt::CaseInsensitive) == 0) {
      if (isCurrencyCode(normalizedCurrency(value))) s.defaultCurrency = normalizedCurrency(value);
    } else if (name.compare(QLatin1String(kSettingEscalationDays), Qt::CaseInsensitive) == 0) {
      bool ok = false;
      const int days = value.toInt(&ok);
      if (ok && days >= 0) s.escalationDays = days;
    }
  }
  return s;
}

void writeRegisterSetting(db::Connection& connection, const QString& name, const QString& value) {
  const db::Params p{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
  db::Transaction t(connection);
  const db::Result r = connection.query(QStringLiteral("SELECT COUNT(*) FROM LicSettings WHERE Name = :name"), p);
  if (r.rows.value(0).value(0).toInt() > 0)
    connection.execute(QStringLiteral("UPDATE LicSettings SET Value = :value WHERE Name = :name"), p);
  else
    connection.execute(QStringLiteral("INSERT INTO LicSettings (Name, Value) VALUES (:name, :value)"), p);
  t.commit();
}

bool isCurrencyCode(const QString& code) {
  if (code.size() != 3) return false;
  for (QChar c : code)
    if (c < u'A' || c > u'Z') return false;
  return true;
}

QString normalizedCurrency(const QString& code) { return code.trimmed().toUpper(); }

}  // namespace registry
