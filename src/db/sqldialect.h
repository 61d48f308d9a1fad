#pragma once
// What differs between the engines in the statements the client writes
// itself: one object per dialect, so that the writers hold no branches on
// the engine. Texts that both engines read alike are here too when they
// belong to a family that differs elsewhere (the sign-in statements, the
// backup's), so that a writer finds every such statement in one place.
//
// Names and texts that a statement cannot take as parameters (a login's
// name and password, a database or a file in BACKUP and RESTORE) reach its
// text only through db::quoteName and db::quoteText. The backup's
// statements, which only SQL Server and the embedded engine have, keep the
// [bracketed] database name they were designed with (db::sql::bracketName).

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "db/result.h"

namespace db {

// "name" with every " doubled: one name, whatever it holds, on SQL Server,
// Babelfish and the embedded engine. (Babelfish reads no ] doubled inside
// [brackets], so a name with a ] could not be written in them there.) The
// client's sessions on SQL Server have QUOTED_IDENTIFIER on: the index on
// the persons' logins needs it for every write of their table.
QString quoteName(const QString& name);
// N'text' with every ' doubled: a Unicode literal that reads back as `text`
// on every engine.
QString quoteText(const QString& text);

class SqlDialect {
 public:
  virtual ~SqlDialect() = default;

  // The collation under which text compares exactly, letter case included,
  // with its keyword: " COLLATE ...".
  virtual QString exactCollation() const = 0;
  // The condition that `column` still holds `old`, the value it was read
  // with, passed as parameter `param` (":name"); `type` is the field's type
  // as the result gave it. Not for nulls.
  virtual QString holdsValue(const QString& column, const QString& param, QMetaType type,
                             const QVariant& old) const = 0;

  // A table of the register as a statement names it (dbo.name on SQL Server;
  // the embedded engine knows no schemas).
  virtual QString table(const QString& name) const = 0;
  // What follows a table's name in a read that keeps the rows it reads from
  // other writers until the transaction ends. Empty on the embedded engine,
  // whose write transaction holds the whole database.
  virtual QString lockedRead() const = 0;
  // What ends a transaction that a failed batch may have left open on the
  // connection, so that a command that needs none can run (empty where a
  // failed statement leaves none).
  virtual QString abandonTransaction() const = 0;

  // A query of one row whose column "present" is 1 when the database holds
  // the table `name` (a name of ours, not a user's), else 0.
  virtual QString tableExists(const QString& name) const = 0;

  // The sign-in statements (those without a dialect's own are the same on
  // every engine). A new login, whose default database is
  // `database` where the engine has one per login.
  virtual QString createLogin(const QString& name, const QString& password, const QString& database) const = 0;
  static QString alterPassword(const QString& name, const QString& password);
  // One row, column "present": 1 when the server has a login of that name,
  // else 0 (SUSER_ID on every engine).
  static QString loginExists(const QString& name);
  // One row, column "may": 1 when the connection's login may create, drop
  // and change logins (a member of sysadmin or securityadmin; on the
  // embedded engine its administrator), else 0.
  static QString mayManageLogins();
  // Drops the login when it exists.
  virtual QString dropLogin(const QString& name) const = 0;
  // The login's database user: created, or mapped to the login when a user
  // of that name is left from an earlier login (and left alone when it is
  // the login's already: Babelfish refuses to map it again).
  virtual QString databaseUser(const QString& name) const = 0;
  // Drops the database user of that name when it exists.
  static QString dropUser(const QString& name);
  // Puts user `name` into database role `role` (a name of ours) or takes it
  // out. Only what the server itself says is already so is skipped: where
  // it cannot tell (a caller who may not see another user's memberships, or
  // the role at all) the change is made, and a caller who may not make it
  // gets the server's refusal rather than a silent nothing. The embedded
  // engine, which shows every caller its whole catalog, skips a role the
  // database lacks.
  virtual QString roleMembership(const QString& role, const QString& name, bool member) const = 0;

  // The backup's statements, the same on every engine that has them: a full
  // backup of `database` into the file at `path` (as the server sees it),
  // overwriting it; the check of such a file; and the restore that replaces
  // `database` with it.
  static QString backupDatabase(const QString& database, const QString& path);
  static QString verifyBackup(const QString& path);
  static QString restoreDatabase(const QString& database, const QString& path);
  // A query of one row: "supported" is 1 when the server has BACKUP and
  // RESTORE DATABASE, decided by what the server says it is, never by its
  // name; "server" is the server's own description. Empty where the engine
  // always has them.
  virtual QString backupSupport() const = 0;
  // One row, column "babelfish": 1 on a Babelfish server, else 0. A
  // register's name there is a plain identifier (db::checkRegisterNameOn).
  virtual QString babelfishProbe() const = 0;
  // A query of one row and column: the folder the server itself writes its
  // backups to, as the server sees it (null or empty when it names none).
  // Empty where the client's process writes the file.
  virtual QString defaultBackupFolder() const = 0;
  // A query of one row and column: the server's date today as yyyy-mm-dd,
  // the day its GETDATE() counts the days left from. Empty where the
  // engine runs in the client's process and its day is the client's.
  virtual QString serverToday() const = 0;
  // The tables of the backup file at `path`, read by the client, where the
  // client can read such a file itself; nullopt where the file is the
  // server's to read. Throws db::Error for a file that is not a sound
  // backup.
  virtual std::optional<QStringList> backupTables(const QString& path) const = 0;

  // The statements that give a database made before it the table of
  // notices sent (LicNotices), as the demo scripts make it, with the index
  // and the grant the scripts give. For a database that lacks the table.
  virtual QStringList noticeTable() const = 0;

  // A lock of the session on a name (quorix-notify's one run at a time):
  // taking it (:resource, :wait in milliseconds; one row whose first column
  // is 0 or more when granted, -1 when the wait ran out, lower on an error)
  // and letting it go (:resource). Empty where the engine has none: the
  // embedded engine's runs lock a file beside the database instead.
  virtual QString takeSessionLock() const = 0;
  virtual QString releaseSessionLock() const = 0;

  // The demo database's creation script of this engine, as shipped: a path
  // relative to the programs' folder.
  virtual QString demoScript() const = 0;
};

const SqlDialect& sqlDialect(Dialect dialect);

class Connection;
// The day the database counts the days left from (GETDATE()): the server's
// date on a T-SQL server, which may lie in another time zone than this
// computer; today here on the embedded engine. Throws db::Error.
QDate databaseToday(Connection& connection);

}  // namespace db
