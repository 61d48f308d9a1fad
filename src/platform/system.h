#pragma once
// Facts about the machine and the account the program runs under, and the
// folders the programs keep their files in.

#include <QString>

namespace platform {

// The folder of the running program file, without a trailing separator.
// Tests may point it elsewhere with setProgramDir().
QString programDir();
void setProgramDir(const QString& dir);  // empty restores the real folder

// The per-user settings folder: APPDATA when set, else XDG_CONFIG_HOME, else
// ~/.config. Empty when none of them can be had.
QString appDataDir();

// The per-user folder of the embedded database engine:
// $XDG_DATA_HOME/QuorixDesk (~/.local/share/QuorixDesk), on Windows
// %LOCALAPPDATA%\QuorixDesk.
QString embeddedDataDir();

// The operating-system account that runs the program: "name" here,
// "DOMAIN\name" on Windows.
QString osUserName();

// The computer's name as the network knows it.
QString hostName();

// True when the account running the program owns the file or folder.
bool isOwnedByCurrentUser(const QString& path);

// Private folders and files: readable and writable by their owner alone
// (0700 and 0600 on Unix, from the moment they exist, whatever the umask
// grants beyond that; on Windows the folder's inherited rights apply).
//
// makePrivateDir makes the folder when it is missing, its missing parents
// as usual and the folder itself private; an existing folder is left as it
// is. False when it cannot be made.
bool makePrivateDir(const QString& path);
// Creates the file empty and private. False when it exists already or
// cannot be made; `error` then says why.
bool createPrivateFile(const QString& path, QString* error = nullptr);
// The permission bits of a file or folder that reach beyond its owner
// (group and others; 0 when there are none or on Windows), and their
// removal; false when that fails.
int widerModeBits(const QString& path);
bool makePrivate(const QString& path);
// The permission bits of a file or folder as an octal text ("0755").
QString modeText(const QString& path);

// Hands the memory freed by a large piece of work (an export of a long list)
// back to the system now. Otherwise the allocator does it on a later, small
// allocation, and the next repaint of the window waits for it (most of a
// second after a million rows).
void releaseFreedMemory();

}  // namespace platform
