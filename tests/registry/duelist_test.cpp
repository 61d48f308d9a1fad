// The list "Истекают": whose records it holds for each role, its colours
// against the grid's, the double click into the register, the setting that
// keeps it closed at sign-in, and what happens when the register is busy or
// changes underneath it.

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>
#include <functional>

#include "db/datasetmodel.h"
#include "platform/ini.h"
#include "platform/settingspath.h"
#include "register/duelist.h"
#include "register/gridrules.h"
#include "registry/duewindow.h"
#include "registry/rowcolors.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::DueWindow;
using windowtest::q;

// The rule, written apart from the client's statement: the signed-in
// person's own row of the contacts decides, and "own" is the responsible
// person's key rather than the login; the windows count to the last day to
// cancel where there is a notice period.
const char* const kExpectedDue =
    "SELECT l.id FROM licenses l, licworkersContacts me "
    "WHERE me.login = :login AND l.dtdelete IS NULL AND l.active = 1 "
    "AND ((l.exp15days = 1 AND l.daysleft - COALESCE(l.noticeDays, 0) <= 15) "
    "     OR (l.exp30days = 1 AND l.daysleft - COALESCE(l.noticeDays, 0) <= 30) "
    "     OR (l.exp90days = 1 AND l.daysleft - COALESCE(l.noticeDays, 0) <= 90)) "
    "AND (me.RoleID = 1 OR (me.RoleID = 2 AND l.DeptID = me.DeptID) OR l.responsible = me.workerID)";

class DueListTest : public windowtest::RegisterWindowTest {
 protected:
  void SetUp() override {
    RegisterWindowTest::SetUp();
    // Every test starts with the list switched on.
    QFile::remove(platform::GetSettingsPath(true));
    MessageBox::clearShown();
  }

  QSet<int> expectedIds(const QString& login) {
    QSet<int> ids;
    for (const QVariantList& row : sql(q(kExpectedDue), {{"login", login}}).rows) ids.insert(row.at(0).toInt());
    return ids;
  }
  static QSet<int> listedIds(const DueWindow& due) {
    QSet<int> ids;
    for (const registry::DueRecord& d : due.records()) ids.insert(d.id);
    return ids;
  }
  static DueWindow* openFromMenu(registry::MainWindow& w) {
    auto* item = w.findChild<QAction*>(q("miDueList"));
    EXPECT_NE(item, nullptr);
    EXPECT_TRUE(item && item->isEnabled());
    if (item) item->trigger();
    DueWindow* due = w.reports().dueWindow();
    EXPECT_TRUE(due && due->isVisible());
    return due;
  }
  static int dueRowOf(const DueWindow& due, int id) {
    for (int r = 0; r < due.records().size(); ++r)
      if (due.records()[r].id == id) return r;
    return -1;
  }
  static void doubleClick(DueWindow& due, int row) {
    QTableWidget* g = due.grid();
    const QModelIndex at = g->model()->index(row, DueWindow::kName);
    g->scrollTo(at);
    const QPoint p = g->visualRect(at).center();
    // A double click is a press, a release and a second press as Qt sees it.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
  }
  static int currentId(registry::MainWindow& w) { return w.qLicList().value(q("id")).toInt(); }
};

TEST_F(DueListTest, HoldsExactlyTheRuleRecordsOfEachRoleInTheGridColours) {
  struct Case {
    const char* user;  // empty: the operating-system account, an administrator
    bool someDue;
  };
  const Case cases[] = {
      {"", true}, {"demo_admin", true}, {"demo_head", true}, {"demo_resp", true}, {"demo_observer", true}};
  QList<qsizetype> sizes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    auto w = signIn(q(c.user));
    const QSet<int> expected = expectedIds(w->role().login);
    EXPECT_EQ(!expected.isEmpty(), c.someDue);
    // It opened by itself, because it holds records.
    DueWindow* due = w->reports().dueWindow();
    ASSERT_NE(due, nullptr);
    EXPECT_TRUE(due->isVisible());
    EXPECT_EQ(listedIds(*due), expected);
    EXPECT_EQ(due->grid()->rowCount(), expected.size());
    sizes.append(expected.size());

    db::Dataset& list = w->qLicList();
    int lastDays = -1;
    for (int r = 0; r < due->records().size(); ++r) {
      const registry::DueRecord& d = due->records()[r];
      // Fewest days to the deadline first: the last day to cancel, else the expiry.
      const int days = d.cancelBy.isValid() ? d.daysToCancelBy.toInt() : d.daysLeft.toInt();
      EXPECT_GE(days, lastDays) << d.name.toStdString();
      lastDays = days;
      // The days and their colour as the grid shows the same record.
      ASSERT_TRUE(list.locate(q("id"), d.id)) << d.name.toStdString();
      const QVariant gridDays = list.value(q("Осталось дней"));
      QTableWidgetItem* cell = due->grid()->item(r, DueWindow::kDaysLeft);
      EXPECT_EQ(cell->text(), gridDays.toString());
      EXPECT_EQ(cell->background().color(), registry::rowColors(gridDays).background) << d.name.toStdString();
      EXPECT_EQ(cell->foreground().color(), registry::rowColors(gridDays).text);
      EXPECT_EQ(due->grid()->item(r, DueWindow::kName)->text(), list.value(q("Наименование")).toString());
      EXPECT_EQ(due->grid()->item(r, DueWindow::kDocName)->text(), list.value(q("Номер договора")).toString());
      EXPECT_EQ(due->grid()->item(r, DueWindow::kResponsible)->text(), list.value(q("Ответственный")).toString());
      // The last day to cancel as the grid shows it, in the band of its days.
      QTableWidgetItem* cancelBy = due->grid()->item(r, DueWindow::kCancelBy);
      EXPECT_EQ(cancelBy->text(), db::DatasetModel::displayText(list.value(q("Отказ до")))) << d.name.toStdString();
      if (d.cancelBy.isValid()) {
        EXPECT_EQ(d.cancelBy, list.value(q("Отказ до")).toDate());
        EXPECT_EQ(cancelBy->background().color(), registry::rowColors(d.daysToCancelBy).background);
      }
    }
  }
  // The roles see less and less: all, the department's, their own.
  EXPECT_EQ(sizes[0], sizes[1]);
  EXPECT_GT(sizes[1], sizes[2]);
  EXPECT_GT(sizes[2], sizes[3]);
}

TEST_F(DueListTest, EveryBandAndExpiredRecordsReachTheAdministrator) {
  auto w = signIn(q("demo_admin"));
  QSet<QRgb> bands;
  for (int r = 0; r < w->reports().dueWindow()->grid()->rowCount(); ++r)
    bands.insert(w->reports().dueWindow()->grid()->item(r, DueWindow::kDaysLeft)->background().color().rgb());
  for (const int days : {0, 1, 15, 30}) EXPECT_TRUE(bands.contains(registry::rowColors(days).background.rgb())) << days;
}

TEST_F(DueListTest, DoubleClickOrEnterSelectsTheRecordInTheRegisterAndEscClosesTheList) {
  auto w = signIn(q("demo_head"));
  DueWindow* due = openFromMenu(*w);
  // A tool window in front of the main window, which it never blocks.
  EXPECT_EQ(due->parentWidget(), w.get());
  EXPECT_EQ(due->windowType(), Qt::Tool);
  ASSERT_GT(due->records().size(), 1);
  const int last = int(due->records().size()) - 1;
  struct Case {
    const char* how;
    int row;
    std::function<void(int)> choose;
  };
  const Case cases[] = {
      {"double click", last, [&](int row) { doubleClick(*due, row); }},
      {"Enter", 0,
       [&](int row) {
         due->grid()->setCurrentCell(row, DueWindow::kName);
         QTest::keyClick(due->grid(), Qt::Key_Return);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const int id = due->records()[c.row].id;
    ASSERT_NE(currentId(*w), id);
    c.choose(c.row);
    EXPECT_EQ(currentId(*w), id);
    EXPECT_EQ(w->list().selectedRows(), QList<int>{w->qLicList().recNo()});
    EXPECT_EQ(grid(*w)->currentIndex().row(), w->qLicList().recNo());
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  }
  QTest::keyClick(due->grid(), Qt::Key_Escape);
  EXPECT_FALSE(due->isVisible());
  EXPECT_FALSE(w->inWorkingMode());
}

TEST_F(DueListTest, DoubleClickWhileARecordIsEditedKeepsTheEdit) {
  auto w = signIn(q("demo_head"));
  DueWindow* due = openFromMenu(*w);
  click(*w, windowtest::kOwnRow);
  button(*w, "Button4")->click();
  ASSERT_TRUE(w->inWorkingMode());
  type(*w, "DBEdit1", q("Правка, которую нельзя потерять"));
  const int editedId = currentId(*w);
  const int row = due->records().last().id == editedId ? 0 : int(due->records().size()) - 1;
  doubleClick(*due, row);
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Сначала сохраните или отмените правку записи.")});
  EXPECT_TRUE(w->inWorkingMode());
  EXPECT_EQ(currentId(*w), editedId);
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit1")->text(), q("Правка, которую нельзя потерять"));
}

TEST_F(DueListTest, RecordsChangedUnderneathOrHereShowAsTheyAreAndNeverBreakTheClick) {
  auto w = signIn(q("demo_admin"));
  DueWindow* due = openFromMenu(*w);
  ASSERT_GE(due->records().size(), 3);
  const int renamed = due->records()[0].id;
  const int switchedOff = due->records()[1].id;
  const int deactivated = due->records()[2].id;
  // Another user renames one, clears the flags of another, deactivates a third.
  sql(q("UPDATE licenses SET name = 'Переименована другим' WHERE id = :id"), {{"id", renamed}});
  sql(q("UPDATE licenses SET exp15days = 0, exp30days = 0, exp90days = 0 WHERE id = :id"), {{"id", switchedOff}});
  sql(q("UPDATE licenses SET active = 0 WHERE id = :id"), {{"id", deactivated}});

  // The register's own list is as old as this one: the rows still lead to
  // their records.
  doubleClick(*due, dueRowOf(*due, deactivated));
  EXPECT_EQ(currentId(*w), deactivated);
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();

  // Reading the register anew reads the list anew.
  w->qLicListRefresh();
  QTRY_COMPARE(listedIds(*due), expectedIds(w->role().login));
  EXPECT_FALSE(listedIds(*due).contains(switchedOff));
  EXPECT_FALSE(listedIds(*due).contains(deactivated));
  EXPECT_EQ(due->records()[dueRowOf(*due, renamed)].name, q("Переименована другим"));
  // So does reopening it.
  sql(q("UPDATE licenses SET exp15days = 1 WHERE id = :id"), {{"id", switchedOff}});
  due = openFromMenu(*w);
  EXPECT_TRUE(listedIds(*due).contains(switchedOff));

  // A record deleted in this window leaves the list by itself.
  const int deleted = due->records()[0].id;
  doubleClick(*due, 0);
  ASSERT_EQ(currentId(*w), deleted);
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  button(*w, "Button5")->click();
  QTRY_VERIFY(!listedIds(*due).contains(deleted));
  EXPECT_EQ(listedIds(*due), expectedIds(w->role().login));

  // A due record the register's filter hides is named in a message; the
  // register stays where it was.
  const registry::DueRecord last = due->records().last();
  child<QDateTimeEdit>(*w, "DateTimePicker5")->setDateTime(QDateTime(last.expires.toDate().addDays(-1), QTime(0, 0)));
  MessageBox::clearShown();
  const int before = currentId(*w);
  QTRY_COMPARE(due->records().last().id, last.id);
  doubleClick(*due, int(due->records().size()) - 1);
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].contains(last.name)) << MessageBox::shown()[0].toStdString();
  EXPECT_EQ(currentId(*w), before);
}

TEST_F(DueListTest, ADecisionFromTheMenuOrTheListShowsInTheListAndKeepsTheRecordListed) {
  auto w = signIn(q("demo_resp"));
  DueWindow* due = openFromMenu(*w);
  auto* item = w->findChild<QAction*>(q("miDecision"));
  ASSERT_NE(item, nullptr);
  const auto decisionShown = [&](int id) {
    const int row = dueRowOf(*due, id);
    return row < 0 ? QString(u'-') : due->grid()->item(row, DueWindow::kDecision)->text();
  };
  // Offered on the person's own record, not on another person's.
  click(*w, windowtest::kSameDeptRow);
  EXPECT_FALSE(item->isEnabled());
  click(*w, windowtest::kOwnRow);
  ASSERT_TRUE(item->isEnabled());
  const int own = currentId(*w);
  ASSERT_EQ(decisionShown(own), QString());

  testsupport::onNextModal([](QDialog* d) {
    d->findChild<QRadioButton*>(q("RenewButton"))->click();
    d->findChild<QLineEdit*>(q("CommentEdit"))->setText(q("Согласовано"));
    d->findChild<QPushButton*>(q("SaveButton"))->click();
  });
  item->trigger();
  QTRY_COMPARE(decisionShown(own), q("Продлить"));
  EXPECT_EQ(currentId(*w), own);
  // The grid shows no decision: the status bar says it was saved.
  EXPECT_EQ(w->statusBar()->currentMessage(),
            q("Решение по записи «%1» сохранено: Продлить.").arg(q(windowtest::kOwnRow)));
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();

  // The list's button on the chosen row; Close writes nothing.
  due->grid()->selectRow(dueRowOf(*due, own));
  ASSERT_TRUE(due->decisionButton()->isEnabled());
  testsupport::onNextModal([](QDialog* d) {
    d->findChild<QRadioButton*>(q("CancelButton"))->click();
    d->findChild<QPushButton*>(q("CloseButton"))->click();
  });
  due->decisionButton()->click();
  testsupport::onNextModal([](QDialog* d) {
    d->findChild<QRadioButton*>(q("CancelButton"))->click();
    d->findChild<QPushButton*>(q("SaveButton"))->click();
  });
  EXPECT_EQ(decisionShown(own), q("Продлить"));
  due->decisionButton()->click();
  QTRY_COMPARE(decisionShown(own), q("Отказаться"));

  // The record decided on saves as any other afterwards (its lastChange as
  // the list read it again). Not while it is being edited: the edit stays.
  click(*w, windowtest::kOwnRow);
  button(*w, "Button4")->click();
  ASSERT_TRUE(w->inWorkingMode());
  type(*w, "DBEdit1", q("Крамвель Бэкап Сервер, решено"));
  button(*w, "Button4")->click();
  EXPECT_FALSE(w->inWorkingMode());
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  EXPECT_EQ(column("Крамвель Бэкап Сервер, решено", "decision").toInt(), 2);
  click(*w, "Крамвель Бэкап Сервер, решено");
  button(*w, "Button4")->click();
  ASSERT_TRUE(w->inWorkingMode());
  EXPECT_FALSE(item->isEnabled());
  due->grid()->selectRow(dueRowOf(*due, own));
  EXPECT_FALSE(opensModal([&] { due->decisionButton()->click(); }));
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Сначала сохраните или отмените правку записи.")});
  EXPECT_TRUE(w->inWorkingMode());
}

TEST_F(DueListTest, DontShowAtSignInHoldsForTheNextSignIns) {
  {
    auto w = signIn();
    DueWindow* due = w->reports().dueWindow();
    ASSERT_TRUE(due && due->isVisible());
    auto* box = due->findChild<QCheckBox*>(q("CheckBox1"));
    EXPECT_EQ(box->text(), q("Не показывать при входе"));
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_EQ(platform::readIniString(platform::GetSettingsPath(false), q("NOTICES"), q("ShowAtSignIn")), q("0"));
  }
  {
    // A new sign-in opens no list, yet the menu still does, ticked.
    auto w = signIn(q("demo_head"));
    EXPECT_EQ(w->reports().dueWindow(), nullptr);
    DueWindow* due = openFromMenu(*w);
    auto* box = due->findChild<QCheckBox*>(q("CheckBox1"));
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(due->records().isEmpty());
    box->click();  // switched on again
  }
  auto w = signIn();
  ASSERT_NE(w->reports().dueWindow(), nullptr);
  EXPECT_TRUE(w->reports().dueWindow()->isVisible());
}

TEST_F(DueListTest, NothingDueOpensNothingAtSignInAndTheMenuSaysSo) {
  sql(q("UPDATE licenses SET exp15days = 0, exp30days = 0, exp90days = 0"));
  auto w = signIn(q("demo_resp"));
  EXPECT_EQ(w->reports().dueWindow(), nullptr);
  DueWindow* due = openFromMenu(*w);
  EXPECT_TRUE(due->records().isEmpty());
  EXPECT_FALSE(due->grid()->isVisible());
  EXPECT_EQ(due->findChild<QLabel*>(q("Label1"))->text(), q("Нет записей, о сроке которых пора предупредить."));
  EXPECT_EQ(due->windowTitle(), q("Истекают"));
}

TEST_F(DueListTest, FollowsTheLanguageWithItsMenuItem) {
  auto w = signIn();
  DueWindow* due = w->reports().dueWindow();
  ASSERT_NE(due, nullptr);
  auto* item = w->findChild<QAction*>(q("miDueList"));
  EXPECT_EQ(item->text().remove(u'&'), q("Истекающие"));
  lang::LoadLanguage(q("en"));
  w->LocalizeMainWindow();
  EXPECT_EQ(item->text().remove(u'&'), q("Expiring records"));
  EXPECT_EQ(due->windowTitle(), q("Expiring"));
  EXPECT_EQ(due->findChild<QCheckBox*>(q("CheckBox1"))->text(), q("Do not show at sign-in"));
  EXPECT_EQ(due->grid()->horizontalHeaderItem(DueWindow::kDaysLeft)->text(), q("Days left"));
}

}  // namespace
