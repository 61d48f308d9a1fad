#pragma once
// Backing up the register database to a file with the server's own BACKUP
// DATABASE statement, and putting such a copy back in its place. A server
// that has neither statement (Babelfish) is told apart by what it says it
// is, and both are refused there with a message that says so.

#include <QDateTime>
#include <QString>

class QWidget;

namespace db {
class Connection;
}

namespace admin {

class QuorixBackup {
 public:
  // Writes a full backup of database `ADatabaseName` into `ABackupFolder`
  // (made when missing, private to its user, unless it is the server's own
  // folder for backups, which is the server's) as
  // <name>_yyyyMMdd_HHmmss.bak, stamped with the local time, and answers the
  // file's full path. The statement waits as long as the server takes.
  // Throws lang::Refusal with the reason in the user's words (no
  // connection, a closed one, a server without BACKUP DATABASE, no folder, a
  // name that cannot be part of a file name, a folder that cannot be made),
  // or db::Error with the server's.
  static QString BackupDatabase(db::Connection* AConnection, const QString& ABackupFolder,
                                const QString& ADatabaseName);
};

// The folder backups go to: "Backup" beside the program, or, where the
// program's folder is not the user's to write (an installation for the whole
// machine), "Backup" in the user's data folder of the embedded engine.
QString backupFolder();
// The folder backups of the connection's database go to: the server's own
// folder for backups, as the server sees it, where the server writes the
// file and names one (SQL Server); else backupFolder().
QString backupFolder(db::Connection& connection);

// Throws lang::Refusal (Msg.BackupNotOnServer) when the connection's server
// has no BACKUP and RESTORE DATABASE.
void requireBackupSupport(db::Connection& connection);

// The backup file's name for a database at a moment.
QString backupFileName(const QString& databaseName, const QDateTime& at);

// BACKUP DATABASE [name] TO DISK = N'path' WITH INIT, FORMAT, CHECKSUM,
// STATS = 10, the name bracketed with "]" doubled and the path a literal
// with "'" doubled (db::SqlDialect::backupDatabase).
QString backupStatement(const QString& databaseName, const QString& path);

// The tables a register database holds.
const QStringList& registerTables();

// Replaces the connection's current database with the backup at `path`:
// the file is checked first (where the client can read it, also that it
// holds the register's tables), then restored over the database from
// master, and the connection is back in its database afterwards, also when
// the restore failed. Answers where the engine kept the replaced database (the embedded
// engine keeps it beside the new one; empty for SQL Server). Throws
// lang::Refusal (a server without RESTORE, a file that is no register's) or
// db::Error with the reason; nothing is replaced then.
QString restoreDatabase(db::Connection& connection, const QString& path);

// The backup command: backs the connection's database up into
// backupFolder(connection) on a thread of its own while a progress dialog
// over `owner` shows the database's name and the time elapsed (see
// runShowingProgress), then says where the file went, or why there is none.
void backUpShowingProgress(QWidget* owner, db::Connection& connection);
// restoreDatabase() in the same way; the caller says how it ended (it signs
// in again first). Throws what restoreDatabase() throws.
QString restoreShowingProgress(QWidget* owner, db::Connection& connection, const QString& path);

}  // namespace admin
