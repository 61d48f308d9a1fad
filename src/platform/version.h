#pragma once
// The version text of a program file. The programs carry their version
// compiled in from the build (the project's version); the file's date is the
// file's own.

#include <QDateTime>
#include <QString>

namespace platform {

// The version of the given program file ("2.2.0.0"): the version compiled
// into this program when the file is a program file that exists, else empty.
QString GetFileVersionText(const QString& programFile);

// The running program's file.
QString programFilePath();

// When the file was last modified; invalid when there is no file.
QDateTime fileModified(const QString& path);

}  // namespace platform
