// Work in progress in the record editor against the other commands of the
// window and against a second user: a record being created or edited is
// never dropped, never written where the user did not ask, and a refused
// save can always be retried or cancelled.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

#include "db/error.h"
#include "lang/refusal.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "registry/duewindow.h"
#include "registry/mainwindow.h"
#include "testsupport.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::MainWindow;
using windowtest::kOtherDeptRow;
using windowtest::kOwnRow;
using windowtest::kSameDeptRow;
using windowtest::q;

class PendingWorkTest : public windowtest::RegisterWindowTest {};

// The commands that would re-read or move the list, as the user reaches them.
struct ListCommand {
  const char* name;
  std::function<void(MainWindow&)> run;
};

const ListCommand kListCommands[] = {
    {"only active",
     [](MainWindow& w) {
       QTest::mouseClick(w.findChild<QCheckBox*>(q("CheckBox1")), Qt::LeftButton, {}, QPoint(6, 8));
     }},
    {"lower date",
     [](MainWindow& w) { QTest::keyClick(w.findChild<QDateTimeEdit*>(q("DateTimePicker4")), Qt::Key_Up); }},
    {"type filter", [](MainWindow& w) { QTest::keyClick(w.findChild<QComboBox*>(q("ComboBox3")), Qt::Key_Down); }},
    {"find", [](MainWindow& w) { QTest::mouseClick(w.findChild<QPushButton*>(q("Button3")), Qt::LeftButton); }},
    {"return all", [](MainWindow& w) { QTest::mouseClick(w.findChild<QPushButton*>(q("Button9")), Qt::LeftButton); }},
    {"title click",
     [](MainWindow& w) {
       QHeaderView* h = w.findChild<QTableView*>(q("DBGrid1"))->horizontalHeader();
       QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(3) + 5, h->height() / 2));
     }},
    {"other row", [](MainWindow& w) { QTest::keyClick(w.findChild<QTableView*>(q("DBGrid1")), Qt::Key_Down); }},
    {"language", [](MainWindow& w) { w.findChild<QAction*>(q("miLang_en"))->trigger(); }},
};

TEST_F(PendingWorkTest, NoListCommandDropsARecordBeingCreatedOrEdited) {
  enum class Start { Create, Clone, Edit, Bulk };
  for (const Start start : {Start::Create, Start::Clone, Start::Edit, Start::Bulk}) {
    for (const ListCommand& command : kListCommands) {
      SCOPED_TRACE(std::string(command.name) + " in mode " + std::to_string(int(start)));
      lang::resetLanguage();
      auto w = signIn();
      click(*w, kOwnRow);
      const char* edit = "DBEdit2";
      if (start == Start::Create) button(*w, "Button6")->click();
      if (start == Start::Clone) button(*w, "Button7")->click();
      if (start == Start::Edit) button(*w, "Button4")->click();
      if (start == Start::Bulk) {
        click(*w, kSameDeptRow, Qt::ControlModifier);
        button(*w, "Button4")->click();
        edit = "gDBEdit2";
      }
      child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(2032, 2, 2));
      type(*w, edit, q("Пока не сохранено"));
      const db::Dataset::State pending = w->qLicList().state();
      const int rows = w->qLicList().recordCount();

      command.run(*w);
      EXPECT_TRUE(w->inWorkingMode());
      EXPECT_EQ(w->qLicList().state(), pending);
      EXPECT_EQ(w->qLicList().recordCount(), rows);
      EXPECT_EQ(child<QLineEdit>(*w, edit)->text(), q("Пока не сохранено"));
      // The save holds what was typed.
      const char* save = start == Start::Create ? "Button6" : start == Start::Clone ? "Button7" : "Button4";
      button(*w, save)->click();
      EXPECT_FALSE(w->inWorkingMode());
      EXPECT_EQ(MessageBox::shown(), QStringList{});
      EXPECT_EQ(sql(q("SELECT count(*) FROM licenses WHERE notes = 'Пока не сохранено'")).rows[0][0].toInt(),
                start == Start::Bulk ? 2 : 1);
      sql(q("UPDATE licenses SET notes = NULL WHERE notes = 'Пока не сохранено'"));
    }
  }
}

// Every item of the main menu and of the grid's popup menu, chosen while a
// record is being edited: it is not offered, or it answers with something
// the user sees (a message, a window, a document opened, the texts in
// another language); only the save and the cancel end the edit, and what
// was typed stays until then.
TEST_F(PendingWorkTest, EveryMenuItemInTheMiddleOfAnEditAnswersAndKeepsTheEdit) {
  QStringList names;
  {
    auto w = signIn();
    for (QMenu* m : w->findChildren<QMenu*>())
      for (QAction* a : m->actions())
        if (!a->menu() && !a->isSeparator() && !a->objectName().isEmpty()) names.append(a->objectName());
  }
  ASSERT_GE(names.size(), 20);
  const QStringList endTheEdit{q("miEdit"), q("N1"), q("miManagementCancel")};
  // The dialogs an item opens modally, closed as the user would.
  const QStringList modal{q("miUsers"), q("miDepartments"), q("miViewLogs"), q("miRegisterSettings")};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    lang::resetLanguage();
    MessageBox::clearShown();
    QStringList opened;
    platform::setShellOpenHook([&](const QString& path) { opened.append(path); });
    auto w = signIn();
    click(*w, kOwnRow);
    button(*w, "Button4")->click();
    type(*w, "DBEdit2", q("Пока не сохранено"));
    const int escaped = platform::Application::escapedExceptions();
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    QAction* item = w->findChild<QAction*>(name);
    ASSERT_NE(item, nullptr);
    bool dialog = false;
    if (modal.contains(name))
      testsupport::onNextModal([&](QDialog* d) {
        dialog = true;
        d->reject();
      });
    // The language already chosen changes nothing, as it should.
    const bool offered = item->isEnabled() && item->isVisible() && !(item->isCheckable() && item->isChecked());
    const QString titleBefore = child<QPushButton>(*w, "Button5")->text();
    // Cancel asks before it drops what was typed; the answer is yes.
    if (name == u"miManagementCancel") MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    item->trigger();
    testsupport::handlePostedEvents();

    EXPECT_EQ(platform::Application::escapedExceptions(), escaped);
    // A window it opened, or one already open that it shows again (the
    // expiring list opens by itself at sign-in).
    bool newWindow = name == u"miDueList" && w->reports().dueWindow() && w->reports().dueWindow()->isVisible();
    for (QWidget* t : QApplication::topLevelWidgets())
      newWindow = newWindow || (t->isVisible() && !windowsBefore.contains(t));
    // A language chosen: the texts in it, and the menu marks it.
    const bool relabelled = child<QPushButton>(*w, "Button5")->text() != titleBefore ||
                            (name.startsWith(u"miLang_") && lang::GetCurrentLanguage() == name.mid(7));
    // The about and mail settings handlers are the client's.
    if (offered && name != q("miAbout") && name != q("miMailSettings")) {
      EXPECT_TRUE(dialog || newWindow || relabelled || !opened.isEmpty() || !MessageBox::shown().isEmpty() ||
                  endTheEdit.contains(name))
          << "nothing to be seen";
    }
    if (endTheEdit.contains(name)) {
      EXPECT_FALSE(w->inWorkingMode());
    } else {
      EXPECT_TRUE(w->inWorkingMode());
      EXPECT_EQ(child<QLineEdit>(*w, "DBEdit2")->text(), q("Пока не сохранено"));
    }
    EXPECT_EQ(column(kOwnRow, "notes").toString() == q("Пока не сохранено"), name == u"miEdit" || name == u"N1");
    sql(q("UPDATE licenses SET notes = NULL WHERE notes = 'Пока не сохранено'"));
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t != w.get() && t->isVisible() && !windowsBefore.contains(t)) t->close();
    platform::setShellOpenHook({});
  }
}

TEST_F(PendingWorkTest, ClosingTheWindowAsksBeforeARecordBeingEditedGoes) {
  auto w = signIn();
  click(*w, kOwnRow);
  EXPECT_TRUE(w->close());  // nothing pending: no question
  EXPECT_EQ(MessageBox::shown(), QStringList{});
  w = signIn();
  click(*w, kOwnRow);
  button(*w, "Button4")->click();
  type(*w, "DBEdit2", q("Пока не сохранено"));
  MessageBox::setNextAnswer(MessageBox::Answer::No);
  EXPECT_FALSE(w->close());
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit2")->text(), q("Пока не сохранено"));
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  EXPECT_TRUE(w->close());
  EXPECT_NE(column(kOwnRow, "notes").toString(), q("Пока не сохранено"));
}

TEST_F(PendingWorkTest, ASaveThatFindsNothingPendingSaysSo) {
  auto w = signIn();
  click(*w, kOwnRow);
  button(*w, "Button6")->click();
  // Nothing may re-read the list under a pending record.
  EXPECT_THROW(w->qLicListRefresh(), lang::Refusal);
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Insert);
  // Should the pending row ever go, the save says so and writes nothing.
  const qlonglong before = count(q("SELECT count(*) FROM licenses"));
  w->qLicList().cancel();
  child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(2032, 2, 2));
  button(*w, "Button6")->click();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].startsWith(q("Запись не сохранена")));
  EXPECT_FALSE(w->inWorkingMode());
  EXPECT_EQ(count(q("SELECT count(*) FROM licenses")), before);
}

TEST_F(PendingWorkTest, AFailedInsertStaysPendingUntilSavedOrCancelled) {
  auto w = signIn();
  click(*w, kOwnRow);
  button(*w, "Button6")->click();
  type(*w, "DBEdit1", q("Новая лицензия"));
  child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(2032, 2, 2));
  // The database refuses the insert (as a full disk or a read-only file would).
  sql(q("CREATE TRIGGER refuse BEFORE INSERT ON licenses BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
  button(*w, "Button6")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{q("disk I/O error")});
  // Still creating, with the input; the grid does not move.
  EXPECT_TRUE(w->inWorkingMode());
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Insert);
  EXPECT_TRUE(child<QLineEdit>(*w, "DBEdit1")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit1")->text(), q("Новая лицензия"));
  EXPECT_FALSE(grid(*w)->isEnabled());
  QTest::keyClick(grid(*w), Qt::Key_Down);
  click(*w, kSameDeptRow);
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Insert);
  EXPECT_EQ(platform::Application::escapedExceptions(), 0);
  // Saving again, once the database takes it, writes the record once.
  sql(q("DROP TRIGGER refuse"));
  MessageBox::clearShown();
  button(*w, "Button6")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{});
  EXPECT_FALSE(w->inWorkingMode());
  EXPECT_EQ(count(q("SELECT count(*) FROM licenses WHERE name = 'Новая лицензия'")), 1);
}

TEST_F(PendingWorkTest, NameTwinsTakeOnlyNamesOfTheirLists) {
  // A head of department bulk-edits two rows of the department and types
  // a name that is not in the list, with Enter.
  auto w = signIn(q("demo_head"));
  click(*w, kOwnRow);
  click(*w, kSameDeptRow, Qt::ControlModifier);
  button(*w, "Button4")->click();
  for (const char* name : {"gDBLookupCombobox3", "gDBLookUpComboBox2"}) {
    SCOPED_TRACE(name);
    MessageBox::clearShown();
    auto* twin = child<QComboBox>(*w, name);
    const int items = twin->count();
    twin->lineEdit()->selectAll();
    QTest::keyClicks(twin->lineEdit(), "Nobody");
    QTest::keyClick(twin->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(twin->count(), items);  // no item without a key
    button(*w, "Button4")->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].contains(q("нет в списке")));
    EXPECT_TRUE(w->inWorkingMode());
    twin->setCurrentIndex(-1);
    twin->setEditText(QString());
  }
  for (const char* row : {kOwnRow, kSameDeptRow}) {
    EXPECT_EQ(column(row, "DeptID").toInt(), 1);
    EXPECT_FALSE(column(row, "responsible").isNull());
  }
}

TEST_F(PendingWorkTest, BulkSaveWritesOnlyTheTwinsTheUserChanged) {
  // A cost with more digits than the list shows, on both rows.
  sql(q("UPDATE licenses SET cost = 1234.567 WHERE name IN (:a, :b)"), {{"a", q(kOwnRow)}, {"b", q(kSameDeptRow)}});
  auto w = signIn();
  click(*w, kOwnRow);
  click(*w, kSameDeptRow, Qt::ControlModifier);
  ASSERT_EQ(child<QLineEdit>(*w, "gDBEdit4")->text(), q("1234.57"));
  const QVariantMap before = stored(kOwnRow);
  button(*w, "Button4")->click();
  type(*w, "gDBEdit2", q("Общее"));
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{});
  for (const char* row : {kOwnRow, kSameDeptRow}) EXPECT_DOUBLE_EQ(column(row, "cost").toDouble(), 1234.567);
  EXPECT_EQ(changedColumns(before, stored(kOwnRow)), (QStringList{q("lastChange"), q("lastChangeUser"), q("notes")}));
}

TEST_F(PendingWorkTest, ACancelledBulkEditLeavesNothingForTheNextOne) {
  auto w = signIn();
  click(*w, kOwnRow);
  click(*w, kSameDeptRow, Qt::ControlModifier);
  const QString shown = child<QLineEdit>(*w, "gDBEdit9")->text();
  const QVariantMap before = stored(kOwnRow);
  button(*w, "Button4")->click();
  type(*w, "gDBEdit9", q("3"));
  QTest::mouseClick(child<QCheckBox>(*w, "gDBCheckBox1"), Qt::LeftButton, {}, QPoint(6, 8));
  // Cancel asks before it drops what was typed; the answer is yes.
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  button(*w, "Button11")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgDropChanges)});
  MessageBox::clearShown();
  EXPECT_EQ(child<QLineEdit>(*w, "gDBEdit9")->text(), shown);
  // The same rows, edited again and saved untouched: nothing is written.
  button(*w, "Button4")->click();
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{});
  EXPECT_EQ(changedColumns(before, stored(kOwnRow)), QStringList{});
}

TEST_F(PendingWorkTest, ARecordChangedOrDeletedMeanwhileIsNotWrittenAndCancelRereadsIt) {
  struct Case {
    const char* other;  // what another user does while the record is edited
    bool listedAfter;   // the record is still in the list after the cancel
  };
  const Case cases[] = {
      {"UPDATE licenses SET dtdelete = GETDATE() WHERE name = :n", false},
      {"UPDATE licenses SET notes = 'Правка коллеги' WHERE name = :n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    auto w = signIn();
    click(*w, kOwnRow);
    button(*w, "Button4")->click();
    type(*w, "DBEdit2", q("Моя правка"));
    sql(q(c.other), {{"n", q(kOwnRow)}});
    MessageBox::clearShown();
    button(*w, "Button4")->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].contains(q("другим пользователем")));
    EXPECT_TRUE(MessageBox::shown()[0].contains(q("Отменить")));  // says what to do
    EXPECT_NE(column(kOwnRow, "notes").toString(), q("Моя правка"));
    EXPECT_TRUE(w->inWorkingMode());
    // The cancel reads the list again, keeping the record where it is.
    button(*w, "Button11")->click();
    EXPECT_FALSE(w->inWorkingMode());
    db::Dataset& list = w->qLicList();
    EXPECT_EQ(list.locate(q("Наименование"), q(kOwnRow)), c.listedAfter);
    if (c.listedAfter) {
      EXPECT_EQ(list.value(q("Описание")).toString(), q("Правка коллеги"));
      // The next edit starts from what is stored, and goes through.
      click(*w, kOwnRow);
      button(*w, "Button4")->click();
      type(*w, "DBEdit2", q("Моя правка"));
      MessageBox::clearShown();
      button(*w, "Button4")->click();
      EXPECT_EQ(MessageBox::shown(), QStringList{});
      EXPECT_EQ(column(kOwnRow, "notes").toString(), q("Моя правка"));
    }
    sql(q("UPDATE licenses SET dtdelete = NULL, notes = NULL WHERE name = :n"), {{"n", q(kOwnRow)}});
  }
}

TEST_F(PendingWorkTest, NewRecordsStartInsideTheRightsOfTheirAuthor) {
  struct Case {
    const char* user;
    int departments;  // the departments offered
    QVariant dept;    // preset department
    bool selfResponsible;
  };
  const Case cases[] = {
      {"demo_admin", 4, QVariant(), false},
      {"demo_head", 1, 1, false},
      {"demo_resp", 1, QVariant(), true},
  };
  for (const Case& c : cases) {
    for (const char* command : {"Button6", "Button7"}) {
      SCOPED_TRACE(std::string(c.user) + " " + command);
      auto w = signIn(q(c.user));
      click(*w, kOtherDeptRow);  // a row the head and the responsible person may not change
      button(*w, command)->click();
      EXPECT_EQ(child<QComboBox>(*w, "DBLookupComboBox3")->count(), c.departments);
      const QString name = q("Новая ") + q(c.user) + q(command);
      type(*w, "DBEdit1", name);
      child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(2032, 2, 2));
      button(*w, command)->click();
      ASSERT_FALSE(w->inWorkingMode());
      const db::Result r = sql(q("SELECT l.DeptID, wc.login FROM licenses l LEFT JOIN licworkersContacts wc "
                                 "ON wc.WorkerID = l.responsible WHERE l.name = :n"),
                               {{"n", name}});
      ASSERT_EQ(r.rows.size(), 1);
      if (c.dept.isValid()) {
        EXPECT_EQ(r.rows[0][0].toInt(), c.dept.toInt());
      } else if (std::string(command) == "Button7") {
        EXPECT_TRUE(r.rows[0][0].isNull());  // a copy has no department
      }
      if (c.selfResponsible) {
        EXPECT_EQ(r.rows[0][1].toString(), q(c.user));
      }
      // And its author may edit it.
      ASSERT_TRUE(w->qLicList().locate(q("Наименование"), name));
      click(*w, name.toUtf8().constData());
      EXPECT_TRUE(button(*w, "Button4")->isEnabled());
    }
  }
}

}  // namespace
