#pragma once
// The client's settings file as the installer leaves it: the sign-in opens
// on the server found, the demo database and Windows authentication, in the
// language chosen in the installer.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace installer {

// The whole file: eight lines, each ending in CR LF,
// without blanks around '=' and without a byte-order mark; user name and
// password empty, Windows authentication. Throws InstallError for a data
// source with a line break and for a language code that is none of
// kLanguageCodes.
QByteArray settingsFileText(const QString& dataSource, const QString& languageCode);

// Throws InstallError naming a link (safewrite.h) on the way of either
// settings file: the per-user one below the per-user settings folder, the
// one beside the program below the target folder. The per-user file's
// folder may be a link the user made to a folder of their own
// (isOwnFolderLink), the file itself may not. Nothing is written; without a
// per-user settings folder only the file beside the program is checked.
void checkSettingsFilePaths(const QString& target);

// Writes the settings file first to the per-user place
// (platform::perUserSettingsPath(), its folder created), then to quorix.ini
// in the target folder; each file is replaced whole, keeping its
// permissions, by a new file that takes the place of the old one only when
// complete, and through no link (checkSettingsFilePaths()). Answers the two
// paths.
//
// Throws InstallError: with the text of AppDataFail in the language of
// `languageCode` when there is no per-user settings folder (nothing is
// written then); naming a link on the way; with the file system's words when
// a file cannot be written (the second is not tried when the first fails).
QStringList WriteSettingsFile(const QString& target, const QString& dataSource, const QString& languageCode);

}  // namespace installer
