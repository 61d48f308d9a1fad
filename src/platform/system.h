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

// Hands the memory freed by a large piece of work (an export of a long list)
// back to the system now. Otherwise the allocator does it on a later, small
// allocation, and the next repaint of the window waits for it (most of a
// second after a million rows).
void releaseFreedMemory();

}  // namespace platform
