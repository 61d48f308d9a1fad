// The demo database deployed by the installer on the embedded engine, into
// a data folder of each test's own: the script edition of the engine taken
// from the installation folder, a second installation that keeps the
// database, and a failing batch that leaves the earlier batches done and no
// half-made database behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/error.h"
#include "installer/deploy.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "platform/system.h"
#include "scopedenv.h"
#include "testsupport.h"

namespace {

using installer::DeployDatabase;
using installer::DeployResult;
using installer::InstallError;
using ::testing::HasSubstr;

const QString kEmbedded = QStringLiteral("(embedded)");

QByteArray script(const char* edition) { return testsupport::readFile(testsupport::sourceDir() + "/sql/" + edition); }

// An installation folder holding both editions of the script as the archive
// brings them, and the engine's data folder ($XDG_DATA_HOME/QuorixDesk).
class DeployTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("XDG_DATA_HOME", QFile::encodeName(dataHome_.path()));
    putScripts(script("embedded/CreateQuorixDemo.sql"));
  }

  void putScripts(const QByteArray& embedded) {
    testsupport::writeFile(target_.file("CreateQuorixDemo.sql"), script("CreateQuorixDemo.sql"));
    testsupport::writeFile(target_.file("embedded/CreateQuorixDemo.sql"), embedded);
  }

  QString dataDir() const { return QDir(dataHome_.path()).filePath(QStringLiteral("QuorixDesk")); }

  // The operating-system account's connection, or a SQL login's, to a
  // database of the data folder.
  void open(db::Connection& c, const QString& database, const QString& login = {}) const {
    db::ConnectionString cs;
    cs.set("Data Source", kEmbedded);
    cs.set("Initial Catalog", database);
    cs.set("Data Directory", dataDir());
    if (login.isEmpty()) {
      cs.set("Integrated Security", "SSPI");
    } else {
      cs.set("User ID", login);
      cs.set("Password", "Quorix-demo-1");
    }
    c.open(cs.toString());
  }

  bool demoExists() const {
    db::Connection c;
    try {
      open(c, QStringLiteral("QuorixDemo"));
      return true;
    } catch (const db::Error& e) {
      EXPECT_EQ(e.kind(), db::Error::Kind::DatabaseMissing) << e.what();
      return false;
    }
  }

  ScopedEnv env_;
  testsupport::TempDir dataHome_, target_;
};

TEST_F(DeployTest, CreatesTheRegisterThenASecondInstallationKeepsIt) {
  EXPECT_EQ(DeployDatabase(kEmbedded, target_.path(), "en"), DeployResult::Created);
  {
    db::Connection c;
    open(c, QStringLiteral("QuorixDemo"));
    for (const char* table :
         {"licenses", "licCategories", "licworkersContacts", "licDeparts", "licUserRoles", "LicLogs"}) {
      SCOPED_TRACE(table);
      EXPECT_NO_THROW(c.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))));
    }
    EXPECT_GT(c.query("SELECT COUNT(*) FROM licenses").rows[0][0].toInt(), 0);
    // The account that ran the installer is the register's administrator.
    EXPECT_EQ(
        c.query("SELECT RoleID FROM licworkersContacts WHERE login = SUSER_NAME()").rows.value(0).value(0).toInt(), 1);
    c.execute("INSERT INTO licCategories (catID, catName) VALUES (999, 'kept')");
  }

  EXPECT_EQ(DeployDatabase(kEmbedded, target_.path(), "en"), DeployResult::Skipped);
  db::Connection c;
  open(c, QStringLiteral("QuorixDemo"));
  EXPECT_EQ(c.query("SELECT catName FROM licCategories WHERE catID = 999").rows.value(0).value(0).toString(), "kept");
}

TEST_F(DeployTest, AFailingBatchIsNamedAndTheDatabaseOfThisRunDropped) {
  const QByteArray intact = script("embedded/CreateQuorixDemo.sql");
  const QByteArray broken = "SELECT x FROM no_such_table;";
  struct Case {
    const char* what;
    QByteArray script;
    int batch;
  };
  QByteArray inTheMiddle = intact;
  inTheMiddle.replace("USE QuorixDemo;\nGO\n", "USE QuorixDemo;\nGO\n" + broken + "\nGO\n");
  ASSERT_NE(inTheMiddle, intact);
  const Case cases[] = {
      {"after the database and the logins", inTheMiddle, 4},
      // The last batch, without a GO after it, runs all the same.
      {"the last batch", intact + "\n" + broken + "\n", int(intact.count("\nGO\n")) + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putScripts(c.script);
    const int line = int(c.script.left(c.script.indexOf(broken)).count('\n')) + 1;
    try {
      DeployDatabase(kEmbedded, target_.path(), "en");
      ADD_FAILURE() << "no error";
    } catch (const InstallError& e) {
      EXPECT_THAT(e.message().toStdString(),
                  HasSubstr(QStringLiteral("batch %1 (line %2)").arg(c.batch).arg(line).toStdString()));
      EXPECT_THAT(e.what(), HasSubstr("no such table: no_such_table"));
    }
    EXPECT_FALSE(demoExists());
    // The batches before the failing one stay done: the demo logins sign in.
    db::Connection login;
    EXPECT_NO_THROW(open(login, QStringLiteral("master"), QStringLiteral("demo_head")));
  }

  // With the script mended, the next installation makes the database.
  putScripts(intact);
  EXPECT_EQ(DeployDatabase(kEmbedded, target_.path(), "en"), DeployResult::Created);
  EXPECT_TRUE(demoExists());
}

TEST_F(DeployTest, NoScriptOrNoServerStopsBeforeAnyBatch) {
  // No script in the installation folder nor beside the installer: the
  // message of the chosen language, and the server is not asked.
  const testsupport::TempDir empty, installer;
  platform::setProgramDir(installer.path());
  const auto restore = qScopeGuard([] { platform::setProgramDir({}); });
  ASSERT_FALSE(QFileInfo::exists(installer::scriptPath(empty.path(), db::Dialect::Embedded)));
  try {
    DeployDatabase(kEmbedded, empty.path(), "de");
    ADD_FAILURE() << "no error";
  } catch (const InstallError& e) {
    EXPECT_EQ(e.message(), installer::messageText("MissingScript", "de"));
  }
  EXPECT_FALSE(QFileInfo::exists(dataDir()));

  // A data folder that cannot be made: the engine's words, with the server.
  testsupport::writeFile(dataDir(), "a file where the data folder belongs");
  try {
    DeployDatabase(kEmbedded, target_.path(), "en");
    ADD_FAILURE() << "no error";
  } catch (const InstallError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Cannot connect to the database server '(embedded)': "));
  }
}

}  // namespace
