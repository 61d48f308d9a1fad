#pragma once
// Where the installer finds its own files (the program archive, the database
// script) and where it puts the client, and the unpacking of the program
// archive into the installation folder.

#include <QString>

#include <stdexcept>

#include "db/result.h"

namespace installer {

// A step of the installation that failed, with a message a person can read:
// English, with the archive reader's or the file system's own words. what()
// is the message in UTF-8.
class InstallError : public std::runtime_error {
 public:
  explicit InstallError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

// The folder of the running installer (platform::programDir()), with '/' as separator and at the end.
QString installerDir();

// The folder offered for the installation: the per-user programs folder
// (%LOCALAPPDATA%\Programs on Windows, ~/.local/opt elsewhere) and
// "Quorix Desk" in it, with the system's separators.
QString defaultTarget();

// The program archive beside the installer: installerDir() + "quorix.zip".
QString archivePath();

// The folder the installation goes to, as the user typed it, made absolute
// (against the current folder) and cleaned, with '/' as separator: shortcuts
// and settings must not point into a folder relative to wherever they are
// read from.
QString absoluteTarget(const QString& target);

// The database script for a server of `dialect`: CreateQuorixDemo.sql for
// SQL Server, embedded/CreateQuorixDemo.sql for the embedded engine; the copy
// in the target folder when that file exists, else the one beside the
// installer (whether it exists or not).
QString scriptPath(const QString& target, db::Dialect dialect);

// The client program in the installation folder: <target>/quorix.exe on
// Windows, <target>/quorix elsewhere.
QString exePath(const QString& target);

// Unpacks every entry of the ZIP archive (stored or deflated) below `target`
// in the order of the archive's directory. The target folder and every
// missing folder below it are created; a file that exists is replaced, other
// files in the target stay.
//
// Entry names are not trusted: a name that is absolute, starts with a drive
// letter, has a ".." part or a backslash, or would land outside the target,
// and an entry that is a symbolic link, refuses the whole archive before
// anything is written. So does a link already in the target on the way of an
// entry (the entry's place or a folder above it, below the target): the
// error names it. Each file is written beside its place under a temporary
// name and takes the place only when complete, so an entry that cannot be
// read to its end leaves the earlier file as it was; a link made meanwhile is
// not followed either (safewrite.h).
//
// On Unix a file keeps the executable bits of the entry's Unix attributes,
// and the client program at the root of the archive is made executable in
// any case. Throws InstallError on any failure.
void extractArchive(const QString& archive, const QString& target);

}  // namespace installer
