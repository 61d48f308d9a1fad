// Restores of the embedded engine: a backup checked and put back in the
// place of a database with the statements a client sends to the server, the
// replaced database kept beside it, and the lock that keeps a restore and
// the database's clients apart.

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/embedded/backupfile.h"
#include "db/embedded/clientlock.h"
#include "db/error.h"
#include "db/sqltext.h"
#include "dbtest.h"
#include "testsupport.h"

namespace {

using dbtest::errorOf;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

const QString kInUse = QStringLiteral("Exclusive access could not be obtained because the database is in use.");

// A connection string with one more key.
QString withKey(const QString& connectionString, const QString& key, const QString& value) {
  // Parsing and writing the string back, instead of appending text, also replaces a key that is
  // already there.
  db::ConnectionString cs = db::ConnectionString::parse(connectionString);
  cs.set(key, value);
  return cs.toString();
}

// The parameter is const and replace() works in place, hence the copy. A path ending in Reg's
// backup.bak becomes a literal ending in Reg''s backup.bak'.
QString literal(const QString& text) { return "N'" + QString(text).replace('\'', "''") + "'"; }

// Database Reg with 300 rows of contracts, backed up to `backup`; the
// administrator's connection on master.
class Restore : public ::testing::Test {
 protected:
  // Each name carries 40 random bytes as 80 hex digits, so that 300 rows fill enough pages for the
  // damage test, which asserts a backup above 8 * 4096 bytes. The closing USE master matters: with
  // Reg still open here, the restores in the tests would be refused as in use.
  void SetUp() override {
    admin.open(scratch.osLogin("master"));
    admin.execute(
        "USE Reg;"
        "create table contracts (id INTEGER PRIMARY KEY, name NVARCHAR(200));"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300)"
        " insert into contracts (name) select 'backed up ' || i || ' ' || hex(randomblob(40)) from n;"
        "BACKUP DATABASE Reg TO DISK = :p WITH INIT; USE master",
        {{"p", backup}});
  }

  QString file(const QString& name) const { return QDir(scratch.dataDir()).filePath(name); }
  // Gives bare names, not paths, and only files: a folder that matches the pattern is not listed.
  QStringList filesLike(const char* pattern) const {
    return QDir(scratch.dataDir()).entryList({QString::fromUtf8(pattern)}, QDir::Files);
  }
  // Rows, and rows that a change after the backup wrote, in database `name`
  // of a data folder.
  static QList<QVariant> counts(const QString& dataDir, const QString& name) {
    // A connection of its own, gone when the call returns, so it does not stand in the way of a
    // later restore. The CASE has no ELSE and yields NULL for other names, which count() skips:
    // {300, 0} is the untouched backup, {10, 10} the state after changeRowsLeavingTheLog.
    db::Connection c;
    c.open(dbtest::embedded(dataDir, name));
    return c.query("select count(*), count(case when name = 'changed' then 1 end) from contracts").rows[0];
  }
  // An empty `with` leaves REPLACE out, for a target that does not exist yet or a refusal that is
  // expected.
  QString restoreSql(const QString& name = "Reg", const QString& with = " WITH REPLACE") const {
    return "RESTORE DATABASE " + db::sql::bracketName(name) + " FROM DISK = " + literal(backup) + with;
  }

  // The order of these members counts: `backup` is built from `out`, so `out` has to come first,
  // and `admin`, declared last, is destroyed before the folders its files lie in.
  dbtest::ScratchDatabase scratch{"Reg"};
  TempDir out;
  // The apostrophe makes each statement that names this file as a literal depend on correct
  // quoting.
  const QString backup = out.file("Reg's backup.bak");
  db::Connection admin;
};

// Changes rows as a client that ended before its changes were written from
// the write-ahead log into the database file.
void changeRowsLeavingTheLog(const QString& path) {
  // Uses the SQLite library directly, since the log has to survive the close. The function returns
  // void because the ASSERT macros leave it with a plain return.
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Without this, SQLite would checkpoint the log into the database file and delete it when the
  // last connection closes.
  sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Autocheckpoint is off so that the commits stay in the log too. Of the 300 rows, ids 1 to 10
  // remain, all named 'changed'.
  EXPECT_EQ(sqlite3_exec(h,
                         "PRAGMA wal_autocheckpoint = 0;"
                         "delete from contracts where id > 10; update contracts set name = 'changed'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(h);
  sqlite3_close_v2(h);
  // Guards the premise: with an empty log the tests after this would prove nothing about changes
  // still waiting in it.
  ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
}

TEST_F(Restore, BringsTheBackupBackAndKeepsTheReplacedDatabase) {
  // The second backup has a relative name and so lands in the data folder. Both backups are taken
  // before any row changes and hold the same 300 rows.
  admin.execute("CREATE LOGIN clerk WITH PASSWORD = 'Clerk-1'; BACKUP DATABASE Reg TO DISK = N'reg.bak' WITH INIT");
  struct Case {
    const char* what;
    QString device;       // as the statements name it
    bool boundParameter;  // else a literal
  } const cases[] = {
      {"literal", backup, false},
      {"parameter", backup, true},
      {"relative to the data folder", "reg.bak", false},
  };
  QStringList keptFiles;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test reads the file itself, so it resolves a relative name the way the engine is
    // expected to, against the data folder.
    const QString device = QFileInfo(c.device).isRelative() ? file(c.device) : c.device;
    const QByteArray backupBytes = readFile(device);
    changeRowsLeavingTheLog(file("Reg.sqlite"));

    const QString from = c.boundParameter ? QStringLiteral(":p") : literal(c.device);
    const db::Params params{{"p", c.device}};
    // From the second case on, the connection still stands in Reg from the end of the previous
    // round, and its own restore would be refused.
    admin.execute("USE master");
    admin.execute("RESTORE VERIFYONLY FROM DISK = " + from, params);
    const db::Result answer = admin.query("RESTORE DATABASE [Reg] FROM DISK = " + from + " WITH REPLACE", params);
    admin.execute("USE [Reg]");

    // Just before the restore the table held 10 rows, all named 'changed', so 300 matches can only
    // come from the backup.
    EXPECT_EQ(admin.query("select count(*) from contracts where name like 'backed up %'").rows[0][0].toLongLong(), 300);
    ASSERT_EQ(answer.columns, QStringList{"KeptFile"});
    ASSERT_EQ(answer.rows.size(), 1);
    const QString kept = answer.rows[0][0].toString();
    EXPECT_TRUE(kept.startsWith(file("Reg.sqlite.before-restore-"))) << kept.toStdString();
    // The restores follow each other quickly; each still needs a kept name of its own, or a later
    // one would overwrite an earlier database.
    EXPECT_FALSE(keptFiles.contains(kept));
    keptFiles.append(kept);
    // The kept file holds the changes that were still in the log, on its own.
    TempDir keptDir;
    // Only the main file is copied, with no log beside it, and under a name that counts() can open
    // as database Kept. The original stays unopened.
    ASSERT_TRUE(QFile::copy(kept, keptDir.file("Kept.sqlite")));
    EXPECT_EQ(counts(keptDir.path(), "Kept"), (QList<QVariant>{10, 10}));

    // Reading a WAL database normally creates -wal and -shm files next to it; the backup must come
    // through a restore with neither, and with the same bytes.
    EXPECT_EQ(readFile(device), backupBytes);
    EXPECT_FALSE(QFileInfo::exists(device + "-wal") || QFileInfo::exists(device + "-shm"));
    EXPECT_EQ(filesLike("*restore-part*"), QStringList());
  }
  EXPECT_EQ(admin.query("PRAGMA journal_mode").rows[0][0].toString(), "wal");

  // A kept file is a backup like any other, one written in WAL mode:
  // restoring it undoes a restore, and reading it changes nothing beside it.
  const QByteArray keptBytes = readFile(keptFiles[0]);
  // The loop left the connection in Reg; the restore needs it out of there.
  admin.execute("USE master");
  admin.execute("RESTORE DATABASE Reg FROM DISK = :p WITH REPLACE", {{"p", keptFiles[0]}});
  // The first kept file holds the database as it was before the first restore: 10 rows, all
  // changed.
  EXPECT_EQ(counts(scratch.dataDir(), "Reg"), (QList<QVariant>{10, 10}));
  EXPECT_EQ(readFile(keptFiles[0]), keptBytes);
  EXPECT_FALSE(QFileInfo::exists(keptFiles[0] + "-wal") || QFileInfo::exists(keptFiles[0] + "-shm"));

  // The login was created after the fixture's backup was taken, and restoring Reg must not touch
  // it: logins are not part of that database.
  db::Connection clerk;
  EXPECT_NO_THROW(clerk.open(dbtest::embedded(scratch.dataDir(), "Reg", "clerk", "Clerk-1")));
}

TEST_F(Restore, BadBackupFilesAreRefusedAndChangeNothing) {
  const QByteArray good = readFile(backup);
  // The loop below starts at byte 8192 and stops 4096 before the end, so a small file would come
  // out hardly damaged or not at all.
  ASSERT_GT(good.size(), 8 * 4096);
  QByteArray damaged = good;
  // Overwrites 16 bytes in every 512. The first 8192 bytes stay whole, SQLite's header among them,
  // so the file still passes for a database and the damage shows only when its content is checked.
  for (qsizetype i = 2 * 4096; i < damaged.size() - 4096; i += 512) damaged.replace(i, 16, QByteArray(16, '\xA5'));
  struct Case {
    const char* what;
    QByteArray bytes;  // none: no file
    const char* message;
  } const cases[] = {
      {"damaged", damaged, "is incorrectly formed"},
      {"truncated", good.left(good.size() / 2), "is incorrectly formed"},
      {"not a database", "Contracts, one a line\n",
       "is incorrectly formed. SQL Server cannot process this media "
       "family: file is not a database"},
      {"empty", "", "is incorrectly formed"},
      {"missing", {}, "Operating system error 2"},
  };
  const QByteArray database = readFile(file("Reg.sqlite"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString device = out.file(QString::fromUtf8(c.what) + ".bak");
    // Null and empty differ here: "" gives an empty, non-null array and writes a file of no bytes,
    // while {} is null and leaves the file missing.
    if (!c.bytes.isNull()) writeFile(device, c.bytes);
    const db::Params params{{"p", device}};
    // Verifying and restoring must refuse the same file for the same reason, and name it.
    for (const QString& sql : {QStringLiteral("RESTORE VERIFYONLY FROM DISK = :p"),
                               QStringLiteral("RESTORE DATABASE Reg FROM DISK = :p WITH REPLACE")}) {
      const QString msg = errorOf([&] { admin.execute(sql, params); });
      EXPECT_TRUE(msg.contains(device) && msg.contains(QString::fromUtf8(c.message))) << msg.toStdString();
    }
    EXPECT_TRUE(errorOf([&] { db::embedded::verifyBackupFile(device); }).contains(QString::fromUtf8(c.message)));
    if (!c.bytes.isNull()) {
      EXPECT_EQ(readFile(device), c.bytes);
    }
    // Catches side files that a check may leave next to the backup, such as a name ending in
    // .bak-wal or .bak-journal.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).filter(".bak-"), QStringList());
  }
  // A live database of the data folder is no backup.
  EXPECT_TRUE(errorOf([&] {
                // The target Other neither exists nor is open, so nothing but the source file can
                // be the ground for refusing.
                admin.execute("RESTORE DATABASE Other FROM DISK = N'Reg.sqlite'");
              }).contains("It is a database file"));
  EXPECT_EQ(readFile(file("Reg.sqlite")), database);
  EXPECT_EQ(filesLike("*restore*"), QStringList());
  EXPECT_FALSE(QFileInfo::exists(file("Other.sqlite")));

  // The counterpart to the refusals: an intact backup passes, and the answer lists its tables.
  EXPECT_EQ(db::embedded::verifyBackupFile(backup), QStringList{"contracts"});
}

TEST_F(Restore, RefusedWhileTheDatabaseIsOpenOrTheLoginMayNot) {
  admin.execute("CREATE LOGIN clerk WITH PASSWORD = 'Clerk-1'");
  auto attempt = [&](db::Connection& c, const QString& sql) { return errorOf([&] { c.execute(sql); }); };
  struct Case {
    const char* what;
    // A function, not a ready message, so that each attempt runs in the loop, after the row below
    // is inserted and the file's bytes are recorded.
    std::function<QString()> error;
    QString message;  // the whole message, or its beginning
  } const cases[] = {
      {"another connection has it open",
       [&] {
         // `other` lives until the lambda returns, so Reg is open elsewhere during the attempt.
         db::Connection other;
         other.open(scratch.osLogin());
         return attempt(admin, restoreSql());
       },
       kInUse},
      {"the connection's own database",
       [&] {
         admin.execute("USE Reg");
         const QString msg = attempt(admin, restoreSql());
         // Without going back to master, Reg would stay open for the cases that follow.
         admin.execute("USE master");
         return msg;
       },
       kInUse},
      {"a SQL login",
       [&] {
         // The clerk signs in to master, so the refusal comes from missing rights and not from Reg
         // being in use.
         db::Connection clerk;
         clerk.open(dbtest::embedded(scratch.dataDir(), "master", "clerk", "Clerk-1"));
         return attempt(clerk, restoreSql());
       },
       "User does not have permission to perform this action."},
      {"without REPLACE", [&] { return attempt(admin, restoreSql("Reg", "")); },
       "The database 'Reg' already exists. Use WITH REPLACE to overwrite it."},
      {"master", [&] { return attempt(admin, restoreSql("master")); }, "RESTORE cannot process database 'master'"},
      {"no room for the copy",
       [&] {
         // A folder takes the name of the part file, and its subfolder keeps it from being removed
         // as an empty one. It has to go again afterwards, because the last restore of this test
         // needs the name.
         const QString part = file("Reg.sqlite.restore-part");
         EXPECT_TRUE(QDir().mkpath(part + "/blocked"));
         const QString msg = attempt(admin, restoreSql());
         EXPECT_TRUE(QDir(part).removeRecursively());
         return msg;
       },
       "RESTORE DATABASE is terminating abnormally"},
  };
  // Makes the live database differ from the backup; otherwise a restore that went through by
  // mistake could go unnoticed.
  admin.execute("USE Reg; insert into contracts (name) values ('after the backup'); USE master");
  const QByteArray database = readFile(file("Reg.sqlite"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString msg = c.error();
    EXPECT_TRUE(msg.startsWith(c.message)) << msg.toStdString();
    EXPECT_EQ(readFile(file("Reg.sqlite")), database);
    EXPECT_EQ(filesLike("*restore*"), QStringList());
  }
  // Once no client has it open, the restore goes ahead, over the part file
  // of a restore that died too.
  writeFile(file("Reg.sqlite.restore-part"), "half a copy");
  EXPECT_TRUE(admin.query(restoreSql()).rows[0][0].toString().contains("before-restore"));
  // The live table had 301 rows; the one inserted after the backup is gone.
  EXPECT_EQ(counts(scratch.dataDir(), "Reg"), (QList<QVariant>{300, 0}));
  EXPECT_EQ(filesLike("*restore-part*"), QStringList());
}

TEST_F(Restore, CreatesADatabaseThatDidNotExist) {
  // The closing bracket in the name tests the way from quoted name to file name: [Reg]]x] in the
  // statement, Reg]x.sqlite on disk. REPLACE is not needed, as nothing is there to replace.
  const db::Result answer = admin.query(restoreSql("Reg]x", ""));
  ASSERT_EQ(answer.rows.size(), 1);
  // The answer still has its one row, but no database was replaced, so no kept file is named.
  EXPECT_TRUE(answer.rows[0][0].isNull());
  EXPECT_TRUE(QFileInfo::exists(file("Reg]x.sqlite")));
  admin.execute("USE [Reg]]x]");
  EXPECT_EQ(admin.database(), "Reg]x");
  EXPECT_EQ(admin.query("select count(*) from contracts").rows[0][0].toLongLong(), 300);
  EXPECT_EQ(admin.query("PRAGMA journal_mode").rows[0][0].toString(), "wal");
}

TEST_F(Restore, ADatabaseUnderRestoreCannotBeOpened) {
  // A short lock timeout, so that the refusals expected below do not hold up the test.
  const QString impatient = withKey(scratch.osLogin(), "Lock Timeout", "50");
  const QString opened = QStringLiteral("Database 'Reg' cannot be opened. It is in the middle of a restore.");
  // The test takes the exclusive lock itself and so plays the part of a running restore.
  db::embedded::ClientLock restore;
  ASSERT_TRUE(restore.tryExclusive(file("Reg.sqlite")));
  db::Connection c;
  EXPECT_EQ(errorOf([&] { c.open(impatient); }), opened);
  EXPECT_FALSE(c.isOpen());
  c.open(withKey(scratch.osLogin("master"), "Lock Timeout", "50"));
  EXPECT_EQ(errorOf([&] { c.execute("USE Reg"); }), opened);
  // A failed USE leaves the connection where it was.
  EXPECT_EQ(c.database(), "master");

  restore.release();
  c.execute("USE Reg");
  EXPECT_EQ(c.database(), "Reg");
  // While a client has the database open, a restore does not get it.
  EXPECT_FALSE(restore.tryExclusive(file("Reg.sqlite")));
  // Leaving Reg gives up this client's hold on it, and with no other client the exclusive lock can
  // be had again.
  c.execute("USE master");
  EXPECT_TRUE(restore.tryExclusive(file("Reg.sqlite")));

  // Reg is locked once more at this point, yet the message has to name the key: the bad value is
  // reported, not the restore.
  EXPECT_TRUE(errorOf([&] { c.open(withKey(scratch.osLogin(), "Lock Timeout", "soon")); }).contains("Lock Timeout"));
}

}  // namespace
