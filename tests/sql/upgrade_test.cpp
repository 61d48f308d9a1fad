// A register of the embedded engine made by the previous version (the
// creation scripts under fixtures/, as that version shipped them) brought
// up to date from the current script: the tables and columns of a register
// made today, the records kept, the change log complete, nothing done
// twice, nothing half done.

#include <gtest/gtest.h>

#include <QMap>

#include "db/connection.h"
#include "db/error.h"
#include "db/registerscript.h"
#include "db/script.h"
#include "dbtest.h"
#include "register/upgrade.h"
#include "testsupport.h"

namespace {

using testsupport::TempDir;

const QString kName = QStringLiteral("Books");

QString script(const QString& path) { return db::decodeScript(testsupport::readFile(path)); }
QString currentScript() { return script(testsupport::sourceDir() + "/sql/embedded/CreateQuorixDemo.sql"); }
QString previousScript() {
  return script(testsupport::sourceDir() + "/tests/sql/fixtures/embedded/CreateQuorixDemo.sql");
}

// Each table of the register with its columns, in lower case and order.
QMap<QString, QStringList> schemaOf(db::Connection& c) {
  QMap<QString, QStringList> schema;
  const db::Result tables = c.query(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name NOT LIKE 'sys%'"));
  for (const QVariantList& row : tables.rows) {
    QStringList columns;
    for (const QString& col : c.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(row[0].toString())).columns)
      columns << col.toLower();
    schema.insert(row[0].toString().toLower(), columns);
  }
  return schema;
}

QStringList triggersOf(db::Connection& c) {
  QStringList names;
  for (const QVariantList& row :
       c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name")).rows)
    names << row[0].toString();
  return names;
}

QString records(db::Connection& c) {
  QStringList rows;
  for (const QVariantList& row :
       c.query(QStringLiteral("SELECT id, name, DTstart, DTexpire, cost, Qty, dtdelete FROM licenses ORDER BY id"))
           .rows) {
    QStringList cells;
    for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    rows << cells.join(u'|');
  }
  return rows.join(u'\n');
}

qint64 count(db::Connection& c, const QString& sql) { return c.query(sql).rows.value(0).value(0).toLongLong(); }

// A data folder with register kName made by `scriptText`, and a register of
// the current version beside it to compare with.
class Upgrade : public ::testing::TestWithParam<db::RegisterContent> {
 protected:
  void make(const QString& scriptText, const QString& name) {
    db::Connection master;
    master.open(dbtest::embedded(dir_.path(), QStringLiteral("master")));
    db::createRegister(master, db::registerScript(scriptText, name, GetParam()), name);
  }
  void openOld() {
    make(previousScript(), kName);
    c_.open(dbtest::embedded(dir_.path(), kName));
  }
  TempDir dir_;
  db::Connection c_;
};

TEST_P(Upgrade, AnOldRegisterGetsTodaysTablesColumnsAndTriggersAndKeepsItsRecords) {
  openOld();
  const QString before = records(c_);
  const qint64 logRows = count(c_, QStringLiteral("SELECT COUNT(*) FROM LicLogs"));
  ASSERT_TRUE(registry::registerNeedsUpgrade(c_));
  ASSERT_TRUE(registry::mayUpgradeRegister(c_));

  const registry::UpgradeReport planned = registry::plannedUpgrade(c_, currentScript());
  EXPECT_EQ(planned.tables, QStringList({"LicTerms", "LicSettings"}));
  EXPECT_EQ(planned.columns.size(), 10) << planned.columns.join(u' ').toStdString();
  EXPECT_TRUE(planned.columns.contains("licworkersContacts.DigestDay"));
  EXPECT_TRUE(registry::registerNeedsUpgrade(c_)) << "planning changes nothing";

  const registry::UpgradeReport done = registry::upgradeRegister(c_, currentScript());
  EXPECT_EQ(done.summary(), QStringLiteral("upgraded: 10 columns, 2 tables, triggers"));
  EXPECT_FALSE(registry::registerNeedsUpgrade(c_));

  // The same tables, columns and triggers as a register made today.
  make(currentScript(), QStringLiteral("Today"));
  db::Connection today;
  today.open(dbtest::embedded(dir_.path(), QStringLiteral("Today")));
  EXPECT_EQ(schemaOf(c_), schemaOf(today));
  EXPECT_EQ(triggersOf(c_), triggersOf(today));
  EXPECT_EQ(c_.query("SELECT Name, Value FROM LicSettings ORDER BY Name").rows,
            today.query("SELECT Name, Value FROM LicSettings ORDER BY Name").rows);

  // The records as they were, every cost with the default currency, every
  // record not auto-renewing; the upgrade itself logged nothing.
  EXPECT_EQ(records(c_), before);
  EXPECT_EQ(done.currencyFilled, count(c_, "SELECT COUNT(*) FROM licenses WHERE cost IS NOT NULL"));
  EXPECT_EQ(count(c_, "SELECT COUNT(*) FROM licenses WHERE cost IS NOT NULL AND currency IS NOT 'RUB'"), 0);
  EXPECT_EQ(count(c_, "SELECT COUNT(*) FROM licenses WHERE autoRenew IS NOT 0"), 0);
  EXPECT_EQ(count(c_, QStringLiteral("SELECT COUNT(*) FROM LicLogs")), logRows);

  // A second run finds nothing to do.
  const registry::UpgradeReport again = registry::upgradeRegister(c_, currentScript());
  EXPECT_FALSE(again.changed());
  EXPECT_EQ(again.summary(), QStringLiteral("already up to date"));
  EXPECT_EQ(records(c_), before);
}

TEST_P(Upgrade, TheChangeLogCoversTheNewColumnsAndTheClosedTerms) {
  openOld();
  registry::upgradeRegister(c_, currentScript());
  const QVariant id =
      c_.insert(QStringLiteral("INSERT INTO licenses (name, DTexpire, cost) VALUES ('Atlas', "
                               "'2027-05-01', 100)"));
  c_.execute(QStringLiteral("UPDATE licenses SET noticeDays = 60, autoRenew = 1, renewMonths = 12 WHERE id = :id"),
             {{"id", id}});
  c_.execute(QStringLiteral("INSERT INTO LicTerms (RecordID, DTexpire, cost, currency, Renewal) VALUES (:id, "
                            "'2027-05-01', 100, 'RUB', 'auto')"),
             {{"id", id}});
  const db::Result log =
      c_.query(QStringLiteral("SELECT ActionType, OldValues, NewValues FROM LicLogs WHERE RecordID = :id ORDER BY ID"),
               {{"id", id}});
  ASSERT_EQ(log.rows.size(), 3);
  EXPECT_EQ(log.rows[1][0].toString(), "UPDATE");
  EXPECT_EQ(log.rows[1][2].toString(), R"({"noticeDays":60,"autoRenew":1,"renewMonths":12})");
  EXPECT_EQ(log.rows[2][0].toString(), "RENEW");
  EXPECT_TRUE(log.rows[2][1].toString().contains(R"("currency":"RUB")")) << log.rows[2][1].toString().toStdString();
}

TEST_P(Upgrade, AFailedStepLeavesTheRegisterAsItWas) {
  openOld();
  const QString before = records(c_);
  const QMap<QString, QStringList> schema = schemaOf(c_);
  const QStringList triggers = triggersOf(c_);
  // The last trigger batch fails, after every table and column is made.
  const QString broken = currentScript() + QStringLiteral(
                                               "\nCREATE TRIGGER TR_broken AFTER INSERT ON nowhere BEGIN "
                                               "SELECT 1; END;\nGO\n");
  try {
    registry::upgradeRegister(c_, broken);
    ADD_FAILURE() << "the broken script upgraded";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains("nowhere")) << e.message().toStdString();
  }
  EXPECT_EQ(schemaOf(c_), schema);
  EXPECT_EQ(triggersOf(c_), triggers);
  EXPECT_EQ(records(c_), before);
  EXPECT_TRUE(registry::registerNeedsUpgrade(c_));
  // And the next attempt, with the script as shipped, succeeds.
  EXPECT_TRUE(registry::upgradeRegister(c_, currentScript()).changed());
  EXPECT_FALSE(registry::registerNeedsUpgrade(c_));
}

TEST_P(Upgrade, ARegisterOfTodayNeedsNothing) {
  make(currentScript(), kName);
  c_.open(dbtest::embedded(dir_.path(), kName));
  EXPECT_FALSE(registry::registerNeedsUpgrade(c_));
  EXPECT_FALSE(registry::plannedUpgrade(c_, currentScript()).changed());
}

INSTANTIATE_TEST_SUITE_P(Registers, Upgrade, ::testing::Values(db::RegisterContent::Demo, db::RegisterContent::Empty),
                         [](const auto& param) {
                           return param.param == db::RegisterContent::Demo ? std::string("Demo") : std::string("Empty");
                         });

// Only the engine's administrator may change a register's tables: a register
// administrator signed in with a SQL login is told to ask for it.
TEST(UpgradeRight, OnlyTheEnginesAdministratorMayUpgrade) {
  TempDir dir;
  {
    db::Connection master;
    master.open(dbtest::embedded(dir.path(), QStringLiteral("master")));
    db::createRegister(master, db::registerScript(previousScript(), kName, db::RegisterContent::Demo), kName);
  }
  db::Connection admin;
  admin.open(dbtest::embedded(dir.path(), kName, QStringLiteral("demo_admin"), QStringLiteral("Quorix-demo-1")));
  EXPECT_TRUE(registry::registerNeedsUpgrade(admin));
  EXPECT_FALSE(registry::mayUpgradeRegister(admin));
  EXPECT_THROW(registry::upgradeRegister(admin, currentScript()), db::Error);
  EXPECT_TRUE(registry::registerNeedsUpgrade(admin));
}

}  // namespace
