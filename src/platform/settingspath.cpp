#include "platform/settingspath.h"

#include "platform/system.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {
const QString kFileName = QStringLiteral("quorix.ini");
}

QString perUserSettingsPath() {
  const QString base = appDataDir();
  if (base.isEmpty()) return {};
  return QDir(base).filePath(QStringLiteral("QuorixDesk/") + kFileName);
}

QString programSettingsPath() { return QDir(programDir()).filePath(kFileName); }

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
