#pragma once
// The register settings as the administrator changes them: the values as
// typed, checked, and written only by a user whom both the sign-in and the
// register (at the moment of the write) make an administrator. The table
// itself is read and written by db/registersettings.h.

#include <QString>

#include "db/registersettings.h"
#include "rights/rights.h"

namespace db {
class Connection;
}

namespace admin {

// The settings as typed: the currency trimmed and in capitals. Throws
// lang::Refusal naming the value when the currency is no ISO 4217 code or
// the days lie outside 0 to db::kMaxEscalationDays.
db::RegisterSettings checkedRegisterSettings(const QString& currency, int escalationDays);

// Writes both settings in one transaction, after checking them and that
// `user` administers (lang::kMsgNoRightToRegisterSettings). Records already
// stored keep their currency. Throws lang::Refusal or db::Error.
void saveRegisterSettings(db::Connection& connection, const rights::RoleRecord* user,
                          const db::RegisterSettings& settings);

}  // namespace admin
