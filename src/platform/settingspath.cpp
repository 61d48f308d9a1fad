#include "platform/settingspath.h"

#include "platform/system.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
const QString kFileName = QStringLiteral("quorix.ini");
}

QString PerUserSettingsPath() {
  const QString base = appDataDir();
  if (base.isEmpty()) return {};
  return QDir(base).filePath(QStringLiteral("QuorixDesk/") + kFileName);
}

QString ProgramSettingsPath() { return QDir(programDir()).filePath(kFileName); }

QString GetSettingsPath(bool forWriting) {
  const QString perUser = PerUserSettingsPath();
  if (!perUser.isEmpty()) {
    if (forWriting) {
      QDir().mkpath(QFileInfo(perUser).absolutePath());
      return perUser;
    }
    if (QFileInfo(perUser).isFile()) return perUser;
  }
  return ProgramSettingsPath();
}

}  // namespace platform
