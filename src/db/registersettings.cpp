#include "db/registersettings.h"

#include "db/connection.h"
#include "db/sqldialect.h"

namespace db {

namespace {

void upsert(Connection& connection, const QString& name, const QString& value) {
  const Params p{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}};
  const Result r = connection.query(QStringLiteral("SELECT COUNT(*) FROM LicSettings WHERE Name = :name"), p);
  if (r.rows.value(0).value(0).toInt() > 0)
    connection.execute(QStringLiteral("UPDATE LicSettings SET Value = :value WHERE Name = :name"), p);
  else
    connection.execute(QStringLiteral("INSERT INTO LicSettings (Name, Value) VALUES (:name, :value)"), p);
}

}  // namespace

RegisterSettings readRegisterSettings(Connection& connection) {
  RegisterSettings s;
  const Result exists = connection.query(sqlDialect(connection.dialect()).tableExists(QStringLiteral("LicSettings")));
  if (exists.rows.value(0).value(0).toInt() != 1) return s;
  const Result r = connection.query(QStringLiteral("SELECT Name, Value FROM LicSettings"));
  for (int i = 0; i < r.rows.size(); ++i) {
    const QString name = r.value(i, "Name").toString();
    const QString value = r.value(i, "Value").toString().trimmed();
    if (name.compare(QLatin1String(kSettingDefaultCurrency), Qt::CaseInsensitive) == 0) {
      if (isCurrencyCode(normalizedCurrency(value))) s.defaultCurrency = normalizedCurrency(value);
    } else if (name.compare(QLatin1String(kSettingEscalationDays), Qt::CaseInsensitive) == 0) {
      bool ok = false;
      const int days = value.toInt(&ok);
      if (ok && isEscalationDays(days)) s.escalationDays = days;
    }
  }
  return s;
}

void writeRegisterSetting(Connection& connection, const QString& name, const QString& value) {
  Transaction t(connection);
  upsert(connection, name, value);
  t.commit();
}

void writeRegisterSettings(Connection& connection, const RegisterSettings& settings) {
  upsert(connection, QLatin1String(kSettingDefaultCurrency), settings.defaultCurrency);
  upsert(connection, QLatin1String(kSettingEscalationDays), QString::number(settings.escalationDays));
}

bool isCurrencyCode(const QString& code) {
  if (code.size() != 3) return false;
  for (QChar c : code)
    if (c < u'A' || c > u'Z') return false;
  return true;
}

QString normalizedCurrency(const QString& code) {
  // Latin letters alone are put in capitals: QString::toUpper would turn
  // "ß" into "SS" and other letters into Latin ones that pass as a code.
  QString normalized = code.trimmed();
  for (QChar& c : normalized)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return normalized;
}

bool isEscalationDays(int days) { return days >= 0 && days <= kMaxEscalationDays; }

}  // namespace db
