#pragma once
// The T-SQL server the tests of the label tsql run against: the one that
// QUORIX_TEST_TSQL_SERVER names ("host,port" or "host\instance"), signed in
// as QUORIX_TEST_TSQL_LOGIN with QUORIX_TEST_TSQL_PASSWORD, a login that may
// create databases and logins. Without the variable every such test is
// skipped with a line that says so.
//
// Each test gets a database of its own, made by the installer's deployment
// of sql/CreateQuorixDemo.sql under a unique name, and dropped at its end.
// The demo logins (demo_admin, demo_head, demo_resp, demo_observer) are the
// server's and are shared by all these databases.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "db/connection.h"

namespace tsqltest {

struct Server {
  QString name;
  QString login;
  QString password;
};

// The server of the variables; nullopt when QUORIX_TEST_TSQL_SERVER is unset.
const Server* server();

// The demo logins' password, as the script sets it.
inline constexpr QLatin1String kDemoPassword{"Quorix-demo-1"};

// A connection string of the client to `database` on the test server.
QString connectionString(const QString& database, const QString& login, const QString& password);

// Whether the server is Babelfish (SERVERPROPERTY('Babelfish')), for the
// parts a test leaves out there with a line saying so.
bool isBabelfish(db::Connection& connection);

// A test of the label: skipped (one line why) without a server; otherwise a
// fresh demo database `database_` made before the test and dropped after.
class TsqlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A connection to the test database as the login (the server's
  // administrator login when none is given).
  void open(db::Connection& c, const QString& login = {}, const QString& password = {}) const;
  // A connection to master as the administrator login.
  void openMaster(db::Connection& c) const;
  QString connectionStringFor(const QString& login, const QString& password = kDemoPassword) const {
    return connectionString(database_, login, password);
  }

  QString database_;
  // Logins made by the test (dropped after it): tests that make logins add
  // their names here.
  QStringList loginsMade_;
};

// A TsqlTest of the windows: message boxes are recorded, not shown
// (platform::MessageBox::shown()), and the language is the default again.
class TsqlWindowTest : public TsqlTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace tsqltest
