#include "admin/registersettings.h"

#include "admin/roles.h"
#include "db/connection.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "lang/strings.h"

namespace admin {

db::RegisterSettings checkedRegisterSettings(const QString& currency, int escalationDays) {
  db::RegisterSettings s;
  s.defaultCurrency = db::normalizedCurrency(currency);
  if (!db::isCurrencyCode(s.defaultCurrency))
    throw lang::Refusal(lang::TranslateText(lang::kMsgNotCurrencyCode).arg(currency.trimmed()));
  if (!db::isEscalationDays(escalationDays))
    throw lang::Refusal(lang::TranslateText(lang::kMsgEscalationDaysRange).arg(db::kMaxEscalationDays));
  s.escalationDays = escalationDays;
  return s;
}

void saveRegisterSettings(db::Connection& connection, const rights::RoleRecord* user,
                          const db::RegisterSettings& settings) {
  const db::RegisterSettings checked = checkedRegisterSettings(settings.defaultCurrency, settings.escalationDays);
  db::Transaction transaction(connection);
  requireRole(connection, user, rights::mayAdminister, lang::kMsgNoRightToRegisterSettings);
  db::writeRegisterSettings(connection, checked);
  transaction.commit();
}

}  // namespace admin
