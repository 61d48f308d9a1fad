#include "installer/settingsfile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

#include "installer/deploy.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/safewrite.h"
#include "platform/settingsfile.h"
#include "platform/settingspath.h"
#include "platform/system.h"

namespace installer {
namespace {

bool hasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

void checkValues(const QString& dataSource, const QString& languageCode, const ClientSignIn& signIn) {
  if (hasLineBreak(dataSource))
    throw InstallError(QStringLiteral("The server name holds a line break and cannot be written."));
  if (hasLineBreak(signIn.database) || hasLineBreak(signIn.sqlLogin))
    throw InstallError(QStringLiteral("The database or login name holds a line break and cannot be written."));
  if (!platform::settingsLanguageCodes().contains(languageCode))
    throw InstallError(QStringLiteral("'%1' is not a language code of the installer.").arg(languageCode));
}

platform::FirstSignIn firstSignIn(const QString& dataSource, const QString& languageCode, const ClientSignIn& signIn) {
  return {dataSource, signIn.database, signIn.sqlLogin, languageCode};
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
  return {root, QDir(root).filePath(platform::kSettingsFileName)};
}

void writeSettings(const Place& place, const QString& dataSource, const QString& languageCode,
                   const ClientSignIn& signIn) {
  const std::optional<QByteArray> existing = readFileBelow(place.root, place.path);
  const QByteArray text = existing && !existing->isEmpty()
                              ? mergedSettingsText(*existing, dataSource, languageCode, signIn)
                              : settingsFileText(dataSource, languageCode, signIn);
  FileBelow file(place.root, place.path);
  file.write(text);
  file.commit();
}

}  // namespace

QByteArray settingsFileText(const QString& dataSource, const QString& languageCode, const ClientSignIn& signIn) {
  checkValues(dataSource, languageCode, signIn);
  return platform::firstSettingsText(firstSignIn(dataSource, languageCode, signIn));
}

QByteArray mergedSettingsText(const QByteArray& existing, const QString& dataSource, const QString& languageCode,
                              const ClientSignIn& signIn) {
  checkValues(dataSource, languageCode, signIn);
  return platform::mergedSettingsText(existing, firstSignIn(dataSource, languageCode, signIn));
}

void checkSettingsFilePaths(const QString& target) {
  if (const std::optional<Place> perUser = perUserPlace()) refuseLinksBelow(perUser->root, perUser->path);
  const Place beside = besidePlace(target);
  refuseLinksBelow(beside.root, beside.path);
}

QStringList WriteSettingsFile(const QString& target, const QString& dataSource, const QString& languageCode,
                              const ClientSignIn& signIn) {
  checkValues(dataSource, languageCode, signIn);
  const std::optional<Place> perUser = perUserPlace();
  if (!perUser) throw InstallError(messageText(QStringLiteral("AppDataFail"), languageCode));
  const Place beside = besidePlace(target);
  writeSettings(*perUser, dataSource, languageCode, signIn);
  writeSettings(beside, dataSource, languageCode, signIn);
  return {perUser->path, beside.path};
}

}  // namespace installer
