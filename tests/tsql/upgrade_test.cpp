// A register that the previous version made on the T-SQL server (its
// script, tests/sql/fixtures/CreateQuorixDemo.sql, deployed by the
// installer as that version did) brought up to date by the current one.

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include "db/error.h"
#include "db/script.h"
#include "installer/deploy.h"
#include "register/upgrade.h"
#include "testsupport.h"
#include "tsqlserver.h"

namespace {

QString currentScript() {
  return db::decodeScript(testsupport::readFile(testsupport::sourceDir() + "/sql/CreateQuorixDemo.sql"));
}

qint64 count(db::Connection& c, const QString& sql) { return c.query(sql).rows.value(0).value(0).toLongLong(); }

QString records(db::Connection& c) {
  QStringList rows;
  for (const QVariantList& row :
       c.query(QStringLiteral("SELECT id, name, DTexpire, cost, Qty, dtdelete FROM dbo.licenses ORDER BY id")).rows) {
    QStringList cells;
    for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    rows << cells.join(u'|');
  }
  return rows.join(u'\n');
}

// The fixture's test database, made by the previous version's script.
class Upgrade : public tsqltest::TsqlTest {
 protected:
  void SetUp() override {
    if (!tsqltest::server()) GTEST_SKIP() << "QUORIX_TEST_TSQL_SERVER is not set: no T-SQL server to test against";
    database_ = QStringLiteral("QuorixU_%1_%2_%3")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
                    .arg(QRandomGenerator::global()->bounded(10000));
    testsupport::TempDir target;
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + QStringLiteral("/tests/sql/fixtures/CreateQuorixDemo.sql"),
                            target.file(QStringLiteral("CreateQuorixDemo.sql"))));
    installer::DeployOptions options;
    options.login = installer::SqlLogin{tsqltest::server()->login, tsqltest::server()->password};
    options.database = database_;
    QString failure;
    for (int attempt = 1; attempt <= 5; ++attempt) {
      try {
        ASSERT_EQ(installer::DeployDatabase(tsqltest::server()->name, target.path(), QStringLiteral("en"), options),
                  installer::DeployResult::Created);
        open(c_);
        return;
      } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        QThread::msleep(200 * attempt + QRandomGenerator::global()->bounded(300));
      }
    }
    database_.clear();
    FAIL() << "the previous script did not deploy: " << failure.toStdString();
  }
  void TearDown() override {
    c_.close();
    TsqlTest::TearDown();
  }
  db::Connection c_;
};

TEST_F(Upgrade, AnOldRegisterIsBroughtUpToDateOnceAndLogsChangesOfTheNewColumns) {
  const QString before = records(c_);
  const qint64 logRows = count(c_, QStringLiteral("SELECT COUNT(*) FROM dbo.LicLogs"));
  ASSERT_TRUE(registry::registerNeedsUpgrade(c_));
  ASSERT_TRUE(registry::mayUpgradeRegister(c_));

  const registry::UpgradeReport done = registry::upgradeRegister(c_, currentScript());
  EXPECT_EQ(done.summary(), QStringLiteral("upgraded: 10 columns, 2 tables, triggers"));
  EXPECT_FALSE(registry::registerNeedsUpgrade(c_));
  EXPECT_FALSE(registry::plannedUpgrade(c_, currentScript()).changed());
  EXPECT_EQ(records(c_), before);
  EXPECT_GT(done.currencyFilled, 0);
  EXPECT_EQ(count(c_,
                  "SELECT COUNT(*) FROM dbo.licenses WHERE cost IS NOT NULL AND (currency IS NULL OR currency <> "
                  "'RUB')"),
            0);
  EXPECT_EQ(count(c_, "SELECT COUNT(*) FROM dbo.licenses WHERE autoRenew IS NULL OR autoRenew <> 0"), 0);
  EXPECT_EQ(count(c_,
                  "SELECT COUNT(*) FROM dbo.LicSettings WHERE (Name = 'DefaultCurrency' AND Value = 'RUB') OR "
                  "(Name = 'EscalationDays' AND Value = '7')"),
            2);
  EXPECT_EQ(count(c_, QStringLiteral("SELECT COUNT(*) FROM dbo.LicLogs")), logRows) << "the upgrade logs nothing";
  EXPECT_FALSE(registry::upgradeRegister(c_, currentScript()).changed());

  // A responsible person's change of a new column is logged through the
  // remade trigger, a closed term by its own; an observer reads the terms.
  db::Connection resp;
  open(resp, QStringLiteral("demo_resp"), tsqltest::kDemoPassword);
  const int id = resp.query(QStringLiteral("SELECT MIN(l.id) FROM dbo.licenses l JOIN dbo.licworkersContacts w ON "
                                           "w.workerID = l.responsible WHERE w.login = 'demo_resp'"))
                     .rows.value(0)
                     .value(0)
                     .toInt();
  ASSERT_GT(id, 0);
  const qint64 lastLog = count(c_, QStringLiteral("SELECT MAX(ID) FROM dbo.LicLogs"));
  resp.execute(QStringLiteral("UPDATE dbo.licenses SET noticeDays = 60 WHERE id = :id"), {{"id", id}});
  resp.execute(QStringLiteral("INSERT INTO dbo.LicTerms (RecordID, cost, currency, Renewal) VALUES (:id, 10, 'RUB', "
                              "'manual')"),
               {{"id", id}});
  const db::Result log = c_.query(
      QStringLiteral("SELECT ActionType, NewValues FROM dbo.LicLogs WHERE RecordID = :id AND ID > :last ORDER BY ID"),
      {{"id", id}, {"last", lastLog}});
  ASSERT_EQ(log.rows.size(), 2);
  EXPECT_EQ(log.rows[0][0].toString(), "UPDATE");
  EXPECT_EQ(log.rows[0][1].toString(), R"({"noticeDays":60})");
  EXPECT_EQ(log.rows[1][0].toString(), "RENEW");
  db::Connection observer;
  open(observer, QStringLiteral("demo_observer"), tsqltest::kDemoPassword);
  EXPECT_EQ(count(observer, QStringLiteral("SELECT COUNT(*) FROM dbo.LicTerms")), 1);
}

// The register's administrator, who is no owner of the database, may not
// change its tables; and a step that fails late (the last trigger) undoes
// every table and column made before it.
TEST_F(Upgrade, WhoMayNotOrAFailedStepLeavesTheRegisterAsItWas) {
  db::Connection admin;
  open(admin, QStringLiteral("demo_admin"), tsqltest::kDemoPassword);
  EXPECT_FALSE(registry::mayUpgradeRegister(admin));
  EXPECT_THROW(registry::upgradeRegister(admin, currentScript()), db::Error);
  EXPECT_TRUE(registry::registerNeedsUpgrade(c_));

  const QString broken = currentScript() + QStringLiteral(
                                               "\nCREATE TRIGGER dbo.TR_broken ON dbo.nowhere AFTER INSERT AS "
                                               "BEGIN SET NOCOUNT ON; END;\nGO\n");
  EXPECT_THROW(registry::upgradeRegister(c_, broken), db::Error);
  EXPECT_TRUE(registry::registerNeedsUpgrade(c_));
  EXPECT_EQ(registry::plannedUpgrade(c_, currentScript()).summary(),
            QStringLiteral("upgraded: 10 columns, 2 tables, triggers"));
  EXPECT_EQ(count(c_, "SELECT CASE WHEN OBJECT_ID(N'dbo.LicTerms', N'U') IS NULL THEN 0 ELSE 1 END"), 0);
  EXPECT_TRUE(registry::upgradeRegister(c_, currentScript()).changed());
}

}  // namespace
