#pragma once
// Where the client's settings file quorix.ini lives. There are two places:
// the per-user one, <per-user settings folder>/QuorixDesk/quorix.ini, and the
// one beside the program file. The per-user place is always written when the
// per-user folder is known; it is read only when a file is there, else the
// file beside the program is read.

#include <QLatin1String>
#include <QString>

namespace platform {

// The file's name in either place.
inline constexpr QLatin1String kSettingsFileName{"quorix.ini"};

// <appDataDir()>/QuorixDesk/quorix.ini, or empty when appDataDir() is empty.
QString perUserSettingsPath();

// <programDir()>/quorix.ini.
QString programSettingsPath();

// The settings file to use.
// For writing: the per-user path when there is one (its folder is created
// with all missing parents; a failure to create it is not reported here, the
// write then fails), else the path beside the program.
// For reading: the per-user path when there is one and a file is present at
// it, else the path beside the program, whether or not a file is there.
QString GetSettingsPath(bool forWriting);

}  // namespace platform
