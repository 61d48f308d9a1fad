#pragma once
// The client's settings file as the installer leaves it: the sign-in opens
// on the server found and the demo database, in the language chosen in the
// installer; whatever else the user set stays.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "installer/deploy.h"

namespace installer {

// The database and the sign-in the settings file opens the client with.
struct ClientSignIn {
  QString database = kDemoDatabase;
  // The SQL login the installation signed in with, whose password the user
  // types at the first sign-in (the file holds none); empty: Windows
  // authentication, as the account running the client.
  QString sqlLogin;
};

// The whole file of a first installation: platform::firstSettingsText().
// Throws InstallError for a data source, database or login with a line break
// and for a language code that is none of kLanguageCodes.
QByteArray settingsFileText(const QString& dataSource, const QString& languageCode, const ClientSignIn& signIn = {});

// An existing file with the installation's values:
// platform::mergedSettingsText(). Throws InstallError as settingsFileText().
QByteArray mergedSettingsText(const QByteArray& existing, const QString& dataSource, const QString& languageCode,
                              const ClientSignIn& signIn = {});

// Throws InstallError naming a link (safewrite.h) on the way of either
// settings file: the per-user one below the per-user settings folder, the
// one beside the program below the target folder. The per-user file's
// folder may be a link the user made to a folder of their own
// (isOwnFolderLink), the file itself may not. Nothing is written; without a
// per-user settings folder only the file beside the program is checked.
void checkSettingsFilePaths(const QString& target);

// Writes the settings file (opening `signIn`) first to the per-user place
// (platform::perUserSettingsPath(), its folder created), then to quorix.ini
// in the target folder: settingsFileText() where there is no file (or an
// empty one), else mergedSettingsText() of the file that is there. Each file
// takes its place, keeping its permissions, only when complete, and through
// no link (checkSettingsFilePaths()). Answers the two paths.
//
// Throws InstallError: with the text of AppDataFail in the language of
// `languageCode` when there is no per-user settings folder (nothing is
// written then); naming a link on the way; with the file system's words when
// a file cannot be read or written (the second is not tried when the first
// fails).
QStringList WriteSettingsFile(const QString& target, const QString& dataSource, const QString& languageCode,
                              const ClientSignIn& signIn = {});

}  // namespace installer
