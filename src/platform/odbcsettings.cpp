#include "platform/odbcsettings.h"

#include "platform/ini.h"
#include "platform/settingspath.h"

namespace platform {

OdbcSettings readOdbcSettings() {
  const QString path = GetSettingsPath(false);
  auto read = [&](const QString& key) { return readIniString(path, QStringLiteral("ODBC"), key).trimmed(); };
  return {read(QStringLiteral("Driver")), read(QStringLiteral("Options"))};
}

}  // namespace platform
