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

// SQLite authorizers. On a database: no ATTACH or DETACH, so no statement
// reaches another file past the engine's checks. On the master catalog:
// read-only to ordinary SQL, and its password hashes read as NULL.
int databaseAuthorizer(void*, int action, const char*, const char*, const char*, const char*);
int masterAuthorizer(void*, int action, const char* a, const char* b, const char*, const char*);

}  // namespace db::embedded
