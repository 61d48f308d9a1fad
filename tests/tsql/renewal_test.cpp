// The terms of a record on a T-SQL server, written by a login that edits but
// does not administer: a renewal by hand with its history and the server's
// log row, a conflict with another user's save, and the rollover of an
// auto-renewing contract limited to the login's department and counted
// from where its run of renewals started.

#include <QDate>
#include <QDateTime>

#include "db/connection.h"
#include "db/dataset.h"
#include "register/renewal.h"
#include "register/statements.h"
#include "tsqlserver.h"

namespace {

class TsqlRenewalTest : public tsqltest::TsqlTest {
 protected:
  int insert(db::Connection& admin, const QDate& expires, int dept, bool autoRenew) {
    return admin
        .insert(QStringLiteral("INSERT INTO licenses (name, DTstart, DTexpire, cost, currency, Qty, docName, active, "
                               "autoRenew, renewMonths, DeptID) VALUES (:name, :start, :expires, 990.10, 'EUR', 3, "
                               "'T-1', 1, :auto, 1, :dept)"),
                {{QStringLiteral("name"), QStringLiteral("Договор на сервере %1").arg(dept)},
                 {QStringLiteral("start"), expires.addMonths(-1).addDays(1)},
                 {QStringLiteral("expires"), expires},
                 {QStringLiteral("auto"), autoRenew},
                 {QStringLiteral("dept"), dept}})
        .toInt();
  }
  static QVariant value(db::Connection& c, int id, const char* column) {
    return c
        .query(QStringLiteral("SELECT %1 FROM licenses WHERE id = :id").arg(QLatin1String(column)),
               {{QStringLiteral("id"), id}})
        .rows.value(0)
        .value(0);
  }
  static qlonglong count(db::Connection& c, const char* text, int id) {
    return c.query(QString::fromLatin1(text), {{QStringLiteral("id"), id}}).rows.value(0).value(0).toLongLong();
  }
};

TEST_F(TsqlRenewalTest, EditorRenewsAndRollsOverOnTheServer) {
  db::Connection admin;
  open(admin);
  db::Connection head;
  open(head, QStringLiteral("demo_head"), tsqltest::kDemoPassword);
  const rights::RoleRecord role = registry::readRole(head);

  // By hand, on the lastChange as read (to the millisecond).
  const int renewed = insert(admin, QDate(2026, 12, 31), 1, false);
  admin.execute(QStringLiteral("UPDATE licenses SET lastChange = :now WHERE id = :id"),
                {{QStringLiteral("now"), QDateTime::currentDateTime()}, {QStringLiteral("id"), renewed}});
  const registry::CurrentTerm read = registry::readCurrentTerm(head, renewed);
  registry::renewRecord(head, role, renewed, read.lastChange,
                        {QDate(2027, 1, 1), QDate(2027, 12, 31), 1000.0, QStringLiteral("USD"), 4, {}});
  EXPECT_EQ(value(admin, renewed, "DTexpire").toDate(), QDate(2027, 12, 31));
  EXPECT_EQ(value(admin, renewed, "lastChangeUser").toString(), QStringLiteral("demo_head"));
  const QList<registry::Term> kept = registry::readTerms(head, renewed);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0].expires, QDate(2026, 12, 31));
  EXPECT_EQ(kept[0].currency, QStringLiteral("EUR"));
  EXPECT_DOUBLE_EQ(kept[0].cost.toDouble(), 990.1);
  EXPECT_EQ(kept[0].closedBy, QStringLiteral("demo_head"));
  EXPECT_EQ(count(admin, "SELECT COUNT(*) FROM LicLogs WHERE ActionType = 'RENEW' AND RecordID = :id", renewed), 1);
  // The stamp read before that renewal is stale now.
  EXPECT_THROW(registry::renewRecord(head, role, renewed, read.lastChange,
                                     {QDate(2028, 1, 1), QDate(2028, 12, 31), {}, {}, {}, {}}),
               db::ConflictError);
  EXPECT_EQ(registry::readTerms(head, renewed).size(), 1);

  // The rollover, in the head's department only; across a month end.
  const int own = insert(admin, QDate(2027, 1, 31), 1, true);
  const int other = insert(admin, QDate(2027, 1, 31), 2, true);
  EXPECT_EQ(registry::rollOverDue(head, QDate(2027, 2, 1), registry::changeableRowCondition(role)), 1);
  EXPECT_EQ(value(admin, own, "DTstart").toDate(), QDate(2027, 2, 1));
  EXPECT_EQ(value(admin, own, "DTexpire").toDate(), QDate(2027, 2, 28));
  EXPECT_EQ(value(admin, other, "DTexpire").toDate(), QDate(2027, 1, 31));
  EXPECT_EQ(count(admin, "SELECT COUNT(*) FROM LicTerms WHERE RecordID = :id AND Renewal = 'auto'", own), 1);
  EXPECT_EQ(count(admin, "SELECT COUNT(*) FROM LicTerms WHERE RecordID = :id", other), 0);

  // Run by run, each expiry counts from where the run of renewals started:
  // the 30th that February cut comes back in March.
  const int cut = insert(admin, QDate(2027, 1, 30), 1, true);
  const QString only = QStringLiteral("id = %1").arg(cut);
  for (const QDate& expires : {QDate(2027, 2, 28), QDate(2027, 3, 30)}) {
    QList<registry::NotRolledOver> behind;
    EXPECT_EQ(registry::rollOverDue(admin, value(admin, cut, "DTexpire").toDate(), only, &behind), 1);
    EXPECT_EQ(value(admin, cut, "DTexpire").toDate(), expires);
    EXPECT_TRUE(behind.isEmpty());
  }
}

}  // namespace
