// The decision on a record's term on a T-SQL server: the responsible
// person's login records it on their own record of another department
// (SUSER_NAME() in the row rule and in decisionBy), the server's log has it,
// the due list shows it; other logins are refused.

#include <QDate>

#include "db/connection.h"
#include "db/dataset.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "lang/strings.h"
#include "register/duelist.h"
#include "register/renewal.h"
#include "register/statements.h"
#include "tsqlserver.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

class TsqlDecisionTest : public tsqltest::TsqlTest {};

TEST_F(TsqlDecisionTest, TheResponsiblePersonDecidesOnTheServer) {
  db::Connection admin;
  open(admin);
  const QDate expires = QDate::currentDate().addDays(40);
  const int id = admin
                     .insert(q("INSERT INTO licenses (name, DTstart, DTexpire, active, exp15days, exp30days, "
                               "exp90days, noticeDays, DeptID, responsible) VALUES (N'Договор «Решение»', :start, "
                               ":expires, 1, 1, 1, 1, 30, 2, (SELECT workerID FROM licworkersContacts WHERE login = "
                               "'demo_resp'))"),
                             {{q("start"), expires.addYears(-1)}, {q("expires"), expires}})
                     .toInt();
  ASSERT_GT(id, 0);

  // Neither the observer nor the head of department 1 may decide on it.
  for (const char* login : {"demo_observer", "demo_head"}) {
    SCOPED_TRACE(login);
    db::Connection other;
    open(other, q(login), tsqltest::kDemoPassword);
    try {
      registry::recordDecision(other, registry::readRole(other), id, registry::Decision::Cancel, {});
      ADD_FAILURE() << "written";
    } catch (const lang::Refusal& e) {
      EXPECT_EQ(e.message(), lang::TranslateText(lang::kMsgDecisionNoRight).arg(q("Договор «Решение»")));
    }
  }

  db::Connection resp;
  open(resp, q("demo_resp"), tsqltest::kDemoPassword);
  const rights::RoleRecord user = registry::readRole(resp);
  registry::recordDecision(resp, user, id, registry::Decision::Renew, q(" Продлеваем, бюджет есть "), expires);
  const db::Result row =
      admin.query(q("SELECT decision, decisionNote, decisionBy, decisionAt, decisionFor, lastChangeUser FROM licenses "
                    "WHERE id = :id"),
                  {{q("id"), id}});
  ASSERT_EQ(row.rows.size(), 1);
  EXPECT_EQ(row.rows[0][0].toInt(), 1);
  EXPECT_EQ(row.rows[0][1].toString(), q("Продлеваем, бюджет есть"));
  EXPECT_EQ(row.rows[0][2].toString(), q("demo_resp"));
  EXPECT_FALSE(row.rows[0][3].isNull());
  EXPECT_EQ(row.rows[0][4].toDate(), expires);
  EXPECT_EQ(row.rows[0][5].toString(), q("demo_resp"));
  const db::Result log =
      admin.query(q("SELECT TOP 1 ActionType, UserName, NewValues FROM LicLogs WHERE RecordID = :id ORDER BY ID DESC"),
                  {{q("id"), id}});
  ASSERT_EQ(log.rows.size(), 1);
  EXPECT_EQ(log.rows[0][0].toString(), q("UPDATE"));
  EXPECT_EQ(log.rows[0][1].toString(), q("demo_resp"));
  EXPECT_TRUE(log.rows[0][2].toString().contains(q("decision"))) << log.rows[0][2].toString().toStdString();

  // The next save compares lastChange as the list reads it (to the
  // millisecond) and finds the record.
  const QVariant read =
      resp.query(q("SELECT CAST(lastChange AS datetime2(3)) FROM licenses WHERE id = :id"), {{q("id"), id}}).rows[0][0];
  EXPECT_EQ(resp.execute(q("UPDATE licenses SET notes = N'после решения' WHERE id = :id AND lastChange = :read"),
                         {{q("id"), id}, {q("read"), read}}),
            1);

  // Still in their due list (10 days to the last day to cancel), decided.
  bool listed = false;
  for (const registry::DueRecord& d : registry::dueRecords(resp, user)) {
    if (d.id != id) continue;
    listed = true;
    EXPECT_EQ(d.decision, registry::Decision::Renew);
    EXPECT_EQ(d.decisionBy, q("demo_resp"));
    EXPECT_EQ(d.cancelBy, expires.addDays(-30));
    EXPECT_EQ(d.daysToCancelBy.toInt(), 10);
    EXPECT_TRUE(d.mayDecide);
  }
  EXPECT_TRUE(listed);

  // Renewed meanwhile: the decision shown is for another term.
  admin.execute(q("UPDATE licenses SET DTexpire = :d WHERE id = :id"), {{q("d"), expires.addYears(1)}, {q("id"), id}});
  EXPECT_THROW(registry::recordDecision(resp, user, id, registry::Decision::Cancel, {}, expires), db::ConflictError);
  registry::recordDecision(resp, user, id, registry::Decision::Undecided, {});
  EXPECT_TRUE(admin.query(q("SELECT decision FROM licenses WHERE id = :id"), {{q("id"), id}}).rows[0][0].isNull());
}

}  // namespace
