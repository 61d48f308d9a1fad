#pragma once
// The check of a backup file of the embedded engine, before anything is
// restored from it. RESTORE VERIFYONLY and RESTORE DATABASE run it; a client
// may run it too, to see that a file holds the register's tables before it
// asks for the restore.

#include <QString>
#include <QStringList>

namespace db::embedded {

// Checks that the file at `path` is a whole, sound database of the engine
// (SQLite's integrity check), reading it without changing it or creating
// any file beside it. Answers the names of its tables, in order of name
// (the engine's own, SQLite's and the catalog's, left out).
// Throws db::Error for a missing or unreadable file and for one that is not
// a database or is damaged, naming the device and the reason.
QStringList verifyBackupFile(const QString& path);

}  // namespace db::embedded
