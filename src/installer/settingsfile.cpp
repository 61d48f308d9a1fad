#include "installer/settingsfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <optional>

#include "installer/deploy.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/safewrite.h"
#include "platform/settingspath.h"
#include "platform/system.h"

namespace installer {
namespace {

const QString kFileName = QStringLiteral("quorix.ini");
void checkValues(const QString& dataSource, const QString& languageCode) {
  if (dataSource.contains(u'\n') || dataSource.contains(u'\r'))
    throw InstallError(QStringLiteral("The server name holds a line break and cannot be written."));
  if (!std::any_of(std::begin(kLanguageCodes), std::end(kLanguageCodes),
                   [&](const char* code) { return languageCode == QLatin1String(code); }))
    throw InstallError(QStringLiteral("'%1' is not a language code of the installer.").arg(languageCode));
}

// A settings file and the folder below which nothing on its way may be a
// link.
struct Place {
  QString root;
  QString path;
};

QString cleaned(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

// The per-user file, below the per-user settings folder (the user's own,
// however it is reached); its folder QuorixDesk counts as the user's own too
// when it is a link the user made to a folder of theirs. Nullopt when there
// is no per-user settings folder.
std::optional<Place> perUserPlace() {
  const QString path = platform::perUserSettingsPath();
  if (path.isEmpty()) return std::nullopt;
  Place place{cleaned(platform::appDataDir()), cleaned(path)};
  const QString folder = QFileInfo(place.path).path();
  if (isOwnFolderLink(folder)) place.root = folder;
  return place;
}

Place besidePlace(const QString& target) {
  const QString root = absoluteTarget(target);
  return {root, QDir(root).filePath(kFileName)};
}

void writeSettings(const Place& place, const QString& dataSource, const QString& languageCode) {
  FileBelow file(place.root, place.path);
  file.write(settingsFileText(dataSource, languageCode));
  file.commit();
}

}  // namespace

QByteArray settingsFileText(const QString& dataSource, const QString& languageCode) {
  checkValues(dataSource, languageCode);
  const QStringList lines = {
      QStringLiteral("[LOGIN]"),
      QStringLiteral("Server=") + dataSource,
      QStringLiteral("Database=") + kDemoDatabase,
      QStringLiteral("User="),
      QStringLiteral("Password="),
      QStringLiteral("WindowsAuth=1"),
      QStringLiteral("[LANGUAGE]"),
      QStringLiteral("code=") + languageCode,
  };
  QByteArray text;
  for (const QString& line : lines) text += line.toUtf8() + "\r\n";
  return text;
}

void checkSettingsFilePaths(const QString& target) {
  if (const std::optional<Place> perUser = perUserPlace()) refuseLinksBelow(perUser->root, perUser->path);
  const Place beside = besidePlace(target);
  refuseLinksBelow(beside.root, beside.path);
}

QStringList WriteSettingsFile(const QString& target, const QString& dataSource, const QString& languageCode) {
  checkValues(dataSource, languageCode);
  const std::optional<Place> perUser = perUserPlace();
  if (!perUser) throw InstallError(messageText(QStringLiteral("AppDataFail"), languageCode));
  const Place beside = besidePlace(target);
  writeSettings(*perUser, dataSource, languageCode);
  writeSettings(beside, dataSource, languageCode);
  return {perUser->path, beside.path};
}

}  // namespace installer
