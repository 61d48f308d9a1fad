#pragma once
// The register's own settings, kept in its database (table LicSettings) so
// that every client and quorix-notify share them: the currency a new record
// takes, how many days before the last day to cancel an undecided record
// goes to the head of its department. A row that is missing, or a database
// made before the table, reads as the default.

#include <QString>

namespace db {
class Connection;
}

namespace registry {

inline constexpr const char* kSettingDefaultCurrency = "DefaultCurrency";
inline constexpr const char* kSettingEscalationDays = "EscalationDays";

struct RegisterSettings {
  QString defaultCurrency = QStringLiteral("RUB");
  int escalationDays = 7;  // 0: no escalation
};

// Throws db::Error when the table is there but cannot be read.
RegisterSettings readRegisterSettings(db::Connection& connection);

// Writes one setting (an UPDATE, else an INSERT), in one transaction. The
// caller checks that the user may administer the register. Throws db::Error.
void writeRegisterSetting(db::Connection& connection, const QString& name, const QString& value);

// An ISO 4217 code as the register stores it: three capital Latin letters.
bool isCurrencyCode(const QString& code);
// The code as typed, trimmed and in capitals ("rub " -> "RUB").
QString normalizedCurrency(const QString& code);

}  // namespace registry
