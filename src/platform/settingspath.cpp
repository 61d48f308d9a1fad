#include "platform/settingspath.h"

#include "platform/system.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString perUserSettingsPath() {
  const QString base = appDataDir();
  if (base.isEmpty()) return {};
  return QDir(base).filePath(QStringLiteral("QuorixDesk/") + kSettingsFileName);
}

QString programSettingsPath() { return QDir(programDir()).filePath(kSettingsFileName); }

QString GetSettingsPath(bool forWriting) {
  const QString perUser = perUserSettingsPath();
  if (!perUser.isEmpty()) {
    if (forWriting) {
      QDir().mkpath(QFileInfo(perUser).absolutePath());
      return perUser;
    }
    if (QFileInfo(perUser).isFile()) return perUser;
  }
  return programSettingsPath();
}

}  // namespace platform
