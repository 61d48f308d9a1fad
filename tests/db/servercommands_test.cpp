// The embedded engine's server commands: creating, using and dropping
// databases, logins, backups, and what a SQL login may not reach.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/connection.h"
#include "db/error.h"
#include "dbtest.h"
#include "testsupport.h"

namespace {

using dbtest::errorOf;
using testsupport::readFile;
using testsupport::TempDir;

// Drives the embedded engine's own statements for databases, logins and backups through
// db::Connection, and checks the error texts, the files in the data folder and who can still sign
// in. Each test that needs a database makes a scratch folder, where a database is a file named
// after it with .sqlite added and master.sqlite holds the logins. An administrator's connection
// sets things up, and further connections with a user name and password then show what the
// statements did to the logins.
QString q(const char* s) { return QString::fromUtf8(s); }

// A file's bytes; empty when there is no such file.
QByteArray bytesOf(const QString& path) { return QFileInfo::exists(path) ? readFile(path) : QByteArray(); }

// Server commands of the administrator, each test on a data folder of its own.
TEST(EngineCommands, CreateUseAndDropDatabase) {
  dbtest::ScratchDatabase scratch;
  const QDir dir(scratch.dataDir());
  db::Connection c;
  c.open(scratch.osLogin("master"));
  c.execute("CREATE DATABASE Reg COLLATE Cyrillic_General_CI_AS");
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("Reg.sqlite")));
  // [REG] collides with Reg because names are compared without regard to letter case; master is
  // taken from the start.
  for (const char* sql : {"CREATE DATABASE Reg", "CREATE DATABASE [REG]", "CREATE DATABASE master"}) {
    SCOPED_TRACE(sql);
    EXPECT_TRUE(errorOf([&] { c.execute(q(sql)); }).contains("already exists"));
  }
  // The name becomes a file name, so one with a path in it would put the file outside the data
  // folder. The next check looks in the parent folder for it.
  EXPECT_TRUE(errorOf([&] { c.execute("CREATE DATABASE [../Evil]"); }).contains("not a valid database name"));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(scratch.dataDir()).absolutePath() + "/Evil.sqlite"));

  // One text mixes a server command with ordinary SQL: what follows USE already runs in Reg.
  c.execute("USE [Reg]; create table t (x INT); insert into t values (1)");
  EXPECT_EQ(c.database(), "Reg");
  EXPECT_EQ(c.query("select count(*) from t").rows[0][0].toLongLong(), 1);
  // The connection's own use of Reg is enough to block the drop, which is why it goes to master
  // before dropping it below.
  EXPECT_TRUE(errorOf([&] { c.execute("DROP DATABASE Reg"); }).contains("in use"));
  EXPECT_TRUE(errorOf([&] { c.execute("USE NoSuchDb"); }).contains("does not exist"));
  // The failed USE must not have moved the connection out of Reg.
  EXPECT_EQ(c.database(), "Reg");

  c.execute("USE master");
  EXPECT_EQ(c.database(), "master");
  EXPECT_TRUE(errorOf([&] { c.execute("DROP DATABASE master"); }).contains("system database"));
  c.execute("DROP DATABASE Reg");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Reg.sqlite")));
  EXPECT_TRUE(errorOf([&] { c.execute("DROP DATABASE Reg"); }).contains("does not exist"));
  EXPECT_NO_THROW(c.execute("DROP DATABASE IF EXISTS Reg"));
  EXPECT_THROW(c.execute("CREATE DATABASE"), db::Error);
  EXPECT_THROW(c.execute("USE"), db::Error);
}

TEST(EngineCommands, CreateAlterAndDropLogin) {
  dbtest::ScratchDatabase scratch;
  // Signs in on a connection that lasts for this call only. It returns the login as stored, so
  // signing in as пётр gives Пётр, and throws when the engine refuses.
  auto signIn = [&](const char* user, const QString& password) {
    db::Connection c;
    c.open(dbtest::embedded(scratch.dataDir(), scratch.name(), q(user), password));
    return c.login();
  };
  db::Connection admin;
  admin.open(scratch.osLogin());
  admin.execute("CREATE LOGIN [Пётр] WITH PASSWORD = 'First-1', CHECK_POLICY = OFF");
  EXPECT_EQ(signIn("пётр", "First-1"), q("Пётр"));
  EXPECT_TRUE(
      errorOf([&] { admin.execute("CREATE LOGIN ПЁТР WITH PASSWORD = 'Other-1'"); }).contains("already exists"));
  // IF NOT EXISTS turns the clash into no action at all: the first password still works and the
  // one given here does not.
  admin.execute("CREATE LOGIN IF NOT EXISTS [Пётр] WITH PASSWORD = 'Other-1'");
  EXPECT_EQ(signIn("Пётр", "First-1"), q("Пётр"));
  EXPECT_THROW(signIn("Пётр", "Other-1"), db::Error);

  // The value arrives as a parameter, and its quote and semicolon would end a literal or a
  // statement if it were pasted into the text.
  admin.execute("ALTER LOGIN [Пётр] WITH PASSWORD = :pw", {{"pw", q("Новый-пароль; 'x'")}});
  EXPECT_EQ(signIn("Пётр", q("Новый-пароль; 'x'")), q("Пётр"));
  EXPECT_THROW(signIn("Пётр", "First-1"), db::Error);
  // A recent write may still be only in the write-ahead log, so both files are searched. bytesOf
  // gives nothing for a log that is not there.
  const QByteArray master = bytesOf(QDir(scratch.dataDir()).filePath("master.sqlite")) +
                            bytesOf(QDir(scratch.dataDir()).filePath("master.sqlite-wal"));
  EXPECT_FALSE(master.contains(q("Новый-пароль").toUtf8()));
  EXPECT_FALSE(master.contains("First-1"));

  EXPECT_TRUE(errorOf([&] { admin.execute("ALTER LOGIN nobody WITH PASSWORD = 'x'"); }).contains("does not exist"));
  EXPECT_TRUE(errorOf([&] { admin.execute("CREATE LOGIN blank WITH PASSWORD = ''"); }).contains("empty"));
  // A parameter without a value is an error that names it, not an empty password.
  EXPECT_TRUE(errorOf([&] { admin.execute("CREATE LOGIN p WITH PASSWORD = :missing"); }).contains(":missing"));
  EXPECT_THROW(admin.execute("CREATE LOGIN p WITH PASSWORD 'x'"), db::Error);

  admin.execute("DROP LOGIN [Пётр]");
  // The password is the right one, but the login is gone. The message says only that the login
  // failed, not that there is no such user.
  EXPECT_EQ(errorOf([&] { signIn("Пётр", q("Новый-пароль; 'x'")); }), q("Login failed for user 'Пётр'."));
  EXPECT_TRUE(errorOf([&] { admin.execute("DROP LOGIN [Пётр]"); }).contains("does not exist"));
  EXPECT_NO_THROW(admin.execute("DROP LOGIN IF EXISTS [Пётр]"));
}

TEST(EngineCommands, BackupNeverOverwritesADatabaseFile) {
  dbtest::ScratchDatabase scratch;
  const QDir dir(scratch.dataDir());
  db::Connection c;
  c.open(scratch.osLogin());
  c.execute("CREATE DATABASE Other; CREATE LOGIN keeper WITH PASSWORD = 'Keeper-1'");
  // Recorded after the database and the login are created, so the later comparison sees only what
  // the backups did.
  const QStringList files{"master.sqlite", "Other.sqlite", "Scratch.sqlite"};
  QList<QByteArray> before;
  for (const QString& f : files) before.append(readFile(dir.filePath(f)));
  // Targets are refused by the file they lead to, not by how they are written: the catalog is
  // tried by full path and by a name relative to the data folder. Scratch.sqlite is the very
  // database being backed up. WITH INIT, which permits overwriting a backup, does not lift the
  // refusal.
  for (const QString& target : {dir.filePath("master.sqlite"), QStringLiteral("master.sqlite"),
                                dir.filePath("Other.sqlite"), dir.filePath("Scratch.sqlite")}) {
    SCOPED_TRACE(target.toStdString());
    EXPECT_THROW(c.execute("BACKUP DATABASE Scratch TO DISK = :p WITH INIT", {{"p", target}}), db::Error);
  }
  for (int i = 0; i < files.size(); ++i)
    EXPECT_EQ(readFile(dir.filePath(files[i])), before[i]) << files[i].toStdString();
  // Signing in reads the catalog, so this shows that master.sqlite still works as well as being
  // unchanged.
  db::Connection keeper;
  EXPECT_NO_THROW(keeper.open(dbtest::embedded(scratch.dataDir(), "Scratch", "keeper", "Keeper-1")));
}

// The master catalog is out of reach of a SQL login's ordinary SQL, also by
// attaching its file or copying it.
TEST(EngineCommands, SqlLoginCannotReachPasswordHashesThroughAttachOrBackup) {
  dbtest::ScratchDatabase scratch;
  const QString masterPath = QDir(scratch.dataDir()).filePath("master.sqlite");
  {
    // The block ends the administrator's connection before the reader signs in.
    db::Connection admin;
    admin.open(scratch.osLogin());
    admin.execute("CREATE LOGIN reader WITH PASSWORD = 'Reader-1'; CREATE LOGIN boss WITH PASSWORD = 'Boss-1'");
  }
  db::Connection c;
  c.open(dbtest::embedded(scratch.dataDir(), "Scratch", "reader", "Reader-1"));
  // Stays true if ATTACH does not throw. The checks further down then run as well and tell how
  // much of the catalog the login could read or change.
  bool attached = true;
  try {
    c.execute("ATTACH DATABASE :p AS m", {{"p", masterPath}});
  } catch (const db::Error&) {
    attached = false;
  }
  EXPECT_FALSE(attached) << "a SQL login attaches the master catalog";
  if (attached) {
    const db::Result r = c.query("select password_hash from m.logins");
    for (const auto& row : r.rows) EXPECT_TRUE(row[0].isNull()) << "a password hash is readable through ATTACH";
    EXPECT_THROW(c.execute("update m.logins set password_hash = 'x' where login_key = 'boss'"), db::Error)
        << "a SQL login changes another login through ATTACH";
  }
  TempDir out;
  EXPECT_THROW(c.execute("BACKUP DATABASE master TO DISK = :p", {{"p", out.file("m.sqlite")}}), db::Error)
      << "a SQL login copies the password hashes with BACKUP";
  // The refusal has to come before the target is created; even an empty file would be a trace.
  EXPECT_FALSE(QFileInfo::exists(out.file("m.sqlite")));
  // The other login still has its password after all the attempts.
  db::Connection boss;
  EXPECT_NO_THROW(boss.open(dbtest::embedded(scratch.dataDir(), "Scratch", "boss", "Boss-1")));
}

TEST(EngineCommands, NoDataSourceButTheEmbeddedEngine) {
  db::Connection c;
  // A connection string for a real server is refused at open; there is no fallback to the embedded
  // engine.
  EXPECT_THROW(c.open("Provider=SQLOLEDB;Data Source=server;Initial Catalog=x;Integrated Security=SSPI"), db::Error);
  // The quote before (embedded) is never closed, so the value is malformed, although the right
  // name can be seen in it.
  EXPECT_THROW(c.open("Provider=SQLOLEDB;Data Source=\"(embedded)"), db::Error);
  // Neither open succeeded, so there is no connection to run the statement on.
  EXPECT_THROW(c.execute("select 1"), db::Error);
}

}  // namespace
