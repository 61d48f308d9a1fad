#include "installer/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

#include "installer/deploy.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "platform/settingspath.h"

namespace installer {
namespace {

const QString kFileName = QStringLiteral("quorix.ini");

void writeWhole(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw InstallError(QStringLiteral("Cannot write the settings file '%1': %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
}

}  // namespace

QByteArray settingsFileText(const QString& dataSource, const QString& languageCode) {
  if (dataSource.contains(u'\n') || dataSource.contains(u'\r'))
    throw InstallError(QStringLiteral("The server name holds a line break and cannot be written."));
  if (!std::any_of(std::begin(kLanguageCodes), std::end(kLanguageCodes),
                   [&](const char* code) { return languageCode == QLatin1String(code); }))
    throw InstallError(QStringLiteral("'%1' is not a language code of the installer.").arg(languageCode));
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

QStringList WriteSettingsFile(const QString& target, const QString& dataSource, const QString& languageCode) {
  const QByteArray text = settingsFileText(dataSource, languageCode);
  const QString perUser = platform::perUserSettingsPath();
  if (perUser.isEmpty()) throw InstallError(messageText(QStringLiteral("AppDataFail"), languageCode));
  const QString beside = QDir(absoluteTarget(target)).filePath(kFileName);
  writeWhole(perUser, text);
  writeWhole(beside, text);
  return {perUser, beside};
}

}  // namespace installer
