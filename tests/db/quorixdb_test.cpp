// quorixdb, the command-line client, run as a program.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "dbtest.h"
#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/system.h"
#include "testsupport.h"

namespace {

using testsupport::Outcome;
using testsupport::show;
using testsupport::TempDir;

// The tests start the client as a separate process and judge it by exit code, standard output and
// standard error, so whatever one run leaves for the next is on disk. The fixture's tests share
// one data folder holding the demo database, while the others each work in a temporary folder of
// their own. Passwords go in through standard input. A test that changes logins in the shared
// folder must leave the demo logins and this password working, because the other tests of the
// fixture sign in with them.
const QString kDemoPassword = QStringLiteral("Quorix-demo-1");

// Runs quorixdb with the arguments, writing `input` to its standard input.
Outcome quorixdb(const QStringList& args, const QByteArray& input = {}) {
  return testsupport::runProgram(QDir(testsupport::binDir()).filePath("quorixdb"), args, input);
}

// One data folder with the demo database, made by quorixdb --script. The
// test of that run (script_) makes it itself whenever it is among the tests
// to run; the others alone take a copy of the one that the test run made the
// same way (testsupport::createDemoDatabase), which saves hashing the demo
// passwords again.
class Quorixdb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    bool scriptTestRuns = false;
    for (int i = 0; i < suite->total_test_count(); ++i)
      if (const ::testing::TestInfo* t = suite->GetTestInfo(i); t->should_run())
        scriptTestRuns = scriptTestRuns || std::string(t->name()) == "ScriptCreatesTheDemoDatabase";
    if (!scriptTestRuns) {
      // Private, as the engine makes its data folder: no opening has a
      // folder to tighten and a line on standard error to say so.
      QDir().mkdir(dataDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      testsupport::createDemoDatabase(dataDir());
      return;
    }
    script_ = new Outcome(quorixdb(
        {"--data-dir", dataDir(), "--script", testsupport::sourceDir() + "/sql/embedded/CreateQuorixDemo.sql"}));
  }
  static void TearDownTestSuite() {
    delete script_;
    script_ = nullptr;
    delete dir_;
    dir_ = nullptr;
  }
  static QString dataDir() { return dir_->file("D"); }
  static Outcome query(const QString& user, const QByteArray& input, const QString& sql) {
    return quorixdb({"--data-dir", dataDir(), "--database", "QuorixDemo", "--user", user, "--query", sql}, input);
  }
  static inline TempDir* dir_ = nullptr;
  static inline Outcome* script_ = nullptr;
};

TEST_F(Quorixdb, ScriptCreatesTheDemoDatabase) {
  EXPECT_EQ(script_->exitCode, 0) << show(*script_);
  EXPECT_TRUE(QFileInfo::exists(dataDir() + "/QuorixDemo.sqlite"));
  EXPECT_TRUE(QFileInfo::exists(dataDir() + "/master.sqlite"));
  // Running it again fails at its first batch and touches nothing.
  const Outcome again =
      quorixdb({"--data-dir", dataDir(), "--script", testsupport::sourceDir() + "/sql/embedded/CreateQuorixDemo.sql"});
  // The rerun works on the folder the other tests use, so it has to stop before changing anything
  // there.
  EXPECT_NE(again.exitCode, 0) << show(again);
  EXPECT_TRUE(again.err.contains("batch 1")) << show(again);
  EXPECT_TRUE(again.err.contains("already exists")) << show(again);
}

TEST_F(Quorixdb, QueryAsASqlLoginWithThePasswordOnStandardInput) {
  const Outcome r = query("demo_head", kDemoPassword.toUtf8() + "\n", "select SUSER_NAME()");
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_EQ(r.out, "SUSER_NAME()\ndemo_head\n");
  EXPECT_FALSE(r.out.contains(kDemoPassword));
  EXPECT_FALSE(r.err.contains(kDemoPassword));
  // A CR LF line end and a missing last line end are read as well.
  EXPECT_EQ(query("demo_head", kDemoPassword.toUtf8() + "\r\n", "select SUSER_NAME()").out,
            "SUSER_NAME()\ndemo_head\n");
  EXPECT_EQ(query("demo_head", kDemoPassword.toUtf8(), "select SUSER_NAME()").out, "SUSER_NAME()\ndemo_head\n");
}

TEST_F(Quorixdb, QueryPrintsTabSeparatedCells) {
  const Outcome r = query("demo_observer", kDemoPassword.toUtf8() + "\n",
                          "select 1 as a, NULL as b, 'x' || char(9) || 'y' as c, N'ёж' as d; ");
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_EQ(r.out, QString::fromUtf8("a\tb\tc\td\n1\tNULL\tx\\ty\tёж\n"));
  const Outcome n = query("demo_resp", kDemoPassword.toUtf8() + "\n", "update licenses set notes = notes where id < 3");
  EXPECT_EQ(n.exitCode, 0) << show(n);
  EXPECT_EQ(n.out, "(2 rows affected)\n");
}

TEST_F(Quorixdb, QueryPrintsEveryResultSetAndWhatRanBeforeAnError) {
  struct Case {
    const char* sql;
    const char* out;
    const char* error;  // part of standard error; none when empty
  } const cases[] = {
      // Sets in order with a blank line between them; an empty set keeps its
      // header; a statement without rows adds nothing.
      {"select 1 as a; update licenses set notes = notes where id < 3; select 'x' as b, 2 as c where 1 = 0;"
       " select 3 as d, 4 as e union all select 5, 6",
       "a\n1\n\nb\tc\n\nd\te\n3\t4\n5\t6\n", ""},
      // An error in a later statement: the sets before it, then the error.
      {"select 1 as a; select 2 as b; select * from nosuch; select 3 as c", "a\n1\n\nb\n2\n", "nosuch"},
      // An error at run time, after a set, within the same statement kind.
      {"select 1 as a; select 1 / 0 as b, abs(-9223372036854775807 - 1) as c", "a\n1\n", "integer overflow"},
      {"selec 1", "", "syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const Outcome r = query("demo_resp", kDemoPassword.toUtf8() + "\n", QString::fromUtf8(c.sql));
    EXPECT_EQ(r.out, QString::fromUtf8(c.out)) << show(r);
    if (*c.error) {
      EXPECT_NE(r.exitCode, 0) << show(r);
      EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.error))) << show(r);
    } else {
      EXPECT_EQ(r.exitCode, 0) << show(r);
      EXPECT_TRUE(r.err.isEmpty()) << show(r);
    }
  }
}

// SUSER_ID and IS_SRVROLEMEMBER answer as on the server: a login known or
// not, and the server roles that only the engine's administrator holds.
TEST_F(Quorixdb, LoginAndServerRoleFunctions) {
  const QString sql = QStringLiteral(
      "select SUSER_ID('Demo_Head') as a, SUSER_ID('nobody') as b, IS_SRVROLEMEMBER('sysadmin') as c, "
      "IS_SRVROLEMEMBER('securityadmin') as d, IS_SRVROLEMEMBER('no role') as e");
  const Outcome os = quorixdb({"--data-dir", dataDir(), "--database", "QuorixDemo", "--query", sql});
  EXPECT_EQ(os.out.section('\n', 1, 1), "1\tNULL\t1\t1\tNULL") << show(os);
  const Outcome head = query("demo_head", kDemoPassword.toUtf8() + "\n", sql);
  EXPECT_EQ(head.out.section('\n', 1, 1), "1\tNULL\t0\t0\tNULL") << show(head);
}

TEST_F(Quorixdb, WrongPasswordFails) {
  // A wrong password, an empty one, and the right one with a letter added, which would pass if
  // only the beginning were compared.
  for (const QByteArray& input : {QByteArray("wrong\n"), QByteArray("\n"), kDemoPassword.toUtf8() + "x\n"}) {
    SCOPED_TRACE(input.toStdString());
    const Outcome r = query("demo_head", input, "select SUSER_NAME()");
    EXPECT_NE(r.exitCode, 0) << show(r);
    EXPECT_TRUE(r.err.contains("Login failed for user 'demo_head'.")) << show(r);
    EXPECT_TRUE(r.out.isEmpty()) << show(r);
  }
  // With no input at all there is not even an empty line to read; only the failure is required,
  // not its wording.
  const Outcome none = query("demo_head", {}, "select 1");
  EXPECT_NE(none.exitCode, 0) << show(none);
}

TEST_F(Quorixdb, CreateLoginAndSetPasswordReadThePasswordFromStandardInput) {
  const QString user = "quorixdb_user";
  // The steps build on each other: the login made here gets a new password, blocks a second
  // creation under its name, and is dropped at the end.
  Outcome r = quorixdb({"--data-dir", dataDir(), "--create-login", user}, "First-pass-1\n");
  ASSERT_EQ(r.exitCode, 0) << show(r);
  r = query(user, "First-pass-1\n", "select SUSER_NAME()");
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_EQ(r.out, "SUSER_NAME()\n" + user + "\n");

  // The semicolon, spaces and quotes would break an SQL statement that took the password in
  // unescaped, so signing in with it below shows that it arrived whole.
  r = quorixdb({"--data-dir", dataDir(), "--set-password", user}, "Second; pass '2'\n");
  ASSERT_EQ(r.exitCode, 0) << show(r);
  EXPECT_EQ(query(user, "Second; pass '2'\n", "select 1").exitCode, 0);
  EXPECT_NE(query(user, "First-pass-1\n", "select 1").exitCode, 0);

  r = quorixdb({"--data-dir", dataDir(), "--create-login", user}, "Other-1\n");
  EXPECT_NE(r.exitCode, 0) << show(r);
  EXPECT_TRUE(r.err.contains("already exists")) << show(r);
  r = quorixdb({"--data-dir", dataDir(), "--set-password", "nobody"}, "Other-1\n");
  EXPECT_NE(r.exitCode, 0) << show(r);
  r = quorixdb({"--data-dir", dataDir(), "--create-login", "blank"}, "\n");
  EXPECT_NE(r.exitCode, 0) << show(r);

  r = quorixdb({"--data-dir", dataDir(), "--drop-login", user});
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_NE(query(user, "Second; pass '2'\n", "select 1").exitCode, 0);
}

TEST_F(Quorixdb, LoginsAreManagedWithoutUserOnly) {
  const QStringList actions[] = {
      {"--create-login", "sneaky"}, {"--set-password", "demo_admin"}, {"--drop-login", "demo_observer"}};
  for (const QStringList& action : actions) {
    SCOPED_TRACE(action.join(' ').toStdString());
    // The input holds the admin's password and then a new one, so a refusal cannot come from a
    // missing line.
    const Outcome r = quorixdb(QStringList{"--data-dir", dataDir(), "--user", "demo_admin"} + action,
                               kDemoPassword.toUtf8() + "\nNew-pass-1\n");
    EXPECT_NE(r.exitCode, 0) << show(r);
    EXPECT_TRUE(r.err.contains("--user")) << show(r);
  }
  // One check for each refused action: no login was created, the admin's password is unchanged,
  // and the observer was not dropped.
  EXPECT_NE(query("sneaky", "New-pass-1\n", "select 1").exitCode, 0);
  EXPECT_EQ(query("demo_admin", kDemoPassword.toUtf8() + "\n", "select 1").exitCode, 0);
  EXPECT_EQ(query("demo_observer", kDemoPassword.toUtf8() + "\n", "select 1").exitCode, 0);
  // And through SQL, a SQL login is refused as well.
  const Outcome sql = query("demo_admin", kDemoPassword.toUtf8() + "\n", "CREATE LOGIN sneaky WITH PASSWORD = 'x'");
  EXPECT_NE(sql.exitCode, 0) << show(sql);
  EXPECT_TRUE(sql.err.contains("permission")) << show(sql);
}

// Each demo login reads and writes each table of the register exactly as
// the GRANTs and role members of the SQL Server edition of the demo script
// allow it. The writes change nothing (no row matches), yet a refusal
// comes as the statement is prepared, before any row is looked at.
class QuorixdbRights : public Quorixdb, public ::testing::WithParamInterface<const char*> {};

TEST_P(QuorixdbRights, EveryTableAsTheServerScriptGrantsIt) {
  const QString user = QString::fromLatin1(GetParam());
  const dbtest::ServerScriptRights& server = dbtest::serverScriptRights();
  ASSERT_TRUE(server.members.contains(user)) << "no ALTER ROLE ... ADD MEMBER " << user.toStdString();
  // One column of each table, to write.
  const QMap<QString, QString> column{{"licenses", "name"},          {"licCategories", "catName"},
                                      {"licworkersContacts", "FIO"}, {"licDeparts", "DeptName"},
                                      {"licUserRoles", "RoleName"},  {"LicLogs", "Comment"},
                                      {"LicNotices", "SentTo"}};
  const struct {
    const char* permission;
    const char* statement;  // %1 the table, %2 its column
  } actions[] = {
      {"SELECT", "select * from %1 where 1 = 0"},
      {"INSERT", "insert into %1 (%2) select NULL where 1 = 0"},
      {"UPDATE", "update %1 set %2 = NULL where 1 = 0"},
      {"DELETE", "delete from %1 where 1 = 0"},
  };
  const QString counts =
      "select (select count(*) from licenses), (select count(*) from licCategories), (select count(*) from "
      "licworkersContacts), (select count(*) from LicLogs), (select count(*) from LicNotices), (select max(lastChange) "
      "from licenses)";
  const Outcome before = quorixdb({"--data-dir", dataDir(), "--database", "QuorixDemo", "--query", counts});

  QStringList allowed;
  int refused = 0;
  for (const QString& table : dbtest::registerTables()) {
    for (const auto& action : actions) {
      const QString permission = QString::fromLatin1(action.permission);
      const QString sql = QString::fromLatin1(action.statement).arg(table, column.value(table));
      if (server.allows(user, permission, table)) {
        allowed << sql;
        continue;
      }
      SCOPED_TRACE(sql.toStdString());
      ++refused;
      const Outcome r = query(user, kDemoPassword.toUtf8() + "\n", sql);
      EXPECT_NE(r.exitCode, 0) << show(r);
      EXPECT_EQ(r.err.trimmed(),
                QStringLiteral("quorixdb: The %1 permission was denied on the object '%2', database 'QuorixDemo', "
                               "schema 'dbo'.")
                    .arg(permission, table))
          << show(r);
    }
  }
  // Everything else in one run: it stops at the first refusal.
  const Outcome r = query(user, kDemoPassword.toUtf8() + "\n", allowed.join(";\n"));
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_TRUE(allowed.size() >= 5 && refused >= 5) << allowed.size() << " allowed, " << refused << " refused";
  EXPECT_EQ(quorixdb({"--data-dir", dataDir(), "--database", "QuorixDemo", "--query", counts}).out, before.out);
}

INSTANTIATE_TEST_SUITE_P(DemoLogins, QuorixdbRights,
                         ::testing::Values("demo_admin", "demo_head", "demo_resp", "demo_observer"),
                         [](const ::testing::TestParamInfo<const char*>& login) { return std::string(login.param); });

// The triggers of licenses write the change log for a user whom the log is
// closed to.
TEST_F(Quorixdb, TriggersLogAChangeByAUserWhoMayNotWriteTheLog) {
  const QString logged = "select count(*) as n from LicLogs where UserName = 'demo_resp' and TableName = 'licenses'";
  auto count = [&] {
    return quorixdb({"--data-dir", dataDir(), "--database", "QuorixDemo", "--query", logged}).out.section('\n', 1, 1);
  };
  const QString before = count();
  const Outcome r = query("demo_resp", kDemoPassword.toUtf8() + "\n",
                          "update licenses set notes = 'checked by demo_resp' where id = 1");
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_EQ(count().toInt(), before.toInt() + 1);
  const Outcome direct = query("demo_resp", kDemoPassword.toUtf8() + "\n",
                               "insert into LicLogs (ActionType, TableName) values ('UPDATE', 'licenses')");
  EXPECT_TRUE(direct.err.contains("The INSERT permission was denied on the object 'LicLogs'")) << show(direct);
}

TEST(QuorixdbScript, AnErrorNamesTheBatchAndStopsTheScript) {
  TempDir dir;
  const QString script = dir.file("broken.sql");
  testsupport::writeFile(script,
                         "\xEF\xBB\xBF"
                         "CREATE DATABASE S;\r\n"              // 1
                         "GO\r\n"                              // 2
                         "USE S;\r\n"                          // 3
                         "create table t (x INT);\r\n"         // 4
                         "GO\r\n"                              // 5
                         "\r\n"                                // 6
                         "insert into nosuch values (1);\r\n"  // 7
                         "GO\r\n"                              // 8
                         "create table later (x INT);\r\n");   // 9
  const QString data = dir.file("data");
  const Outcome r = quorixdb({"--data-dir", data, "--script", script});
  EXPECT_NE(r.exitCode, 0) << show(r);
  EXPECT_TRUE(r.err.contains("batch 3")) << show(r);
  // The line is counted from the top of the file: the failing insert is only the second line of
  // its batch.
  EXPECT_TRUE(r.err.contains("line 7")) << show(r);
  EXPECT_TRUE(r.err.contains("nosuch")) << show(r);
  EXPECT_TRUE(r.err.contains("broken.sql")) << show(r);

  const Outcome check = quorixdb(
      {"--data-dir", data, "--database", "S", "--query", "select OBJECT_ID('t', 'U') is not null, OBJECT_ID('later')"});
  EXPECT_EQ(check.exitCode, 0) << show(check);
  // Section 1 is the row below the header. Table t exists, so the batches before the error keep
  // their effect, and the NULL shows that the batch after it did not run.
  EXPECT_EQ(check.out.section('\n', 1, 1), "1\tNULL") << show(check);
}

TEST(QuorixdbScript, UsageErrors) {
  TempDir dir;
  // No action, two actions at once, a stray argument and an unknown option: each is a usage error,
  // which has exit code 2 to itself here.
  for (const QStringList& args : {QStringList{}, QStringList{"--query", "select 1", "--script", "x.sql"},
                                  QStringList{"--query", "select 1", "extra"}, QStringList{"--bogus"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const Outcome r = quorixdb(QStringList{"--data-dir", dir.path()} + args);
    EXPECT_EQ(r.exitCode, 2) << show(r);
  }
  for (const QStringList& args : {QStringList{"--data-dir", dir.path()}, QStringList{"--create-login", "x"}}) {
    const Outcome r = quorixdb(QStringList{"--server", "."} + args + QStringList{"--query", "select 1"});
    EXPECT_EQ(r.exitCode, 2) << show(r);
  }
  const Outcome missing = quorixdb({"--data-dir", dir.path(), "--script", dir.file("none.sql")});
  // A script that cannot be found is not held to code 2, only to failing and naming the file.
  EXPECT_NE(missing.exitCode, 0) << show(missing);
  EXPECT_TRUE(missing.err.contains("none.sql")) << show(missing);
}

// --create-register makes the demo under another name, or an empty register
// whose one person is the account that made it, from the script beside the
// program; an existing database and a name that cannot be one are refused.
TEST(QuorixdbRegister, TheDemoOrAnEmptyRegisterUnderAName) {
  TempDir dir;
  const QString data = dir.file("data");
  auto count = [&](const QString& database, const QString& sql) {
    const Outcome r = quorixdb({"--data-dir", data, "--database", database, "--query", sql});
    EXPECT_EQ(r.exitCode, 0) << show(r);
    return r.out.section('\n', 1, 1);
  };
  const Outcome empty = quorixdb({"--data-dir", data, "--create-register", "Our Register", "--empty"});
  ASSERT_EQ(empty.exitCode, 0) << show(empty);
  EXPECT_TRUE(empty.out.contains("Created the empty register Our Register, with " + platform::osUserName() +
                                 " as its administrator."))
      << show(empty);
  for (const char* table : {"licenses", "licDeparts", "licCategories", "LicLogs"})
    EXPECT_EQ(count("Our Register", QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), "0") << table;
  EXPECT_EQ(count("Our Register", "SELECT login, RoleID FROM licworkersContacts"), platform::osUserName() + "\t1");
  EXPECT_EQ(count("Our Register", "SELECT COUNT(*) FROM licUserRoles"), "4");
  // No demo sign-in exists on an engine that only an empty register made.
  const Outcome demoLogin =
      quorixdb({"--data-dir", data, "--database", "Our Register", "--user", "demo_admin", "--query", "SELECT 1"},
               kDemoPassword.toUtf8() + "\n");
  EXPECT_NE(demoLogin.exitCode, 0) << show(demoLogin);

  const Outcome demo = quorixdb({"--data-dir", data, "--create-register", "Demo Copy"});
  ASSERT_EQ(demo.exitCode, 0) << show(demo);
  EXPECT_NE(count("Demo Copy", "SELECT COUNT(*) FROM licenses"), "0");

  struct Refused {
    QStringList args;
    int code;
    const char* message;
  };
  const Refused refused[] = {
      {{"--create-register", "Our Register"}, 1, "exists already"},
      {{"--create-register", "a/b", "--empty"}, 1, "cannot name a register"},
      {{"--create-register", " lead"}, 1, "cannot name a register"},
      {{"--empty", "--query", "select 1"}, 2, "--empty belongs to --create-register"},
      {{"--create-register", "x", "--database", "y"}, 2, "leave out --database"},
      {{"--register", "empty", "--query", "select 1"}, 2, "belong to --first-start"},
      {{"--first-start", "--register", "full"}, 2, "must be demo or empty"},
      {{"--first-start", "--language", "xx"}, 1, "unknown language 'xx'"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.args.join(' ').toStdString());
    const Outcome o = quorixdb(QStringList{"--data-dir", data} + r.args);
    EXPECT_EQ(o.exitCode, r.code) << show(o);
    EXPECT_TRUE(o.err.contains(r.message)) << show(o);
  }
  const Outcome server = quorixdb({"--server", ".", "--first-start"});
  EXPECT_EQ(server.exitCode, 2) << show(server);
  EXPECT_EQ(count("Our Register", "SELECT COUNT(*) FROM licenses"), "0");
}

// --upgrade brings a register of the previous version (made by its script,
// tests/sql/fixtures) up to date once and says what it did; one who may not
// change the tables gets the engine's words and the register stays as it
// was. --first-start upgrades the register it would open.
TEST(QuorixdbRegister, UpgradeBringsAnEarlierRegisterUpToDate) {
  TempDir dir;
  const QString data = dir.file("data");
  const QString previous = testsupport::sourceDir() + "/tests/sql/fixtures/embedded/CreateQuorixDemo.sql";
  ASSERT_EQ(quorixdb({"--data-dir", data, "--script", previous}).exitCode, 0);
  auto upgrade = [&](const QStringList& more = {}, const QByteArray& input = {}) {
    return quorixdb(QStringList{"--data-dir", data, "--database", "QuorixDemo", "--upgrade"} + more, input);
  };

  const Outcome refused = upgrade({"--user", "demo_admin"}, kDemoPassword.toUtf8() + "\n");
  EXPECT_EQ(refused.exitCode, 1) << show(refused);
  EXPECT_TRUE(refused.err.contains("only an administrator of the engine or server, or the database's owner"))
      << show(refused);
  EXPECT_TRUE(refused.err.contains("signed in as demo_admin")) << show(refused);
  // A database that holds no register is no register to upgrade.
  ASSERT_EQ(quorixdb({"--data-dir", data, "--database", "master", "--query", "CREATE DATABASE Bare"}).exitCode, 0);
  const Outcome bare = quorixdb({"--data-dir", data, "--database", "Bare", "--upgrade"});
  EXPECT_EQ(bare.exitCode, 1) << show(bare);
  EXPECT_TRUE(bare.err.contains("Bare holds no register")) << show(bare);

  const Outcome first = upgrade();
  EXPECT_EQ(first.exitCode, 0) << show(first);
  EXPECT_TRUE(first.out.contains("QuorixDemo: upgraded: 10 columns, 2 tables, triggers; ")) << show(first);
  const Outcome again = upgrade();
  EXPECT_EQ(again.exitCode, 0) << show(again);
  EXPECT_EQ(again.out.trimmed(), "QuorixDemo: already up to date") << show(again);
  const Outcome read = quorixdb({"--data-dir", data, "--database", "QuorixDemo", "--query",
                                 "SELECT COUNT(*) FROM licenses WHERE cost IS NOT NULL AND currency IS NULL"});
  EXPECT_EQ(read.out.section('\n', 1, 1), "0") << show(read);

  // Without --database: the register the settings file opens, or a refusal.
  TempDir other;
  ASSERT_EQ(quorixdb({"--data-dir", other.path(), "--script", previous}).exitCode, 0);
  const Outcome unnamed = quorixdb({"--data-dir", other.path(), "--upgrade"});
  EXPECT_EQ(unnamed.exitCode, 2) << show(unnamed);
  EXPECT_TRUE(unnamed.err.contains("give --database")) << show(unnamed);
  const Outcome started = quorixdb({"--data-dir", other.path(), "--first-start"});
  EXPECT_EQ(started.exitCode, 0) << show(started);
  EXPECT_TRUE(started.out.contains("QuorixDemo: upgraded: 10 columns")) << show(started);
  const Outcome byTheSettings = quorixdb({"--data-dir", other.path(), "--upgrade"});
  EXPECT_EQ(byTheSettings.exitCode, 0) << show(byTheSettings);
  EXPECT_EQ(byTheSettings.out.trimmed(), "QuorixDemo: already up to date") << show(byTheSettings);
}

// --server goes through ODBC: here the SQLite driver, named in the settings
// file as a user would name the driver of their SQL Server.
TEST(QuorixdbServer, ScriptAndQueryThroughOdbc) {
  TempDir dir;
  // The client is a separate process, so the driver's name reaches it through the settings file
  // and not through anything set in this one.
  platform::writeIniString(platform::GetSettingsPath(true), "ODBC", "Driver", "SQLite3");
  const QString script = dir.file("make.sql");
  testsupport::writeFile(script, "create table t (x INT, s TEXT);\nGO\ninsert into t values (1, '\xD0\xAF');\nGO\n");
  const QString file = dir.file("server.db");
  const Outcome made = quorixdb({"--server", file, "--script", script});
  EXPECT_EQ(made.exitCode, 0) << show(made);
  // A second process reads the row, so the script run must have left its work committed in the
  // file. The two bytes are one Cyrillic letter in UTF-8 and have to come back unchanged.
  const Outcome r = quorixdb({"--server", file, "--query", "select x, s from t"});
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_EQ(r.out, QString::fromUtf8("x\ts\n1\t\xD0\xAF\n")) << show(r);
  // Removed so that the driver does not carry over to later runs. The checks above are EXPECT and
  // not ASSERT, so a failed one still lets the test get here.
  QFile::remove(platform::GetSettingsPath(false));
}

}  // namespace
