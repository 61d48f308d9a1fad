#include "platform/odbcsettings.h"

#include "platform/settingsfile.h"

namespace platform {

OdbcSettings readOdbcSettings() {
  return {readSetting(settingskeys::kOdbcDriver).trimmed(), readSetting(settingskeys::kOdbcOptions).trimmed()};
}

}  // namespace platform
