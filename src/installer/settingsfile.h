#pragma once
// The client's settings file as the installer leaves it: the sign-in opens
// on the server found, the demo database and Windows authentication, in the
// language chosen in the installer.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace installer {

// The whole file: eight lines, each ending in CR LF, without blanks around
// '=' and without a byte-order mark; user name and password empty. Throws
// InstallError for a data source with a line break and for a language code
// that is none of kLanguageCodes.
QByteArray settingsFileText(const QString& dataSource, const QString& languageCode);

// Writes settingsFileText() first to the per-user settings file
// (platform::perUserSettingsPath(), its folder created), then to quorix.ini
// in the target folder; each file is replaced whole, by a new file that
// takes the place of the old one only when complete. Answers the two paths.
//
// Throws InstallError: with the text of AppDataFail in the language of
// `languageCode` when there is no per-user settings folder (nothing is
// written then); with the file system's words when a file cannot be written
// (the second is not tried when the first fails).
QStringList WriteSettingsFile(const QString& target, const QString& dataSource, const QString& languageCode);

}  // namespace installer
