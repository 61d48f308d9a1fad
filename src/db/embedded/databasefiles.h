#pragma once
// What the engine's connection code and its server commands share about the
// database files of the data folder: the master catalog's name, which names
// a database may have, the files a restore leaves beside a database, how
// long a connection waits for another's lock, and the guards that keep a
// connection's statements on its own file.

#include <QString>

namespace db::embedded {

inline const QString kMaster = QStringLiteral("master");
inline constexpr int kBusyTimeoutMs = 5000;

// The master catalog, by any letter case of its name.
bool isMaster(const QString& name);

// Throws db::Error for a name that cannot be a database file's name.
void checkDatabaseName(const QString& name);

// Beside a database file "X.sqlite", a restore writes the copy of the
// backup as "X.sqlite.restore-part" and keeps the file it replaces as
// "X.sqlite.before-restore-<yyyyMMdd_HHmmss>".
inline const QString kRestorePartSuffix = QStringLiteral(".restore-part");
inline const QString kKeptFileInfix = QStringLiteral(".before-restore-");

// Whether a file name in the data folder is one of the engine's files: a
// database, a file SQLite or the engine keeps beside one (-wal, -shm,
// -clients) or a restore's part file. A file a restore kept is not: it is
// a backup like any other.
bool isEngineFileName(const QString& fileName);
// Whether it is a file that a restore kept.
bool isKeptFileName(const QString& fileName);

// The data folder and the engine's files in it belong to their owner
// alone: the engine makes the folder 0700 and every file 0600 (on Unix).
// makeDataFolderPrivate takes from the folder and from the engine's files
// in it (databases and the files beside them, kept files of restores) the
// rights of anyone but the owner that an earlier version, another program
// or a wide umask gave them, and says in one line on standard error what it
// changed.
void makeDataFolderPrivate(const QString& dataDir);
// Creates the file of a new database, master catalog or backup empty and
// private, before SQLite opens it (SQLite takes an empty file for an empty
// database and gives the files it keeps beside one the database's own
// mode). Throws db::Error, starting with `what`, when the file exists or
// cannot be made.
void createPrivateFile(const QString& path, const QString& what);

// The SQLite authorizer of the master catalog: read-only to ordinary SQL,
// and its password hashes read as NULL. A database's is in authorizer.h.
int masterAuthorizer(void*, int action, const char* a, const char* b, const char*, const char*);

}  // namespace db::embedded
