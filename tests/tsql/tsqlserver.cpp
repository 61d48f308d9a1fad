#include "tsqlserver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include "db/connectionstring.h"
#include "db/error.h"
#include "db/sqldialect.h"
#include "installer/deploy.h"
#include "installer/files.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "testsupport.h"

namespace tsqltest {

const Server* server() {
  static const std::optional<Server> s = []() -> std::optional<Server> {
    const QString name = qEnvironmentVariable("QUORIX_TEST_TSQL_SERVER").trimmed();
    if (name.isEmpty()) return std::nullopt;
    return Server{name, qEnvironmentVariable("QUORIX_TEST_TSQL_LOGIN"),
                  qEnvironmentVariable("QUORIX_TEST_TSQL_PASSWORD")};
  }();
  return s ? &*s : nullptr;
}

QString connectionString(const QString& database, const QString& login, const QString& password) {
  db::ConnectionString cs;
  cs.set(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB"));
  cs.set(QStringLiteral("Data Source"), server()->name);
  cs.set(QStringLiteral("Initial Catalog"), database);
  cs.set(QStringLiteral("User ID"), login);
  cs.set(QStringLiteral("Password"), password);
  return cs.toString();
}

bool isBabelfish(db::Connection& connection) {
  const db::Result r = connection.query(QStringLiteral("SELECT CAST(SERVERPROPERTY('Babelfish') AS int) AS b"));
  return r.rows.size() == 1 && r.rows[0].value(0).toInt() == 1;
}

void TsqlTest::SetUp() {
  if (!server())
    GTEST_SKIP() << "QUORIX_TEST_TSQL_SERVER is not set: no T-SQL server to test against "
                    "(see README, \"Tests against a T-SQL server\")";
  // Unique across the test programs that ctest runs side by side, and across
  // runs on one server.
  database_ = QStringLiteral("QuorixT_%1_%2_%3")
                  .arg(QCoreApplication::applicationPid())
                  .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
                  .arg(QRandomGenerator::global()->bounded(10000));
  // The installer reads the script from the installation folder.
  testsupport::TempDir target;
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + QStringLiteral("/sql/CreateQuorixDemo.sql"),
                          target.file(QStringLiteral("CreateQuorixDemo.sql"))));
  installer::DeployOptions options;
  options.login = installer::SqlLogin{server()->login, server()->password};
  options.database = database_;
  // Babelfish refuses a CREATE DATABASE that meets another one ("tuple
  // concurrently updated"): ctest runs these tests one at a time, but a
  // client of the same server may not, and two first deployments may both
  // make the demo logins. The deployment removes what it began, so it is
  // tried again a few times.
  QString failure;
  for (int attempt = 1; attempt <= 5; ++attempt) {
    try {
      ASSERT_EQ(installer::DeployDatabase(server()->name, target.path(), QStringLiteral("en"), options),
                installer::DeployResult::Created);
      return;
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
      QThread::msleep(200 * attempt + QRandomGenerator::global()->bounded(300));
    }
  }
  database_.clear();
  FAIL() << "the demo script did not deploy: " << failure.toStdString();
}

void TsqlTest::TearDown() {
  if (!server() || database_.isEmpty()) return;
  try {
    db::Connection c;
    openMaster(c);
    if (!isBabelfish(c))
      c.execute(
          QStringLiteral("IF DB_ID(N'%1') IS NOT NULL ALTER DATABASE [%1] SET SINGLE_USER WITH ROLLBACK IMMEDIATE")
              .arg(database_));
    for (int attempt = 1;; ++attempt) {
      try {
        c.execute(QStringLiteral("DROP DATABASE IF EXISTS [%1]").arg(database_));
        break;
      } catch (const db::Error&) {
        if (attempt == 5) throw;
        QThread::msleep(200 * attempt);
      }
    }
    for (const QString& login : loginsMade_) c.execute(db::sqlDialect(c.dialect()).dropLogin(login));
  } catch (const db::Error& e) {
    ADD_FAILURE() << "the test database " << database_.toStdString()
                  << " was not dropped: " << e.message().toStdString();
  }
}

void TsqlTest::open(db::Connection& c, const QString& login, const QString& password) const {
  c.open(login.isEmpty() ? connectionString(database_, server()->login, server()->password)
                         : connectionString(database_, login, password));
}

void TsqlTest::openMaster(db::Connection& c) const {
  c.open(connectionString(QStringLiteral("master"), server()->login, server()->password));
}

void TsqlWindowTest::SetUp() {
  TsqlTest::SetUp();
  if (IsSkipped() || HasFatalFailure()) return;
  platform::MessageBox::setTestMode(true);
  platform::MessageBox::clearShown();
  lang::resetLanguage();
}

void TsqlWindowTest::TearDown() {
  platform::MessageBox::clearShown();
  TsqlTest::TearDown();
}

}  // namespace tsqltest
