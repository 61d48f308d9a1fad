#pragma once
// The register's own settings, kept in its database (table LicSettings) so
// that every client and quorix-notify share them: the currency a new record
// takes, how many days before the last day to cancel an undecided record
// goes to the head of its department. A row that is missing or holds no
// usable value, or a database made before the table, reads as the default.
//
// The one reader and writer of the table: the register's logic and the
// administration's dialog both come here. Who may write is the caller's
// check (admin/registersettings.h for the dialog).

#include <QString>

namespace db {

class Connection;

inline constexpr const char* kSettingDefaultCurrency = "DefaultCurrency";
inline constexpr const char* kSettingEscalationDays = "EscalationDays";
// The longest escalation period a setting may hold, in days.
inline constexpr int kMaxEscalationDays = 365;

struct RegisterSettings {
  QString defaultCurrency = QStringLiteral("RUB");
  int escalationDays = 7;  // 0: no escalation
  bool operator==(const RegisterSettings&) const = default;
};

// Throws db::Error when the table is there but cannot be read.
RegisterSettings readRegisterSettings(Connection& connection);

// Writes one setting (an UPDATE, else an INSERT), in one transaction. The
// caller checks the value and that the user may administer the register.
// Throws db::Error.
void writeRegisterSetting(Connection& connection, const QString& name, const QString& value);
// Writes both settings, on the connection's open transaction (the caller
// holds one, so that both or neither are stored).
void writeRegisterSettings(Connection& connection, const RegisterSettings& settings);

// An ISO 4217 code as the register stores it: three capital Latin letters.
bool isCurrencyCode(const QString& code);
// The code as typed, trimmed, with a-z in capitals ("rub " -> "RUB"); any
// other character stays as it is ("ßa" -> "ßA", which is no code).
QString normalizedCurrency(const QString& code);
// A number of escalation days a setting may hold: 0 (none) to
// kMaxEscalationDays.
bool isEscalationDays(int days);

}  // namespace db
