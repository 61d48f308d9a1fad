// Decisions on a record's term: who may record one (every role on its own
// record, a record of its department and one of another), the role the
// register gives the login at the moment of the write, what is stored and
// logged, the refusals and conflicts; the due list, which still lists a
// decided record and shows its decision and last day to cancel; and the
// dialog driven by its buttons and keys.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/datasetmodel.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "lang/strings.h"
#include "platform/ui/messagebox.h"
#include "register/decision.h"
#include "register/duelist.h"
#include "register/statements.h"
#include "registry/decisiondialog.h"
#include "registry/duewindow.h"
#include "registry/rowcolors.h"
#include "testsupport.h"

namespace {

using platform::MessageBox;
using registry::Decision;

QString q(const char* s) { return QString::fromUtf8(s); }

// Rows of the demo register: demo_resp (department 1) is responsible for the
// first; the second is another person's in department 1; the third belongs
// to department 2.
constexpr const char* kOwnRow = "Крамвель Бэкап Сервер";
constexpr const char* kSameDeptRow = "Стратокод IDE Профессиональная";
constexpr const char* kOtherDeptRow = "Ладогрид Офис Стандарт";

class DecisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    lang::resetLanguage();
  }

  // A connection signed in as `login` (empty: the operating-system account).
  std::unique_ptr<db::Connection> as(const char* login) {
    auto c = std::make_unique<db::Connection>();
    c->open(*login ? demo_.sqlLogin(q(login)) : demo_.osLogin());
    return c;
  }
  db::Result sql(const QString& text, const db::Params& params = {}) { return admin_().run(text, params).result; }
  int idOf(const char* name) {
    return sql(q("SELECT id FROM licenses WHERE name = :n"), {{"n", q(name)}}).rows.value(0).value(0).toInt();
  }
  QVariantList stored(int id) {
    return sql(q("SELECT decision, decisionNote, decisionBy, decisionAt, decisionFor, DTexpire, lastChangeUser "
                 "FROM licenses WHERE id = :id"),
               {{"id", id}})
        .rows.value(0);
  }
  int logCount(int id) {
    return sql(q("SELECT COUNT(*) FROM LicLogs WHERE RecordID = :id AND TableName = 'licenses'"), {{"id", id}})
        .rows.value(0)
        .value(0)
        .toInt();
  }
  void clearDecisions() {
    sql(
        q("UPDATE licenses SET decision = NULL, decisionNote = NULL, decisionBy = NULL, decisionAt = NULL, "
          "decisionFor = NULL"));
  }
  void setRole(const char* login, int roleId) {
    sql(q("UPDATE licworkersContacts SET RoleID = :r WHERE login = :l"), {{"r", roleId}, {"l", q(login)}});
  }

  testsupport::DemoDatabase demo_;

 private:
  db::Connection& admin_() {
    if (!admin__.isOpen()) admin__.open(demo_.osLogin());
    return admin__;
  }
  db::Connection admin__;
};

TEST_F(DecisionTest, EachRoleDecidesOnTheRecordsItMayAndNothingElseIsWritten) {
  // A record of department 2 whose responsible person is the head of
  // department 1: theirs to decide, though not theirs to edit.
  const int headsElsewhere =
      sql(q("SELECT id FROM licenses WHERE DeptID = 2 AND DTexpire IS NOT NULL AND dtdelete IS NULL AND name <> :n "
            "ORDER BY id"),
          {{"n", q(kOtherDeptRow)}})
          .rows.value(0)
          .value(0)
          .toInt();
  ASSERT_GT(headsElsewhere, 0);
  sql(q("UPDATE licenses SET responsible = 2 WHERE id = :id"), {{"id", headsElsewhere}});
  const int rows[] = {idOf(kOwnRow), idOf(kSameDeptRow), idOf(kOtherDeptRow), headsElsewhere};
  struct Case {
    const char* login;
    bool allowed[4];  // own, same department, other department, the head's in another department
  };
  const Case cases[] = {
      {"demo_admin", {true, true, true, true}},
      {"demo_head", {true, true, false, true}},
      {"demo_resp", {true, false, false, false}},
      {"demo_observer", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    auto connection = as(c.login);
    const rights::RoleRecord user = registry::readRole(*connection);
    for (int r = 0; r < 4; ++r) {
      SCOPED_TRACE(std::string(c.login) + " row " + std::to_string(r));
      clearDecisions();
      const int logsBefore = logCount(rows[r]);
      const auto decide = [&] {
        registry::recordDecision(*connection, user, rows[r], Decision::Renew, q("  Продлеваем на год\n"));
      };
      if (!c.allowed[r]) {
        const QString name =
            sql(q("SELECT name FROM licenses WHERE id = :id"), {{"id", rows[r]}}).rows[0][0].toString();
        EXPECT_EQ(testsupport::errorOf(decide), lang::TranslateText(lang::kMsgDecisionNoRight).arg(name));
        EXPECT_TRUE(stored(rows[r]).value(0).isNull());
        EXPECT_EQ(logCount(rows[r]), logsBefore);
        continue;
      }
      decide();
      const QVariantList s = stored(rows[r]);
      EXPECT_EQ(s.value(0).toInt(), int(Decision::Renew));
      EXPECT_EQ(s.value(1).toString(), q("Продлеваем на год"));  // trimmed
      EXPECT_EQ(s.value(2).toString().toLower(), q(c.login));
      EXPECT_FALSE(s.value(3).isNull());
      EXPECT_EQ(s.value(4).toDate(), s.value(5).toDate());  // for the current term
      EXPECT_EQ(s.value(6).toString().toLower(), q(c.login));
      // The change log has it, under the login.
      EXPECT_EQ(logCount(rows[r]), logsBefore + 1);
      const db::Result log = sql(q("SELECT ActionType, UserName, NewValues FROM LicLogs WHERE RecordID = :id "
                                   "ORDER BY ID DESC"),
                                 {{"id", rows[r]}});
      EXPECT_EQ(log.rows[0][0].toString(), q("UPDATE"));
      EXPECT_EQ(log.rows[0][1].toString().toLower(), q(c.login));
      EXPECT_TRUE(log.rows[0][2].toString().contains(q("Продлеваем на год")))
          << log.rows[0][2].toString().toStdString();
    }
  }
}

TEST_F(DecisionTest, TheRoleTheRegisterGivesNowMustAllowItToo) {
  struct Case {
    const char* what;
    int roleAtSignIn, roleAtWrite;  // of demo_resp
    bool allowed;
  };
  const Case cases[] = {
      {"unchanged", 3, 3, true},
      {"made an observer meanwhile", 3, 4, false},
      {"an observer made responsible meanwhile", 4, 3, false},
  };
  const int own = idOf(kOwnRow);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearDecisions();
    setRole("demo_resp", c.roleAtSignIn);
    auto connection = as("demo_resp");
    const rights::RoleRecord user = registry::readRole(*connection);
    setRole("demo_resp", c.roleAtWrite);
    const QString error = testsupport::errorOf([&] {
      registry::recordDecision(*connection, user, own, Decision::Cancel, {});
      throw lang::Refusal(q("written"));
    });
    EXPECT_EQ(error, c.allowed ? q("written") : lang::TranslateText(lang::kMsgDecisionNoRight).arg(q(kOwnRow)));
    EXPECT_EQ(stored(own).value(0).isNull(), !c.allowed);
  }
}

TEST_F(DecisionTest, UndecidedClearsAndBadOrStaleWritesAreRefused) {
  auto connection = as("demo_admin");
  const rights::RoleRecord user = registry::readRole(*connection);
  const int id = idOf(kOwnRow);
  const QDate expires = stored(id).value(5).toDate();

  // Undecided clears the decision, its comment, who and when; still logged.
  registry::recordDecision(*connection, user, id, Decision::Cancel, q("Не нужен"), expires);
  const int logs = logCount(id);
  registry::recordDecision(*connection, user, id, Decision::Undecided, q("ignored"));
  const QVariantList cleared = stored(id);
  for (int c = 0; c < 5; ++c) EXPECT_TRUE(cleared.value(c).isNull()) << c;
  EXPECT_EQ(logCount(id), logs + 1);

  // The longest comment, and one character more.
  registry::recordDecision(*connection, user, id, Decision::Renew, QString(registry::kMaxDecisionNote, u'я'));
  EXPECT_EQ(stored(id).value(1).toString().size(), registry::kMaxDecisionNote);
  EXPECT_EQ(testsupport::errorOf([&] {
              registry::recordDecision(*connection, user, id, Decision::Cancel,
                                       QString(registry::kMaxDecisionNote + 1, u'я'));
            }),
            lang::TranslateText(lang::kMsgDecisionNoteTooLong).arg(registry::kMaxDecisionNote));
  EXPECT_EQ(stored(id).value(0).toInt(), int(Decision::Renew));

  // Renewed since the caller showed the term: another term, a conflict.
  sql(q("UPDATE licenses SET DTexpire = :d WHERE id = :id"), {{"d", expires.addYears(1)}, {"id", id}});
  EXPECT_THROW(registry::recordDecision(*connection, user, id, Decision::Cancel, {}, expires), db::ConflictError);
  EXPECT_EQ(stored(id).value(0).toInt(), int(Decision::Renew));
  // The decision made for the old term no longer holds for the new one.
  EXPECT_EQ(registry::readTermDecision(*connection, id).decision, Decision::Undecided);

  // Without expiry, deleted, or not there at all.
  sql(q("UPDATE licenses SET DTexpire = NULL WHERE id = :id"), {{"id", id}});
  EXPECT_EQ(testsupport::errorOf([&] { registry::recordDecision(*connection, user, id, Decision::Renew, {}); }),
            lang::TranslateText(lang::kMsgDecisionNoExpiry).arg(q(kOwnRow)));
  const int deleted = idOf(kSameDeptRow);
  sql(q("UPDATE licenses SET dtdelete = GETDATE() WHERE id = :id"), {{"id", deleted}});
  for (const int gone : {deleted, 999999}) {
    EXPECT_EQ(testsupport::errorOf([&] { registry::recordDecision(*connection, user, gone, Decision::Renew, {}); }),
              lang::TranslateText(lang::kMsgDecisionDeleted));
    EXPECT_EQ(testsupport::errorOf([&] { registry::readTermDecision(*connection, gone); }),
              lang::TranslateText(lang::kMsgDecisionDeleted));
  }
  EXPECT_TRUE(stored(deleted).value(0).isNull());
}

TEST_F(DecisionTest, TheDueListStillListsDecidedRecordsAndShowsTheDecisionAndTheDayToCancel) {
  auto connection = as("demo_admin");
  const rights::RoleRecord user = registry::readRole(*connection);
  const int own = idOf(kOwnRow), same = idOf(kSameDeptRow), other = idOf(kOtherDeptRow);
  // A notice period that puts the last day to cancel before today.
  sql(q("UPDATE licenses SET noticeDays = 30 WHERE id = :id"), {{"id", other}});
  const QList<registry::DueRecord> before = registry::dueRecords(*connection, user);
  QSet<int> ids;
  for (const registry::DueRecord& d : before) ids.insert(d.id);
  ASSERT_TRUE(ids.contains(own) && ids.contains(same) && ids.contains(other));

  registry::recordDecision(*connection, user, own, Decision::Renew, q("Бюджет согласован"));
  registry::recordDecision(*connection, user, same, Decision::Cancel, {});
  // A decision stored for an earlier term holds nothing now.
  sql(q("UPDATE licenses SET decision = 2, decisionFor = :d WHERE id = :id"),
      {{"d", QDate(2001, 1, 1)}, {"id", other}});

  const QList<registry::DueRecord> after = registry::dueRecords(*connection, user);
  ASSERT_EQ(after.size(), before.size());
  int lastDays = -1;
  for (const registry::DueRecord& d : after) {
    SCOPED_TRACE(d.name.toStdString());
    EXPECT_TRUE(ids.contains(d.id));
    EXPECT_TRUE(d.mayDecide);
    // Fewest days to the deadline first: the day to cancel, else the expiry.
    const int days = d.cancelBy.isValid() ? d.daysToCancelBy.toInt() : d.daysLeft.toInt();
    EXPECT_GE(days, lastDays);
    lastDays = days;
    const Decision expected = d.id == own ? Decision::Renew : d.id == same ? Decision::Cancel : Decision::Undecided;
    EXPECT_EQ(d.decision, expected);
    if (d.id == own) {
      EXPECT_EQ(d.decisionNote, q("Бюджет согласован"));
      EXPECT_EQ(d.decisionBy.toLower(), q("demo_admin"));
      EXPECT_TRUE(d.decisionAt.isValid());
    }
    if (d.id == other) {
      EXPECT_EQ(d.cancelBy, d.expires.toDate().addDays(-30));
      EXPECT_EQ(d.daysToCancelBy, QVariant(0));  // passed: in the black band, as an expired record
    }
  }

  // The window: the decision with its comment as tooltip, the day to cancel
  // in its band, "Решение…" on the rows the user may decide on.
  registry::DueWindow window;
  window.setRecords(after);
  window.show();
  QTableWidget* grid = window.grid();
  QSignalSpy wanted(&window, &registry::DueWindow::decisionWanted);
  for (int r = 0; r < after.size(); ++r) {
    const registry::DueRecord& d = after[r];
    SCOPED_TRACE(d.name.toStdString());
    QTableWidgetItem* decision = grid->item(r, registry::DueWindow::kDecision);
    EXPECT_EQ(decision->text(), d.id == own ? q("Продлить") : d.id == same ? q("Отказаться") : QString());
    if (d.id == own) {
      EXPECT_TRUE(decision->toolTip().startsWith(q("Бюджет согласован\nЗаписано: demo_admin, ")))
          << decision->toolTip().toStdString();
    }
    QTableWidgetItem* cancelBy = grid->item(r, registry::DueWindow::kCancelBy);
    EXPECT_EQ(cancelBy->text().isEmpty(), !d.cancelBy.isValid());
    if (d.cancelBy.isValid()) {
      EXPECT_EQ(cancelBy->background().color(), registry::rowColors(d.daysToCancelBy).background);
    }
  }
  EXPECT_FALSE(window.decisionButton()->isEnabled());  // no row chosen yet
  const int row = int(after.size()) - 1;
  grid->selectRow(row);
  ASSERT_TRUE(window.decisionButton()->isEnabled());
  window.decisionButton()->click();
  ASSERT_EQ(wanted.size(), 1);
  EXPECT_EQ(wanted[0][0].toInt(), after[row].id);
  // A record the user may not decide on offers no button.
  QList<registry::DueRecord> notMine = after;
  for (registry::DueRecord& d : notMine) d.mayDecide = false;
  window.setRecords(notMine);
  EXPECT_EQ(grid->currentRow(), row);  // the chosen record stays chosen
  EXPECT_FALSE(window.decisionButton()->isEnabled());

  lang::LoadLanguage(q("en"));
  window.localize();
  EXPECT_EQ(grid->horizontalHeaderItem(registry::DueWindow::kCancelBy)->text(), q("Cancel by"));
  EXPECT_EQ(grid->horizontalHeaderItem(registry::DueWindow::kDecision)->text(), q("Decision"));
  EXPECT_EQ(window.decisionButton()->text(), q("&Decision…"));
  for (int r = 0; r < after.size(); ++r)
    if (after[r].id == own) {
      EXPECT_EQ(grid->item(r, registry::DueWindow::kDecision)->text(), q("Renew"));
    }
}

TEST_F(DecisionTest, TheDialogIsWorkedByItsButtonsAndKeys) {
  auto connection = as("demo_resp");
  const rights::RoleRecord user = registry::readRole(*connection);
  const int own = idOf(kOwnRow);
  sql(q("UPDATE licenses SET noticeDays = 10 WHERE id = :id"), {{"id", own}});
  const QDate expires = stored(own).value(5).toDate();
  const auto child = [](QWidget& w, const char* name) { return w.findChild<QWidget*>(q(name)); };
  const auto text = [&](QWidget& w, const char* name) { return qobject_cast<QLabel*>(child(w, name))->text(); };

  {
    // Chosen with the mouse, typed, saved with the button.
    registry::DecisionDialog d(*connection, user);
    d.load(own);
    d.show();
    EXPECT_EQ(text(d, "NameLabel"), q(kOwnRow));
    EXPECT_EQ(text(d, "ExpiresLabel"), q("Истекает: ") + db::DatasetModel::displayText(expires));
    EXPECT_EQ(text(d, "CancelByLabel"), q("Отказ до: ") + db::DatasetModel::displayText(expires.addDays(-10)));
    EXPECT_EQ(text(d, "RecordedLabel"), q("По этому сроку решения ещё нет."));
    EXPECT_TRUE(qobject_cast<QRadioButton*>(child(d, "UndecidedButton"))->isChecked());
    QTest::mouseClick(child(d, "CancelButton"), Qt::LeftButton);
    testsupport::typeKeys(child(d, "CommentEdit"), q("Переходим на другой продукт"));
    qobject_cast<QPushButton*>(child(d, "SaveButton"))->click();
    EXPECT_TRUE(d.written());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(stored(own).value(0).toInt(), int(Decision::Cancel));
    EXPECT_EQ(stored(own).value(1).toString(), q("Переходим на другой продукт"));
  }
  {
    // Reopened it shows what holds; Esc closes it and writes nothing.
    registry::DecisionDialog d(*connection, user);
    d.load(own);
    d.show();
    EXPECT_TRUE(qobject_cast<QRadioButton*>(child(d, "CancelButton"))->isChecked());
    EXPECT_EQ(qobject_cast<QLineEdit*>(child(d, "CommentEdit"))->text(), q("Переходим на другой продукт"));
    EXPECT_TRUE(text(d, "RecordedLabel").startsWith(q("Записано: demo_resp, ")))
        << text(d, "RecordedLabel").toStdString();
    QTest::mouseClick(child(d, "RenewButton"), Qt::LeftButton);
    QTest::keyClick(child(d, "CommentEdit"), Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.written());
    EXPECT_EQ(stored(own).value(0).toInt(), int(Decision::Cancel));
  }
  {
    // Enter in the comment saves; a refusal keeps the dialog and its text.
    registry::DecisionDialog d(*connection, user);
    d.load(own);
    d.show();
    QTest::mouseClick(child(d, "RenewButton"), Qt::LeftButton);
    auto* comment = qobject_cast<QLineEdit*>(child(d, "CommentEdit"));
    comment->setText(q("Продлеваем"));
    setRole("demo_resp", 4);  // an administrator makes them an observer meanwhile
    QTest::keyClick(comment, Qt::Key_Return);
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgDecisionNoRight).arg(q(kOwnRow))});
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.written());
    EXPECT_EQ(comment->text(), q("Продлеваем"));
    setRole("demo_resp", 3);
    QTest::keyClick(comment, Qt::Key_Return);
    EXPECT_TRUE(d.written());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(stored(own).value(0).toInt(), int(Decision::Renew));
  }
  // A record without expiry opens no dialog.
  sql(q("UPDATE licenses SET DTexpire = NULL WHERE id = :id"), {{"id", own}});
  registry::DecisionDialog d(*connection, user);
  EXPECT_EQ(testsupport::errorOf([&] { d.load(own); }),
            lang::TranslateText(lang::kMsgDecisionNoExpiry).arg(q(kOwnRow)));
}

}  // namespace
