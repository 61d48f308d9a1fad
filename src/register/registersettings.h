#pragma once
// The register's own settings (table LicSettings: the currency a new record
// takes, the days before the last day to cancel at which an undecided
// record goes to the head of its department), under the register's names.
// They are read and written in one place, db/registersettings.h, which the
// administration's dialog uses too.

#include "db/registersettings.h"

namespace registry {

using db::isCurrencyCode;
using db::kSettingDefaultCurrency;
using db::kSettingEscalationDays;
using db::normalizedCurrency;
using db::readRegisterSettings;
using db::RegisterSettings;
using db::writeRegisterSetting;

}  // namespace registry
