// The embedded engine: sign-in, the master catalog, backups, parameters,
// days left and the change log of the demo database.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "db/connection.h"
#include "db/error.h"
#include "db/script.h"
#include "dbtest.h"
#include "testsupport.h"

namespace {

using testsupport::DemoDatabase;
using testsupport::readFile;
using testsupport::TempDir;

// Passed explicitly where a test also names a database, since that is the third argument of
// sqlLogin. The catalog test searches the files of master for it.
const QString kDemoPassword = QStringLiteral("Quorix-demo-1");

QString q(const char* s) { return QString::fromUtf8(s); }

// A file's bytes; empty when there is no such file.
QByteArray bytesOf(const QString& path) { return QFileInfo::exists(path) ? readFile(path) : QByteArray(); }

using dbtest::errorOf;

// One demo database shared by the tests of a suite that only read it or
// add rows of their own.
class DemoEngine : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so rows and marks left by one test are there for
  // the next. Expectations on shared tables therefore go by ids or by lower bounds, such as more
  // than 40 licenses.
  static void SetUpTestSuite() { demo_ = new DemoDatabase; }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }
  static const DemoDatabase& demo() { return *demo_; }
  static QString masterPath() { return QDir(demo_->dataDir()).filePath("master.sqlite"); }
  static inline DemoDatabase* demo_ = nullptr;
};

TEST_F(DemoEngine, SqlLoginSignsInAsItself) {
  db::Connection c;
  c.open(demo().sqlLogin("demo_head"));
  EXPECT_TRUE(c.isOpen());
  EXPECT_EQ(c.login(), "demo_head");
  EXPECT_EQ(c.database(), "QuorixDemo");
  EXPECT_EQ(c.dialect(), db::Dialect::Embedded);
  EXPECT_EQ(c.query("select SUSER_NAME()").rows[0][0].toString(), "demo_head");
  // Login names ignore letter case; the login keeps the name it was made with.
  db::Connection upper;
  upper.open(demo().sqlLogin("DEMO_HEAD"));
  EXPECT_EQ(upper.query("select SUSER_NAME()").rows[0][0].toString(), "demo_head");
}

TEST_F(DemoEngine, WrongPasswordOrUnknownLoginFailsTheSignIn) {
  struct Case {
    const char* user;
    const char* password;
  } const cases[] = {
      {"demo_head", "wrong"},          {"demo_head", ""},
      {"demo_head", "quorix-demo-1"},  // passwords keep their letter case
      {"demo_head", "Quorix-demo-1 "}, {"nobody", "Quorix-demo-1"},
  };
  // A wrong password and an unknown login give the same message, so a caller cannot tell from it
  // whether the login exists. The name appears in it as it was typed.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " / " + c.password);
    db::Connection conn;
    EXPECT_EQ(errorOf([&] { conn.open(demo().sqlLogin(q(c.user), q(c.password))); }),
              QStringLiteral("Login failed for user '%1'.").arg(q(c.user)));
    // A failed open must leave the connection closed, not half signed in.
    EXPECT_FALSE(conn.isOpen());
  }
}

TEST_F(DemoEngine, OsAuthenticationSignsInAsTheAccount) {
  db::Connection c;
  c.open(demo().osLogin());
  EXPECT_EQ(c.login(), dbtest::osAccount());
  EXPECT_EQ(c.query("select SUSER_NAME()").rows[0][0].toString(), dbtest::osAccount());
}

TEST_F(DemoEngine, MissingDatabaseFailsTheOpenAndCreatesNoFile) {
  // Both ways of signing in are tried, as the missing database has to be noticed whichever one is
  // used.
  for (const QString& cs : {demo().sqlLogin("demo_head", kDemoPassword, "NoSuchDb"), demo().osLogin("NoSuchDb")}) {
    db::Connection c;
    const QString msg = errorOf([&] { c.open(cs); });
    EXPECT_TRUE(msg.contains("NoSuchDb")) << msg.toStdString();
    EXPECT_FALSE(c.isOpen());
  }
  // SQLite by default creates a file that is missing when it opens it, so the engine has to find
  // out that the database is absent before that. A stray write-ahead log would also be a trace of
  // such an opening.
  EXPECT_FALSE(QFileInfo::exists(QDir(demo().dataDir()).filePath("NoSuchDb.sqlite")));
  EXPECT_FALSE(QFileInfo::exists(QDir(demo().dataDir()).filePath("NoSuchDb.sqlite-wal")));
}

TEST_F(DemoEngine, ErrorsSayWhenTheDatabaseIsMissingOrTheLoginFailed) {
  using Kind = db::Error::Kind;
  db::Connection open;
  // Stays signed in to the demo database through the whole table, so that USE and the script fail
  // on a connection that already works.
  open.open(demo().osLogin());
  struct Case {
    const char* what;
    std::function<void()> run;
    Kind kind;
  } const cases[] = {
      {"missing database, SQL login",
       [&] { db::Connection().open(demo().sqlLogin("demo_head", kDemoPassword, "NoSuchDb")); }, Kind::DatabaseMissing},
      {"missing database, OS login", [&] { db::Connection().open(demo().osLogin("NoSuchDb")); }, Kind::DatabaseMissing},
      {"USE of a missing database", [&] { open.execute("USE NoSuchDb"); }, Kind::DatabaseMissing},
      {"in a script", [&] { db::runScript(open, "select 1\nGO\nUSE NoSuchDb\n"); }, Kind::DatabaseMissing},
      {"wrong password", [&] { db::Connection().open(demo().sqlLogin("demo_head", "wrong")); }, Kind::LoginFailed},
      {"unknown login", [&] { db::Connection().open(demo().sqlLogin("nobody")); }, Kind::LoginFailed},
      {"missing table", [&] { open.query("select * from nosuch"); }, Kind::Other},
  };
  for (const Case& c : cases) {
    // The case must end in a db::Error. Returning normally is recorded as a failure and the loop
    // goes on, while an exception of another type leaves the loop and ends the test.
    try {
      c.run();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << e.message().toStdString();
    }
  }
}

TEST_F(DemoEngine, DatabaseNamesAreCaseInsensitive) {
  db::Connection c;
  c.open(demo().osLogin("quorixdemo"));
  // The connection reports the name the database was made with, not the spelling used to open it.
  EXPECT_EQ(c.database(), "QuorixDemo");
  EXPECT_FALSE(QFileInfo::exists(QDir(demo().dataDir()).filePath("quorixdemo.sqlite")));
}

TEST_F(DemoEngine, DatabaseNamesOutsideTheDataFolderAreRefused) {
  // A real database file just outside the data folder.
  const QString outside = QFileInfo(demo().dataDir()).absolutePath() + "/outside.sqlite";
  {
    db::Connection c;
    c.open(demo().osLogin());
    c.execute("BACKUP DATABASE QuorixDemo TO DISK = :p WITH INIT", {{"p", outside}});
  }
  // With this file in place "../outside" leads to a database that exists, so the error has to come
  // from the check of the name and not from a missing file.
  ASSERT_TRUE(QFileInfo::exists(outside));
  for (const char* name : {"../outside", "..", "sub/x", "..\\outside", "a:b", ".hidden"}) {
    SCOPED_TRACE(name);
    db::Connection c;
    const QString msg = errorOf([&] { c.open(demo().osLogin(q(name))); });
    EXPECT_TRUE(msg.contains("not a valid database name")) << msg.toStdString();
    db::Connection inDemo;
    inDemo.open(demo().osLogin());
    // The brackets let USE take names that are no plain identifiers, such as a:b. A refused USE
    // must leave the connection in the database it was in.
    EXPECT_THROW(inDemo.execute(QStringLiteral("USE [%1]").arg(q(name))), db::Error);
    EXPECT_EQ(inDemo.database(), "QuorixDemo");
  }
  // The file lies beside the data folder, not in it, so the test removes it itself.
  QFile::remove(outside);
}

TEST_F(DemoEngine, MasterIsReadOnlyAndShowsNoPasswordHashes) {
  for (const QString& cs : {demo().sqlLogin("demo_admin", kDemoPassword, "master"), demo().osLogin("master")}) {
    db::Connection c;
    c.open(cs);
    EXPECT_EQ(c.database(), "master");
    const db::Result r = c.query("select name, password_hash from logins order by name");
    // The tests sign in with four demo logins: demo_head, demo_admin, demo_observer and demo_resp.
    // Without this bound an empty result would pass the loop below unnoticed.
    ASSERT_GE(r.rows.size(), 4);
    // Selecting the column is allowed but gives NULL in each row, so a query that names it still
    // runs.
    for (const auto& row : r.rows) EXPECT_TRUE(row[1].isNull()) << row[0].toString().toStdString();
    for (const char* sql : {"create table t (x INT)", "insert into logins values ('x', 'x', 'x', 'x', 'x')",
                            "update logins set password_hash = 'x'", "delete from logins", "drop table logins"}) {
      SCOPED_TRACE(sql);
      EXPECT_THROW(c.execute(q(sql)), db::Error);
    }
  }
  // A real sign-in after the refused statements. Had the update of password_hash or the delete
  // gone through, this open would fail.
  db::Connection c;
  c.open(demo().sqlLogin("demo_observer"));
  EXPECT_EQ(c.login(), "demo_observer");
}

TEST_F(DemoEngine, MasterCatalogHoldsNoPasswordInClear) {
  const QByteArray password = kDemoPassword.toUtf8();
  // The pattern also takes in side files such as master.sqlite-wal, because a recent write may so
  // far stand only in the write-ahead log.
  for (const QString& f : QDir(demo().dataDir()).entryList({"master.sqlite*"}, QDir::Files)) {
    SCOPED_TRACE(f.toStdString());
    const QByteArray bytes = readFile(QDir(demo().dataDir()).filePath(f));
    EXPECT_FALSE(bytes.contains(password));
    EXPECT_FALSE(bytes.contains(kDemoPassword.toUtf8().toBase64()));
    EXPECT_FALSE(bytes.toHex().contains(password.toHex()));
  }
  // An encoded Argon2id hash begins with this prefix. Finding it shows that the loop above looked
  // at the files that really hold the hashes. The main file and the log are joined because the
  // hash may be in either, and bytesOf gives nothing for a log that is absent.
  EXPECT_TRUE((bytesOf(masterPath()) + bytesOf(masterPath() + "-wal")).contains("$argon2id$"));
}

TEST_F(DemoEngine, SqlLoginMayNotManageLoginsOrDatabases) {
  db::Connection c;
  // This login is called an administrator only in the demo data. Managing logins and databases is
  // left to the operating-system sign-in.
  c.open(demo().sqlLogin("demo_admin"));
  // Some of these would have nothing to do even if allowed: Other does not exist for DROP DATABASE
  // IF EXISTS, and demo_head exists already for CREATE LOGIN IF NOT EXISTS. They must fail as
  // well, so permission is checked before existence. Changing the login's own password is refused
  // too.
  for (const char* sql :
       {"CREATE DATABASE Other", "DROP DATABASE QuorixDemo", "DROP DATABASE IF EXISTS Other",
        "CREATE LOGIN intruder WITH PASSWORD = 'Secret-1'",
        "CREATE LOGIN IF NOT EXISTS demo_head WITH PASSWORD = 'Secret-1'",
        "ALTER LOGIN demo_head WITH PASSWORD = 'Secret-1'", "ALTER LOGIN demo_admin WITH PASSWORD = 'Secret-1'",
        "DROP LOGIN demo_observer", "DROP LOGIN IF EXISTS demo_observer"}) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(errorOf([&] { c.execute(q(sql)); }), "User does not have permission to perform this action.");
  }
  // The error alone does not show that nothing happened, so the files and the logins are checked
  // afterwards.
  EXPECT_FALSE(QFileInfo::exists(QDir(demo().dataDir()).filePath("Other.sqlite")));
  EXPECT_TRUE(QFileInfo::exists(QDir(demo().dataDir()).filePath("QuorixDemo.sqlite")));
  db::Connection head, observer;
  // These sign-ins use the original password. They would fail if one of the ALTER LOGIN or DROP
  // LOGIN statements had taken effect before the error.
  EXPECT_NO_THROW(head.open(demo().sqlLogin("demo_head")));
  EXPECT_NO_THROW(observer.open(demo().sqlLogin("demo_observer")));
  EXPECT_THROW(head.open(demo().sqlLogin("intruder", "Secret-1")), db::Error);
}

TEST_F(DemoEngine, ObjectIdInTheDemoDatabase) {
  db::Connection c;
  c.open(demo().sqlLogin("demo_observer"));
  // The second argument limits the kind of object: U is a table, V a view and TR a trigger.
  // LicLogs is a table, so it is found as U but gives NULL as V. Without the argument the name
  // alone decides.
  const db::Result r = c.query(
      "select OBJECT_ID('dbo.LicLogs', 'U'), OBJECT_ID('dbo.licenses'), OBJECT_ID('TR_licenses_log_insert', 'TR'), "
      "OBJECT_ID('dbo.NoSuchTable', 'U'), OBJECT_ID('dbo.LicLogs', 'V')");
  EXPECT_FALSE(r.rows[0][0].isNull());
  EXPECT_FALSE(r.rows[0][1].isNull());
  EXPECT_FALSE(r.rows[0][2].isNull());
  EXPECT_TRUE(r.rows[0][3].isNull());
  EXPECT_TRUE(r.rows[0][4].isNull());
}

// The day of the last recomputation of days left, as the engine marks it in
// the database file.
int dayMark(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

TEST_F(DemoEngine, DaysLeftAreRecomputedAtTheFirstOpeningOfADay) {
  // A mark of an earlier day, or none at all (a database of before the mark,
  // or a restored backup), makes the next opening recompute; an observer's
  // opening as well as the administrator's.
  const QString logins[] = {demo().osLogin(), demo().sqlLogin("demo_observer")};
  for (const int earlier : {0, dayMark(QDate::currentDate().addDays(-1))}) {
    for (const QString& login : logins) {
      SCOPED_TRACE(QString::number(earlier).toStdString() + " " + login.toStdString());
      {
        db::Connection c;
        c.open(demo().osLogin());
        c.execute("update licenses set daysleft = 9999");
        c.execute(QStringLiteral("PRAGMA user_version = %1").arg(earlier));
      }
      db::Connection c;
      c.open(login);
      const db::Result r = c.query("select id, DTexpire, daysleft from licenses where DTexpire is not null");
      ASSERT_GT(r.rows.size(), 10);
      const QDate today = QDate::currentDate();
      for (const auto& row : r.rows) {
        ASSERT_EQ(row[1].typeId(), QMetaType::QDate);
        EXPECT_EQ(row[2].toLongLong(), today.daysTo(row[1].toDate())) << "id " << row[0].toLongLong();
      }
      EXPECT_EQ(c.query("PRAGMA user_version").rows[0][0].toLongLong(), dayMark(today));
      // The recomputation is no change of a record: it writes no log row.
      db::Connection admin;
      admin.open(demo().osLogin());
      EXPECT_EQ(admin.query("select count(*) from LicLogs where NewValues like '%daysleft%'").rows[0][0].toLongLong(),
                0);
    }
  }
}

TEST_F(DemoEngine, LaterOpeningsOfTheDayWriteNothing) {
  const QString walPath = QDir(demo().dataDir()).filePath("QuorixDemo.sqlite-wal");
  // A connection that stays open sees every commit of any other one in its
  // data_version, and keeps the write-ahead log in place.
  db::Connection watcher;
  watcher.open(demo().osLogin());  // the day's first opening, if any, is this one
  // The checkpoint copies the log into the database file and cuts it to zero bytes. After that a
  // single commit by anyone would make the file grow.
  watcher.query("PRAGMA wal_checkpoint(TRUNCATE)");
  ASSERT_EQ(QFileInfo(walPath).size(), 0);
  // The number has a meaning only within one connection, so the same watcher reads it before and
  // after the openings.
  const qlonglong version = watcher.query("PRAGMA data_version").rows[0][0].toLongLong();

  for (const QString& login : {demo().osLogin(), demo().sqlLogin("demo_observer"), demo().sqlLogin("demo_head")}) {
    SCOPED_TRACE(login.toStdString());
    db::Connection c;
    c.open(login);
    // Reading must work without leaving a trace, so each connection also runs a query before the
    // checks.
    EXPECT_GT(c.query("select count(*) from licenses").rows[0][0].toLongLong(), 0);
  }
  EXPECT_EQ(watcher.query("PRAGMA data_version").rows[0][0].toLongLong(), version);
  EXPECT_EQ(QFileInfo(walPath).size(), 0);
}

TEST_F(DemoEngine, AnOpeningDoesNotWaitForAnotherClientsWrite) {
  // Another client, past its own opening, leaves a recomputation due and
  // then holds the write lock for as long as it likes.
  db::Connection writer;
  writer.open(demo().osLogin());
  // This update and the mark are committed on their own, before the transaction begins. Other
  // connections therefore see the stale value and the old mark, and so have a reason to recompute.
  writer.execute("update licenses set daysleft = 9999 where id = 1");
  writer.execute(QStringLiteral("PRAGMA user_version = %1").arg(dayMark(QDate::currentDate().addDays(-1))));
  writer.beginTransaction();
  // The write makes the transaction hold the write lock, even if beginning it alone does not.
  // Setting notes to its own value leaves the data as it was. With a write-ahead log, readers
  // carry on from the last commit meanwhile.
  writer.execute("update licenses set notes = notes where id = 2");

  // Signing in succeeds at once and leaves the recomputation to a later
  // opening, for an observer as for the administrator.
  for (const QString& login : {demo().sqlLogin("demo_observer"), demo().osLogin()}) {
    SCOPED_TRACE(login.toStdString());
    db::Connection c;
    EXPECT_NO_THROW(c.open(login));
    ASSERT_TRUE(c.isOpen());
    // Still 9999: the recomputation was skipped, not waited for, and the opening did not fail
    // because of it.
    EXPECT_EQ(c.query("select daysleft from licenses where id = 1").rows[0][0].toLongLong(), 9999);
  }

  // Frees the lock. The stale value and the old mark stay, since they were committed before the
  // transaction, so the next opening finds the work still due.
  writer.rollback();
  db::Connection later;
  later.open(demo().sqlLogin("demo_observer"));
  EXPECT_NE(later.query("select daysleft from licenses where id = 1").rows[0][0].toLongLong(), 9999);
}

TEST_F(DemoEngine, LogTriggersRecordInsertUpdateAndSoftDelete) {
  db::Connection c;
  c.open(demo().sqlLogin("demo_head"));
  const QDate expire = QDate::currentDate().addDays(40);
  const QVariant id =
      c.insert("insert into licenses (name, DTexpire, [type], DeptID) values (:name, :expire, N'Лицензия', 1)",
               {{"name", q("Проверка журнала")}, {"expire", expire}});
  ASSERT_TRUE(id.isValid());
  EXPECT_EQ(c.query("select daysleft from licenses where id = :id", {{"id", id}}).rows[0][0].toLongLong(), 40);
  EXPECT_EQ(c.execute("update licenses set name = :name where id = :id",
                      {{"name", q("Проверка журнала, правка")}, {"id", id}}),
            1);
  EXPECT_EQ(c.execute("update licenses set dtdelete = GETDATE() where id = :id", {{"id", id}}), 1);

  // The triggers write the log for a user who may not even read it.
  EXPECT_TRUE(errorOf([&] { c.query("select count(*) from LicLogs"); }).contains("SELECT permission was denied"));
  db::Connection admin;
  admin.open(demo().osLogin());
  const db::Result log = admin.query(
      "select ActionType, UserName, UserRole, TableName, LicenseName, OldValues, NewValues from LicLogs "
      "where RecordID = :id and TableName = 'licenses' order by ID",
      {{"id", id}});
  ASSERT_EQ(log.rows.size(), 3);
  const QStringList actions{"INSERT", "UPDATE", "DELETE"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(actions[i].toStdString());
    EXPECT_EQ(log.rows[i][0].toString(), actions[i]);
    EXPECT_EQ(log.rows[i][1].toString(), "demo_head");
    EXPECT_EQ(log.rows[i][2].toString(), q("Руководитель отдела"));
  }
  EXPECT_TRUE(log.rows[0][6].toString().contains(q("Проверка журнала")));
  EXPECT_TRUE(log.rows[1][5].toString().contains(q("Проверка журнала")));
  EXPECT_TRUE(log.rows[1][6].toString().contains(q("правка")));
  EXPECT_TRUE(log.rows[2][6].toString().contains("dtdelete"));
}

TEST_F(DemoEngine, TwoConnectionsSeeEachOthersCommittedChanges) {
  db::Connection a, b;
  a.open(demo().sqlLogin("demo_head"));
  b.open(demo().sqlLogin("demo_resp"));
  const QVariant id = a.insert("insert into licenses (name) values (:n)", {{"n", q("Общая запись")}});
  EXPECT_EQ(b.query("select name from licenses where id = :id", {{"id", id}}).rows.value(0).value(0).toString(),
            q("Общая запись"));
  EXPECT_EQ(b.execute("update licenses set notes = 'от второго' where id = :id", {{"id", id}}), 1);
  EXPECT_EQ(a.query("select notes from licenses where id = :id", {{"id", id}}).rows[0][0].toString(), q("от второго"));
  db::Connection admin;
  admin.open(demo().osLogin());
  const db::Result who = admin.query(
      "select UserName from LicLogs where RecordID = :id and TableName = 'licenses' order by ID", {{"id", id}});
  ASSERT_EQ(who.rows.size(), 2);
  EXPECT_EQ(who.rows[0][0].toString(), "demo_head");
  EXPECT_EQ(who.rows[1][0].toString(), "demo_resp");
}

TEST_F(DemoEngine, BackupMakesACopyThatOpensWithTheSameRows) {
  TempDir copyDir;
  const QString target = copyDir.file("QuorixCopy.sqlite");
  db::Connection c;
  c.open(demo().osLogin());
  // Here the path is a literal in the statement; further down it is bound as a parameter. Both
  // forms have to work.
  c.execute("BACKUP DATABASE QuorixDemo TO DISK = N'" + target + "' WITH INIT, NAME = N'full'");
  ASSERT_TRUE(QFileInfo::exists(target));
  const QString rows = "select id, name, DTexpire, cost from licenses order by id";
  const db::Result original = c.query(rows);

  db::Connection copy;
  // The folder of the copy serves as a data folder, and the file name without its suffix is the
  // database name.
  copy.open(dbtest::embedded(copyDir.path(), "QuorixCopy"));
  const db::Result copied = copy.query(rows);
  // Keeps the comparison below from passing on two empty results. Both queries order by id, so the
  // rows line up.
  EXPECT_GT(copied.rows.size(), 40);
  EXPECT_EQ(copied.rows, original.rows);
  // Closed before the file is read as bytes and later replaced, so that no connection of the test
  // still has it open.
  copy.close();

  // Without INIT an existing file is kept.
  const QByteArray before = readFile(target);
  // Makes the source differ from the copy. Overwriting would then change the bytes compared below,
  // and the later backup can be told from the first by this row.
  c.execute("insert into licenses (name) values ('после копии')");
  const QString msg = errorOf([&] { c.execute("BACKUP DATABASE QuorixDemo TO DISK = N'" + target + "'"); });
  EXPECT_TRUE(msg.contains("INIT")) << msg.toStdString();
  EXPECT_EQ(readFile(target), before);
  // With INIT it is replaced.
  c.execute("BACKUP DATABASE QuorixDemo TO DISK = :p WITH INIT", {{"p", target}});
  copy.open(dbtest::embedded(copyDir.path(), "QuorixCopy"));
  EXPECT_EQ(copy.query("select count(*) from licenses where name = 'после копии'").rows[0][0].toLongLong(), 1);
}

TEST_F(DemoEngine, FailedBackupLeavesTheExistingFileUntouched) {
  TempDir out;
  const QString target = out.file("keep.sqlite");
  // Need not be a database, as only its bytes are compared.
  testsupport::writeFile(target, "the previous backup");
  // The copy cannot be written beside the target.
  ASSERT_TRUE(QDir().mkpath(target + ".part/blocked"));
  db::Connection c;
  c.open(demo().osLogin());
  EXPECT_THROW(c.execute("BACKUP DATABASE QuorixDemo TO DISK = :p WITH INIT", {{"p", target}}), db::Error);
  EXPECT_EQ(readFile(target), "the previous backup");
  // Another way to fail: the source does not exist. INIT permits replacing the target, but not
  // before there is a good copy to put in its place.
  EXPECT_THROW(c.execute("BACKUP DATABASE NoSuchDb TO DISK = :p WITH INIT", {{"p", target}}), db::Error);
  EXPECT_EQ(readFile(target), "the previous backup");
}

// Parameters: every kind of value the client binds.
class Parameters : public ::testing::Test {
 protected:
  // Runs before each test on a new database, so ids start at 1 and no test sees rows of another.
  // The declared column types matter, because BIT, DATE and DATETIME decide the type in which
  // values are read back.
  void SetUp() override {
    c.open(scratch.osLogin());
    c.execute(
        "create table p (id INTEGER PRIMARY KEY, t NVARCHAR(100) COLLATE CI_AS, i INT, big BIGINT, b BIT, "
        "d DATE, dt DATETIME, f DECIMAL(18,2), r FLOAT)");
  }
  // Declared before the connection and so destroyed after it: the connection closes before the
  // data folder goes away.
  dbtest::ScratchDatabase scratch;
  db::Connection c;
};

TEST_F(Parameters, EveryTypeRoundTrips) {
  const QDateTime at(QDate(2024, 12, 31), QTime(23, 59, 58, 123));
  // The values sit at the edges of their types: quotes and a semicolon in the text, 2 to the power
  // of 40 for more than 32 bits, a leap day, and a time with milliseconds.
  const db::Params values{{"t", q("Ёлка «тест» ; 'кавычки'")},
                          {"i", 42},
                          {"big", qlonglong(1) << 40},
                          {"b", true},
                          {"d", QDate(2024, 2, 29)},
                          {"dt", at},
                          {"f", 1234.56},
                          {"r", -0.125}};
  const QVariant id =
      c.insert("insert into p (t, i, big, b, d, dt, f, r) values (:t, :i, :big, :b, :d, :dt, :f, :r)", values);
  EXPECT_EQ(id.toLongLong(), 1);
  // Bound as ID but written :id in the statement, as parameter names ignore letter case.
  const db::Result r = c.query("select t, i, big, b, d, dt, f, r from p where id = :id", {{"ID", id}});
  ASSERT_EQ(r.rows.size(), 1);
  const auto& row = r.rows[0];
  EXPECT_EQ(row[0], values["t"]);
  // Bound as an int but read back as a 64-bit integer, the type in which integer columns arrive.
  EXPECT_EQ(row[1].typeId(), QMetaType::LongLong);
  EXPECT_EQ(row[1].toLongLong(), 42);
  EXPECT_EQ(row[2].toLongLong(), qlonglong(1) << 40);
  EXPECT_EQ(row[3].typeId(), QMetaType::Bool);
  EXPECT_EQ(row[3].toBool(), true);
  EXPECT_EQ(row[4].typeId(), QMetaType::QDate);
  EXPECT_EQ(row[4].toDate(), QDate(2024, 2, 29));
  EXPECT_EQ(row[5].typeId(), QMetaType::QDateTime);
  EXPECT_EQ(row[5].toDateTime(), at);
  EXPECT_EQ(row[6].typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(row[6].toDouble(), 1234.56);
  EXPECT_DOUBLE_EQ(row[7].toDouble(), -0.125);
  // Parameters bind in WHERE clauses too, dates compared as the engine stores them.
  EXPECT_EQ(c.query("select count(*) from p where d = :d and dt = :dt and b = :b",
                    {{"d", QDate(2024, 2, 29)}, {"dt", at}, {"b", true}})
                .rows[0][0]
                .toLongLong(),
            1);
}

TEST_F(Parameters, NullAndFalseRoundTrip) {
  // An untyped empty QVariant and typed null ones all store NULL. False and midnight are real
  // values that must not be taken for NULL or for a bare date; f is left out and so stays NULL.
  const db::Params nulls{{"t", QVariant()},
                         {"i", QVariant(QMetaType(QMetaType::Int))},
                         {"b", false},
                         {"d", QVariant(QMetaType(QMetaType::QDate))},
                         {"dt", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}};
  c.insert("insert into p (t, i, b, d, dt) values (:t, :i, :b, :d, :dt)", nulls);
  const db::Result r = c.query("select t, i, b, d, dt, f from p");
  const auto& row = r.rows.at(0);
  EXPECT_TRUE(row[0].isNull());
  EXPECT_TRUE(row[1].isNull());
  EXPECT_EQ(row[2].typeId(), QMetaType::Bool);
  EXPECT_FALSE(row[2].toBool());
  EXPECT_FALSE(row[2].isNull());
  EXPECT_TRUE(row[3].isNull());
  EXPECT_EQ(row[3].typeId(), QMetaType::QDate);  // NULL keeps the column's type
  EXPECT_EQ(row[4].toDateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
  EXPECT_TRUE(row[5].isNull());
}

TEST_F(Parameters, AMissingParameterIsAClearError) {
  const QString msg = errorOf([&] { c.query("select :present, :absent", {{"present", 1}}); });
  EXPECT_TRUE(msg.contains(":absent")) << msg.toStdString();
  EXPECT_EQ(c.execute("insert into p (i) values (:I)", {{"i", 7}}), 1);  // names ignore letter case
}

TEST_F(Parameters, AValueHoldingSqlStaysAValue) {
  // Pasted into the statement, this text would end the literal and the VALUES list and then drop
  // the table. Bound, it is stored and compared as plain characters.
  const QString evil = q("x'); drop table p; --");
  const QString evil2 = q("1; delete from p");
  c.insert("insert into p (t) values (:t)", {{"t", evil}});
  c.insert("insert into p (t) values (:t)", {{"t", evil2}});
  const db::Result r = c.query("select t from p where t = :t or t = :u order by id", {{"t", evil}, {"u", evil2}});
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_EQ(r.rows[0][0].toString(), evil);
  EXPECT_EQ(r.rows[1][0].toString(), evil2);
  EXPECT_FALSE(c.query("select OBJECT_ID('p', 'U')").rows[0][0].isNull());
  // A parameter-like text inside a literal is no parameter.
  EXPECT_EQ(c.query("select '12:30 :x'").rows[0][0].toString(), "12:30 :x");
}

TEST_F(Parameters, UnicodeLiteralsAndRowsAffected) {
  // Rows of all statements in the text are added up: one and one give 2. The N prefix is accepted
  // in either case.
  EXPECT_EQ(c.execute("insert into p (t) values (N'Юникод'); insert into p (t) values (n'ещё')"), 2);
  EXPECT_EQ(c.query("select count(*) from p where t in (N'ЮНИКОД', 'ЕЩЁ')").rows[0][0].toLongLong(), 2);
  EXPECT_EQ(c.execute("update p set i = 1"), 2);
  // SQLite's own counter keeps the number of the last write, which would be 2 here; a select has
  // to report 0.
  EXPECT_EQ(c.execute("select * from p"), 0);
  // run returns both parts of a mixed text: the rows changed by the update and the rows of the
  // select.
  const db::Outcome out = c.run("update p set i = 2; select count(*) from p where i = 2");
  EXPECT_TRUE(out.hasResult);
  EXPECT_EQ(out.rowsAffected, 2);
  EXPECT_EQ(out.result.rows[0][0].toLongLong(), 2);
  // query needs a statement that yields a result set, and an update gives none.
  EXPECT_THROW(c.query("update p set i = 3"), db::Error);
}

// The data folder and every file the engine makes in it are the owner's
// alone, whatever the umask: the folder itself, master and a database with
// the files SQLite keeps beside it, backups (in the folder and elsewhere),
// the copy a restore keeps, the lock files.
class PrivateFiles : public ::testing::Test {
 protected:
  void SetUp() override { umask_ = ::umask(022); }
  void TearDown() override { ::umask(umask_); }
  // Every path below `dir` (and `dir` itself) that others may use, with
  // its mode.
  static QStringList openToOthers(const QString& dir) {
    QStringList open;
    QStringList paths{dir};
    for (QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();)
      paths << it.next();
    for (const QString& path : paths) {
      struct stat st {};
      if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 077))
        open << QStringLiteral("%1 %2").arg(QFileInfo(path).fileName()).arg(st.st_mode & 0777, 0, 8);
    }
    return open;
  }
  static void chmod(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
  }
  TempDir root_, elsewhere_;
  const QString data_ = root_.file("QuorixDesk");
  mode_t umask_ = 0;
};

TEST_F(PrivateFiles, EveryFileOfTheDataFolderFromItsCreation) {
  {
    db::Connection admin;
    admin.open(dbtest::embedded(data_, "master"));
    admin.execute(
        "CREATE DATABASE Reg; USE Reg; create table t (a int); insert into t values (1);"
        "BACKUP DATABASE Reg TO DISK = 'reg.bak'; BACKUP DATABASE Reg TO DISK = :p",
        {{"p", elsewhere_.file("reg.bak")}});
    db::Connection reader;
    reader.open(dbtest::embedded(data_, "Reg"));
    EXPECT_EQ(reader.query("select count(*) from t").rows[0][0].toInt(), 1);
    EXPECT_EQ(openToOthers(data_), QStringList{}) << "with the database open";
  }
  db::Connection admin;
  admin.open(dbtest::embedded(data_, "master"));
  admin.execute("RESTORE DATABASE Reg FROM DISK = 'reg.bak' WITH REPLACE");
  EXPECT_EQ(QDir(data_).entryList({"Reg.sqlite.before-restore-*"}).size(), 1);
  EXPECT_EQ(openToOthers(data_), QStringList{});
  EXPECT_EQ(openToOthers(elsewhere_.file("reg.bak")), QStringList{});
}

TEST_F(PrivateFiles, WhatAnEarlierVersionLeftOpenIsMadePrivateAtTheNextStart) {
  {
    db::Connection admin;
    admin.open(dbtest::embedded(data_, "master"));
    admin.execute("CREATE DATABASE Reg; USE Reg; create table t (a int)");
  }
  chmod(data_, 0755);
  chmod(data_ + "/Reg.sqlite", 0644);
  chmod(data_ + "/master.sqlite", 0664);
  // A file of someone else's in the folder is not the engine's to change.
  testsupport::writeFile(data_ + "/notes.txt", "mine");
  chmod(data_ + "/notes.txt", 0644);

  testing::internal::CaptureStderr();
  {
    db::Connection c;
    c.open(dbtest::embedded(data_, "Reg"));
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(openToOthers(data_), QStringList{"notes.txt 644"});
  EXPECT_NE(said.find("private"), std::string::npos) << said;
  EXPECT_NE(said.find("0755"), std::string::npos) << said;
  EXPECT_NE(said.find("Reg.sqlite (0644)"), std::string::npos) << said;
  // Once private, nothing more to say.
  testing::internal::CaptureStderr();
  {
    db::Connection c;
    c.open(dbtest::embedded(data_, "Reg"));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
