// The installer and quorixdb on a T-SQL server, signed in with a SQL login:
// the demo script deployed by DeployDatabase (the fixture's database) and by
// quorixdb --script, a second deployment that keeps the database, a failing
// batch that leaves no half-made database, a refused sign-in that names the
// server and the login, and the whole unattended installation.

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>

#include "../installer/zipfixture.h"
#include "db/error.h"
#include "installer/commandline.h"
#include "installer/deploy.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/sqlserver.h"
#include "register/statements.h"
#include "testsupport.h"
#include "tsqlserver.h"

namespace {

using ::testing::HasSubstr;
using tsqltest::server;

QByteArray demoScript() { return testsupport::readFile(testsupport::sourceDir() + "/sql/CreateQuorixDemo.sql"); }

// The demo script for a database of another name: the script's own name is
// fixed, so every whole word QuorixDemo becomes that name.
QByteArray scriptFor(const QString& database, QByteArray script = demoScript()) {
  return QString::fromUtf8(script).replace(QRegularExpression(QStringLiteral("\\bQuorixDemo\\b")), database).toUtf8();
}

class Installer : public tsqltest::TsqlTest {
 protected:
  void TearDown() override {
    for (const QString& name : databasesMade_) dropDatabase(name);
    TsqlTest::TearDown();
  }

  // A database name of this test's own, dropped after it whatever became of
  // it.
  QString newDatabase() {
    const QString name = QStringLiteral("QuorixI_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
                             .arg(QRandomGenerator::global()->bounded(10000));
    databasesMade_ << name;
    return name;
  }

  void dropDatabase(const QString& name) const {
    try {
      db::Connection c;
      openMaster(c);
      if (!tsqltest::isBabelfish(c))
        c.execute(
            QStringLiteral("IF DB_ID(N'%1') IS NOT NULL ALTER DATABASE [%1] SET SINGLE_USER WITH ROLLBACK IMMEDIATE")
                .arg(name));
      c.execute(QStringLiteral("DROP DATABASE IF EXISTS [%1]").arg(name));
    } catch (const db::Error& e) {
      ADD_FAILURE() << "the database " << name.toStdString() << " was not dropped: " << e.message().toStdString();
    }
  }

  bool exists(const QString& name) const {
    db::Connection c;
    openMaster(c);
    return !c.query(QStringLiteral("SELECT DB_ID(:name) AS id"), {{QStringLiteral("name"), name}})
                .value(0, QStringLiteral("id"))
                .isNull();
  }

  // The options the fixture deployed with, for another database.
  installer::DeployOptions options(const QString& database) const {
    installer::DeployOptions o;
    o.login = installer::SqlLogin{server()->login, server()->password};
    o.database = database;
    return o;
  }

  // demo_head's role and department in the database, and the records it
  // reads there.
  void expectHeadSignsIn(const QString& database) const {
    db::Connection c;
    c.open(tsqltest::connectionString(database, QStringLiteral("demo_head"), tsqltest::kDemoPassword));
    const db::Result role = c.query(registry::qRole().text(c.dialect()));
    ASSERT_EQ(role.rows.size(), 1);
    EXPECT_EQ(role.value(0, QStringLiteral("RoleID")).toInt(), 2);
    EXPECT_GT(c.query(QStringLiteral("SELECT COUNT(*) AS n FROM licenses")).value(0, QStringLiteral("n")).toInt(), 0);
  }

  QStringList databasesMade_;
  testsupport::TempDir target_;
};

TEST_F(Installer, ASecondDeploymentKeepsTheDatabaseAndItsData) {
  const QString category = QString::fromUtf8("Оставлена");
  {
    db::Connection c;
    open(c);
    c.execute(QStringLiteral("INSERT INTO licCategories (catID, catName) VALUES (999, :name)"),
              {{QStringLiteral("name"), category}});
  }
  testsupport::writeFile(target_.file("CreateQuorixDemo.sql"), demoScript());
  EXPECT_EQ(installer::DeployDatabase(server()->name, target_.path(), "en", options(database_)),
            installer::DeployResult::Skipped);
  db::Connection c;
  open(c);
  EXPECT_EQ(c.query(QStringLiteral("SELECT catName FROM licCategories WHERE catID = 999")).rows.value(0).value(0),
            category);
  expectHeadSignsIn(database_);
}

TEST_F(Installer, AFailingBatchDropsTheDatabaseItBegan) {
  QByteArray broken = demoScript();
  const QByteArray before = "-- Departments.\n";
  ASSERT_TRUE(broken.contains(before));
  broken.replace(before, "GO\nSELECT nothing FROM no_such_table;\nGO\n" + before);
  testsupport::writeFile(target_.file("CreateQuorixDemo.sql"), broken);
  const int line = int(broken.left(broken.indexOf("SELECT nothing")).count('\n')) + 1;
  const QString database = newDatabase();
  try {
    installer::DeployDatabase(server()->name, target_.path(), "en", options(database));
    ADD_FAILURE() << "no error";
  } catch (const installer::InstallError& e) {
    EXPECT_THAT(e.what(), HasSubstr(QStringLiteral("(line %1)").arg(line).toStdString()));
    EXPECT_THAT(e.what(), HasSubstr("no_such_table"));
    EXPECT_THAT(e.what(), ::testing::Not(HasSubstr("could not be removed")));
  }
  EXPECT_FALSE(exists(database));

  // The script mended, the next installation makes it.
  testsupport::writeFile(target_.file("CreateQuorixDemo.sql"), demoScript());
  EXPECT_EQ(installer::DeployDatabase(server()->name, target_.path(), "en", options(database)),
            installer::DeployResult::Created);
  expectHeadSignsIn(database);
}

TEST_F(Installer, ARefusedSignInNamesTheServerAndTheLogin) {
  testsupport::writeFile(target_.file("CreateQuorixDemo.sql"), demoScript());
  const QString database = newDatabase();
  installer::DeployOptions wrong = options(database);
  wrong.login->password = QStringLiteral("Not-the-password-3");
  for (const char* code : {"en", "de"}) {
    SCOPED_TRACE(code);
    try {
      installer::DeployDatabase(server()->name, target_.path(), code, wrong);
      ADD_FAILURE() << "no error";
    } catch (const installer::InstallError& e) {
      const QString start = installer::messageText("ConnectFail", code)
                                .section(QStringLiteral("%3"), 0, 0)
                                .arg(server()->name, installer::authenticationShown(wrong.login, code));
      EXPECT_TRUE(e.message().startsWith(start)) << e.what();
      EXPECT_THAT(e.what(), HasSubstr(server()->login.toStdString()));
      EXPECT_FALSE(e.message().contains(wrong.login->password)) << e.what();
    }
  }
  EXPECT_FALSE(exists(database));
}

TEST_F(Installer, QuorixdbRunsTheScriptAsASqlLogin) {
  const QString database = newDatabase();
  const QString script = target_.file("demo.sql");
  testsupport::writeFile(script, scriptFor(database));
  const QString quorixdb = QDir(testsupport::binDir()).filePath(QStringLiteral("quorixdb"));
  const QStringList arguments = {"--server", server()->name, "--user", server()->login, "--script", script};
  const QByteArray password = server()->password.toUtf8() + "\n";

  testsupport::Outcome r = testsupport::runProgram(quorixdb, arguments, password);
  ASSERT_EQ(r.exitCode, 0) << testsupport::show(r);
  expectHeadSignsIn(database);

  // Again: the script refuses the existing database at its first batch and
  // touches nothing.
  {
    db::Connection c;
    c.open(tsqltest::connectionString(database, server()->login, server()->password));
    c.execute(QStringLiteral("INSERT INTO licCategories (catID, catName) VALUES (999, N'kept')"));
  }
  r = testsupport::runProgram(quorixdb, arguments, password);
  EXPECT_EQ(r.exitCode, 1) << testsupport::show(r);
  EXPECT_THAT(r.err.toStdString(), HasSubstr("batch 1 (line 1)"));
  EXPECT_THAT(r.err.toStdString(), HasSubstr("already exists"));
  db::Connection c;
  c.open(tsqltest::connectionString(database, server()->login, server()->password));
  EXPECT_EQ(c.query(QStringLiteral("SELECT catName FROM licCategories WHERE catID = 999")).rows.value(0).value(0),
            QStringLiteral("kept"));

  // A wrong password: where and as whom, and not the password.
  r = testsupport::runProgram(quorixdb, arguments, "Not-the-password-3\n");
  EXPECT_EQ(r.exitCode, 1) << testsupport::show(r);
  EXPECT_THAT(r.err.toStdString(), HasSubstr(QStringLiteral("cannot connect to the SQL Server '%1' (database master) "
                                                            "with SQL login %2: ")
                                                 .arg(server()->name, server()->login)
                                                 .toStdString()));
  EXPECT_FALSE(r.err.contains("Not-the-password-3"));
}

// An empty register on the server, made by the installer and by quorixdb
// --create-register: the schema and the roles, the login that made it as its
// one administrator without a department, and nothing of the demo's own.
TEST_F(Installer, AnEmptyRegisterByTheInstallerAndByQuorixdb) {
  auto expectEmpty = [&](const QString& database) {
    db::Connection c;
    c.open(tsqltest::connectionString(database, server()->login, server()->password));
    for (const char* table : {"licenses", "licDeparts", "licCategories", "LicLogs"})
      EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(QLatin1String(table))).value(0, "n").toInt(),
                0)
          << table;
    EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) AS n FROM licUserRoles")).value(0, "n").toInt(), 4);
    const db::Result persons = c.query(QStringLiteral("SELECT login, RoleID, DeptID FROM licworkersContacts"));
    ASSERT_EQ(persons.rows.size(), 1);
    EXPECT_EQ(persons.rows[0][0].toString().toLower(), c.login().toLower());
    EXPECT_EQ(persons.rows[0][1].toInt(), 1);
    EXPECT_TRUE(persons.rows[0][2].isNull());
    EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) AS n FROM sys.database_principals WHERE name LIKE 'demo[_]%'"))
                  .value(0, "n")
                  .toInt(),
              0);
    // The register's administrator reads it as the client does.
    const db::Result role = c.query(registry::qRole().text(c.dialect()));
    ASSERT_EQ(role.rows.size(), 1);
    EXPECT_EQ(role.value(0, QStringLiteral("RoleID")).toInt(), 1);
  };

  const QString byInstaller = newDatabase();
  testsupport::writeFile(target_.file("CreateQuorixDemo.sql"), demoScript());
  installer::DeployOptions o = options(byInstaller);
  o.content = db::RegisterContent::Empty;
  EXPECT_EQ(installer::DeployDatabase(server()->name, target_.path(), "en", o), installer::DeployResult::Created);
  expectEmpty(byInstaller);

  const QString byQuorixdb = newDatabase();
  const testsupport::Outcome r = testsupport::runProgram(
      QDir(testsupport::binDir()).filePath(QStringLiteral("quorixdb")),
      {"--server", server()->name, "--user", server()->login, "--create-register", byQuorixdb, "--empty"},
      server()->password.toUtf8() + "\n");
  ASSERT_EQ(r.exitCode, 0) << testsupport::show(r);
  EXPECT_THAT(r.out.toStdString(), HasSubstr("Created the empty register " + byQuorixdb.toStdString()));
  expectEmpty(byQuorixdb);

  // Babelfish makes PostgreSQL names of a database's: a name that would
  // not survive that is refused before anything is made.
  db::Connection master;
  openMaster(master);
  if (tsqltest::isBabelfish(master)) {
    for (const QString& name : {byQuorixdb + QStringLiteral("]x"), byQuorixdb + QString::fromUtf8("_Отдел"),
                                byQuorixdb + QString(40, u'a')}) {
      SCOPED_TRACE(name.toStdString());
      const testsupport::Outcome refused = testsupport::runProgram(
          QDir(testsupport::binDir()).filePath(QStringLiteral("quorixdb")),
          {"--server", server()->name, "--user", server()->login, "--create-register", name, "--empty"},
          server()->password.toUtf8() + "\n");
      EXPECT_EQ(refused.exitCode, 1) << testsupport::show(refused);
      EXPECT_THAT(refused.err.toStdString(), HasSubstr("cannot name a register on this server"));
      EXPECT_FALSE(exists(name));
    }
  }
}

// The server the installer finds on a Linux computer with the server's unit
// installed: the default instance on this computer, ".".
struct LinuxServer : installer::SqlProbes {
  std::optional<QStringList> registryInstanceNames() override { return std::nullopt; }
  bool serviceExists(const QString&) override { return false; }
  bool linuxServerInstalled() override { return true; }
  bool embeddedEngineFallback() override { return true; }
};

// The text a run printed on a stream it was given.
QString readBack(std::FILE* stream) {
  std::rewind(stream);
  QByteArray bytes;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) bytes.append(buffer, qsizetype(n));
  return QString::fromUtf8(bytes);
}

// --unattended --sql-login from the archive to the client's settings, the
// server found as the installer finds a SQL Server for Linux. That server is
// "." (port 1433 of this computer), so the test runs only when the test
// server is there.
TEST_F(Installer, UnattendedInstallationWithASqlLogin) {
  static const QRegularExpression local(QStringLiteral("^(tcp:)?(\\.|\\(local\\)|localhost|127\\.0\\.0\\.1)(,1433)?$"),
                                        QRegularExpression::CaseInsensitiveOption);
  if (!local.match(server()->name.trimmed()).hasMatch())
    GTEST_SKIP() << "the test server " << server()->name.toStdString()
                 << " is not this computer's port 1433, where the installer looks for a SQL Server for Linux";

  const testsupport::TempDir archiveDir, installDir;
  const QString archive = archiveDir.file("quorix.zip");
  const QString client = QFileInfo(installer::exePath(QStringLiteral("/x"))).fileName();
  zipfixture::writeZip(
      archive,
      {{"CreateQuorixDemo.sql", demoScript()},
       {"embedded/CreateQuorixDemo.sql",
        testsupport::readFile(testsupport::sourceDir() + "/sql/embedded/CreateQuorixDemo.sql")},
       {client.toStdString(), "#!/bin/sh\necho 'Quorix Desk 2.2.0.0'\n", ZIP_CM_STORE, zipfixture::kRegular | 0755}});
  installer::InstallEnvironment environment;
  environment.archive = archive;
  environment.probes = [] { return std::make_unique<LinuxServer>(); };
  environment.database = newDatabase();
  installer::InstallOptions o;
  o.target = installDir.file("Quorix Desk");
  o.languageCode = QStringLiteral("en");
  o.shortcuts = {false, false};
  o.runAfterInstall = false;
  o.sqlLogin = installer::SqlLogin{server()->login, server()->password};

  auto run = [&](QString& out, QString& err) {
    std::FILE* outFile = std::tmpfile();
    std::FILE* errFile = std::tmpfile();
    const int code = installer::runUnattended(o, outFile, errFile, environment);
    out = readBack(outFile);
    err = readBack(errFile);
    std::fclose(outFile);
    std::fclose(errFile);
    return code;
  };
  auto en = [](const char* key) { return installer::messageText(QString::fromLatin1(key), QStringLiteral("en")); };
  QString out, err;
  ASSERT_EQ(run(out, err), installer::ExitSuccess) << out.toStdString() << err.toStdString();
  EXPECT_THAT(out.toStdString(), HasSubstr((en("SqlFound") + ".\n").toStdString()));
  EXPECT_FALSE(out.contains(en("SqlLoginUnused")));
  EXPECT_FALSE(out.contains(server()->password) || err.contains(server()->password));
  expectHeadSignsIn(environment.database);

  // The client opens with the login and its database; the password is typed
  // at the first sign-in.
  const QByteArray settings = testsupport::readFile(o.target + QStringLiteral("/quorix.ini"));
  EXPECT_EQ(settings, QStringLiteral("[LOGIN]\r\nServer=.\r\nDatabase=%1\r\nUser=%2\r\nPassword=\r\nWindowsAuth=0\r\n"
                                     "[LANGUAGE]\r\ncode=en\r\n")
                          .arg(environment.database, server()->login)
                          .toUtf8());

  // Installed again: the database stays.
  ASSERT_EQ(run(out, err), installer::ExitSuccess) << out.toStdString() << err.toStdString();
  EXPECT_THAT(out.toStdString(), HasSubstr(en("DeploySkipped").toStdString()));
}

}  // namespace
