// Every way the main window writes a record, for every role: a record the
// user may not change stays as it is whichever path the write takes (a
// click, a key, a menu item, a command called past its disabled button),
// also when another user moved the record out of the user's reach after the
// window read it; and every record written names its author and the moment.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

#include "admin/categorydialog.h"
#include "admin/departmentswindow.h"
#include "db/error.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ui/messagebox.h"
#include "register/importer.h"
#include "registry/admincommands.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::MainWindow;
using windowtest::kOtherDeptRow;
using windowtest::kOwnRow;
using windowtest::kSameDeptRow;
using windowtest::q;

class WriteRightsTest : public windowtest::RegisterWindowTest {
 protected:
  static bool saving(MainWindow& w) { return button(w, "Button4")->text() == q("Сохранить"); }
  // Whatever mode a path left the window in, its edit is typed and saved,
  // then the mode is left.
  static void finishEdit(MainWindow& w, const char* edit) {
    if (!saving(w)) return;
    auto* e = child<QLineEdit>(w, edit);
    if (e->isEnabled()) e->setText(q("Чужая правка"));
    QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
    if (saving(w)) QTest::mouseClick(button(w, "Button11"), Qt::LeftButton);
  }
  // The same by the keys: typed, Ctrl+S, and Esc (answering its question)
  // when the save was refused.
  static void finishEditByKeys(MainWindow& w, const char* edit) {
    if (!saving(w)) return;
    auto* e = child<QLineEdit>(w, edit);
    if (e->isEnabled()) e->setText(q("Чужая правка"));
    press(w, Qt::Key_S, Qt::ControlModifier);
    if (!saving(w)) return;
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    press(w, Qt::Key_Escape);
  }
  // A key to the control that has the keyboard, as the user presses it.
  static void press(MainWindow& w, int key, Qt::KeyboardModifiers mods = {}) {
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&w);
    QTest::keyClick(to, Qt::Key(key), mods);
    QCoreApplication::processEvents();
  }
  // The row current in the grid, which has the keyboard.
  static void toRow(MainWindow& w, const char* row) {
    QTableView* g = grid(w);
    g->setFocus();
    g->selectionModel()->setCurrentIndex(g->model()->index(rowOf(w, row), columnOf(w, "Наименование")),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
  }
  static void menuItem(MainWindow& w, const char* name) {
    w.SyncMainMenu();  // as when the menu opens
    w.findChild<QAction*>(q(name))->trigger();
  }
};

TEST_F(WriteRightsTest, NoPathChangesARecordTheRoleMayNotChange) {
  struct Path {
    const char* name;
    std::function<void(MainWindow&, const char* row)> act;
  };
  const Path paths[] = {
      {"a click on a notice flag", [](MainWindow& w, const char* row) { click(w, row, {}, "За 15 дней"); }},
      {"the edit command past its disabled button",
       [](MainWindow& w, const char* row) {
         click(w, row);
         w.editor().Button4Click();
         finishEdit(w, "DBEdit2");
       }},
      {"the edit menu item",
       [](MainWindow& w, const char* row) {
         click(w, row);
         menuItem(w, "miEdit");
         finishEdit(w, "DBEdit2");
       }},
      {"a double click",
       [](MainWindow& w, const char* row) {
         QTableView* g = grid(w);
         const QModelIndex at = g->model()->index(rowOf(w, row), columnOf(w, "Наименование"));
         QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
         finishEdit(w, "DBEdit2");
       }},
      {"the keyboard, then the edit button",
       [](MainWindow& w, const char* row) {
         click(w, kOwnRow);
         toRow(w, row);
         QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
         finishEdit(w, "DBEdit2");
       }},
      {"F2, then Ctrl+S",
       [](MainWindow& w, const char* row) {
         toRow(w, row);
         press(w, Qt::Key_F2);
         finishEditByKeys(w, "DBEdit2");
       }},
      {"Enter on the row, then Ctrl+S",
       [](MainWindow& w, const char* row) {
         toRow(w, row);
         press(w, Qt::Key_Return);
         finishEditByKeys(w, "DBEdit2");
       }},
      {"Ctrl+A, F2, then Ctrl+S",
       [](MainWindow& w, const char*) {
         click(w, kOwnRow);
         grid(w)->setFocus();
         press(w, Qt::Key_A, Qt::ControlModifier);
         press(w, Qt::Key_F2);
         finishEditByKeys(w, "gDBEdit2");
       }},
      {"Del on the row",
       [](MainWindow& w, const char* row) {
         toRow(w, row);
         MessageBox::setNextAnswer(MessageBox::Answer::Ok);
         press(w, Qt::Key_Delete);
       }},
      {"a bulk edit together with a record of the user's own",
       [](MainWindow& w, const char* row) {
         click(w, kOwnRow);
         click(w, row, Qt::ControlModifier);
         w.editor().Button4Click();
         finishEdit(w, "gDBEdit2");
       }},
      {"Ctrl+A, then the edit command",
       [](MainWindow& w, const char*) {
         click(w, kOwnRow);
         QTest::keyClick(grid(w), Qt::Key_A, Qt::ControlModifier);
         QCoreApplication::processEvents();
         w.editor().Button4Click();
         finishEdit(w, "gDBEdit2");
       }},
      {"the delete command past its disabled button",
       [](MainWindow& w, const char* row) {
         click(w, row);
         MessageBox::setNextAnswer(MessageBox::Answer::Ok);
         w.editor().Button5Click();
       }},
      {"the delete menu item",
       [](MainWindow& w, const char* row) {
         click(w, row);
         MessageBox::setNextAnswer(MessageBox::Answer::Ok);
         menuItem(w, "miDelete");
       }},
      {"a cell typed over",
       [](MainWindow& w, const char* row) {
         QAbstractItemModel* m = grid(w)->model();
         m->setData(m->index(rowOf(w, row), columnOf(w, "Описание")), q("Чужая правка"));
       }},
      {"a click on the auto-renewal flag", [](MainWindow& w, const char* row) { click(w, row, {}, "Автопродление"); }},
      {"the renewal editors past the disabled edit button",
       [](MainWindow& w, const char* row) {
         click(w, row);
         w.editor().Button4Click();
         if (!saving(w)) return;
         for (const auto& [edit, text] : {std::pair{"DBEdit10", "30"}, {"DBEdit11", "12"}, {"DBEdit12", "EUR"}})
           child<QLineEdit>(w, edit)->setText(q(text));
         child<QCheckBox>(w, "DBCheckBox4")->setChecked(true);
         finishEdit(w, "DBEdit2");
       }},
      {"the renewal twins of a bulk edit together with a record of the user's own",
       [](MainWindow& w, const char* row) {
         click(w, kOwnRow);
         click(w, row, Qt::ControlModifier);
         w.editor().Button4Click();
         if (!saving(w)) return;
         for (const auto& [edit, text] : {std::pair{"gDBEdit10", "30"}, {"gDBEdit11", "12"}, {"gDBEdit12", "EUR"}})
           child<QLineEdit>(w, edit)->setText(q(text));
         child<QCheckBox>(w, "gDBCheckBox4")->setCheckState(Qt::Checked);
         finishEdit(w, "gDBEdit2");
       }},
      {"a renewal cell typed over",
       [](MainWindow& w, const char* row) {
         QAbstractItemModel* m = grid(w)->model();
         m->setData(m->index(rowOf(w, row), columnOf(w, "Валюта")), q("EUR"));
         m->setData(m->index(rowOf(w, row), columnOf(w, "Срок уведомления")), q("30"));
       }},
  };
  for (const char* user : {"demo_head", "demo_resp", "demo_observer"}) {
    auto w = signIn(q(user));
    // The window has the keyboard, as the user's window has.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    for (const Path& path : paths) {
      SCOPED_TRACE(std::string(user) + ": " + path.name);
      MessageBox::setTestMode(true);
      const QVariantMap before = stored(kOtherDeptRow);
      path.act(*w, kOtherDeptRow);
      EXPECT_EQ(changedColumns(before, stored(kOtherDeptRow)), QStringList{});
      EXPECT_FALSE(saving(*w));
      EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Browse);
    }
  }
}

TEST_F(WriteRightsTest, ARefusedFlagClickSaysWhyInTheUsersLanguage) {
  lang::LoadLanguage(q("en"));
  ASSERT_NE(lang::currentLanguageFile(), nullptr) << "lang_en.ini beside the test program";
  for (const char* user : {"demo_head", "demo_resp"}) {
    SCOPED_TRACE(user);
    auto w = signIn(q(user));
    MessageBox::setTestMode(true);
    const QVariantMap before = stored(kOtherDeptRow);
    click(*w, kOtherDeptRow, {}, "За 15 дней");
    EXPECT_EQ(MessageBox::shown(),
              QStringList{q("You have no right to change the record \"%1\".").arg(q(kOtherDeptRow))});
    EXPECT_EQ(changedColumns(before, stored(kOtherDeptRow)), QStringList{});
  }
}

TEST_F(WriteRightsTest, ARecordMovedOutOfReachMeanwhileIsNotWritten) {
  // The window read the record as the user's own; another user then gives
  // it to another department and person, before a save or a flag click.
  const std::pair<const char*, std::function<void(MainWindow&)>> writes[] = {
      {"a save",
       [](MainWindow& w) {
         QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
         type(w, "DBEdit2", q("Правка после передачи"));
         QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
       }},
      {"a flag click", [](MainWindow& w) { click(w, kOwnRow, {}, "За 30 дней"); }},
  };
  for (const char* user : {"demo_head", "demo_resp"}) {
    for (const auto& [name, write] : writes) {
      SCOPED_TRACE(std::string(user) + ", " + name);
      sql(q("UPDATE licenses SET DeptID = 1, responsible = 3 WHERE name = :n"), {{"n", q(kOwnRow)}});
      auto w = signIn(q(user));
      click(*w, kOwnRow);
      ASSERT_TRUE(button(*w, "Button4")->isEnabled());
      sql(q("UPDATE licenses SET DeptID = 2, responsible = 10 WHERE name = :n"), {{"n", q(kOwnRow)}});
      const QVariantMap before = stored(kOwnRow);
      MessageBox::clearShown();
      write(*w);
      ASSERT_EQ(MessageBox::shown().size(), 1);
      EXPECT_TRUE(MessageBox::shown()[0].startsWith(lang::TranslateText(lang::kMsgChangedMeanwhile)));
      EXPECT_EQ(changedColumns(before, stored(kOwnRow)), QStringList{});
      if (saving(*w)) QTest::mouseClick(button(*w, "Button11"), Qt::LeftButton);
    }
  }
}

// A head of department whom another administrator makes an observer while
// the window is open: a save, a flag click and an import are refused at the
// write, with the role as the register now gives it.
TEST_F(WriteRightsTest, ARoleTakenAwayMeanwhileIsRefusedAtTheWrite) {
  const std::pair<const char*, std::function<void(MainWindow&)>> writes[] = {
      {"a save",
       [](MainWindow& w) {
         click(w, kSameDeptRow);
         QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
         type(w, "DBEdit2", q("Правка после понижения"));
         QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
       }},
      {"a flag click", [](MainWindow& w) { click(w, kSameDeptRow, {}, "За 30 дней"); }},
      {"an import",
       [](MainWindow& w) {
         registry::ImportRecord r;
         r.values = {{q("name"), q("Импорт после понижения")},
                     {q("DTexpire"), QDate(2031, 1, 1)},
                     {q("type"), q("Лицензия")},
                     {q("DeptID"), qlonglong(1)}};
         lang::guarded(&w, [&] { registry::writeImport(w.connection(), {r}, false, w.role(), q("автор")); });
       }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    sql(q("UPDATE licworkersContacts SET RoleID = 2 WHERE login = 'demo_head'"));
    auto w = signIn(q("demo_head"));
    click(*w, kSameDeptRow);
    ASSERT_TRUE(button(*w, "Button4")->isEnabled());
    sql(q("UPDATE licworkersContacts SET RoleID = 4 WHERE login = 'demo_head'"));
    const QVariantMap before = stored(kSameDeptRow);
    MessageBox::clearShown();
    write(*w);
    EXPECT_EQ(MessageBox::shown().filter(lang::TranslateText(lang::kMsgNoRightToChange).section(u'%', 0, 0)).size(), 1)
        << MessageBox::shown().join('\n').toStdString();
    EXPECT_EQ(changedColumns(before, stored(kSameDeptRow)), QStringList{});
    EXPECT_EQ(count(q("SELECT count(*) FROM licenses WHERE name = 'Импорт после понижения'")), 0);
    if (saving(*w)) {
      MessageBox::setNextAnswer(MessageBox::Answer::Yes);
      QTest::mouseClick(button(*w, "Button11"), Qt::LeftButton);
    }
  }
}

TEST_F(WriteRightsTest, EveryWriteNamesItsAuthor) {
  struct Write {
    const char* name;
    const char* record;
    std::function<void(MainWindow&)> act;
  };
  const Write writes[] = {
      {"a flag click", kOwnRow, [](MainWindow& w) { click(w, kOwnRow, {}, "За 90 дней"); }},
      {"a single edit", kOwnRow,
       [](MainWindow& w) {
         click(w, kOwnRow);
         QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
         type(w, "DBEdit2", q("Своя правка"));
         QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
       }},
      {"a bulk edit", kSameDeptRow,
       [](MainWindow& w) {
         click(w, kOwnRow);
         click(w, kSameDeptRow, Qt::ControlModifier);
         QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
         type(w, "gDBEdit8", q("ООО «Общий контрагент»"));
         QTest::mouseClick(button(w, "Button4"), Qt::LeftButton);
       }},
      {"a delete", kSameDeptRow,
       [](MainWindow& w) {
         click(w, kSameDeptRow);
         MessageBox::setNextAnswer(MessageBox::Answer::Ok);
         QTest::mouseClick(button(w, "Button5"), Qt::LeftButton);
       }},
  };
  // The head of department may change both records (department 1).
  auto w = signIn(q("demo_head"));
  for (const Write& write : writes) {
    SCOPED_TRACE(write.name);
    MessageBox::setTestMode(true);
    const QDateTime start = QDateTime::currentDateTime();
    write.act(*w);
    // Nothing shown but the delete's own question.
    QStringList shown = MessageBox::shown();
    shown.removeAll(q("Удалить выбранную лицензию?"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    EXPECT_EQ(column(write.record, "lastChangeUser").toString(), q("demo_head"));
    EXPECT_GE(column(write.record, "lastChange").toDateTime(), start);
  }
  // A cell typed over, by the administrator.
  auto admin = signIn();
  QAbstractItemModel* m = grid(*admin)->model();
  ASSERT_TRUE(m->setData(m->index(rowOf(*admin, kOtherDeptRow), columnOf(*admin, "Описание")), q("В ячейке")));
  EXPECT_EQ(column(kOtherDeptRow, "notes").toString(), q("В ячейке"));
  EXPECT_EQ(column(kOtherDeptRow, "lastChangeUser").toString(), admin->connection().login());
  EXPECT_FALSE(column(kOtherDeptRow, "lastChange").isNull());
}

TEST_F(WriteRightsTest, ImportCategoriesAndDepartmentsCheckTheRightsAsTheyWrite) {
  auto record = [](const char* name, int dept) {
    registry::ImportRecord r;
    r.values = {{q("name"), q(name)},
                {q("DTexpire"), QDate(2031, 1, 1)},
                {q("type"), q("Лицензия")},
                {q("DeptID"), qlonglong(dept)}};
    return r;
  };
  struct Case {
    const char* user;
    int dept;
    bool imports;      // the import is written
    bool categories;   // a category is added and renamed
    bool departments;  // a department is added
  };
  const Case cases[] = {
      {"", 2, true, true, true},
      {"demo_head", 1, true, true, false},
      {"demo_head", 2, false, true, false},
      {"demo_resp", 1, false, false, false},
      {"demo_observer", 1, false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(*c.user ? c.user : "administrator") + ", department " + std::to_string(c.dept));
    MessageBox::setTestMode(true);
    auto w = signIn(q(c.user));
    const QString name = QStringLiteral("Импорт %1").arg(++n);
    bool written = false;
    try {
      written = registry::writeImport(w->connection(), {record(name.toUtf8().constData(), c.dept)}, false, w->role(),
                                      q("автор")) == 1;
    } catch (const lang::Refusal& e) {
      EXPECT_EQ(e.message().toStdString(), lang::TranslateText(lang::kMsgNoRightToChange).arg(name).toStdString());
    }
    EXPECT_EQ(written, c.imports);
    EXPECT_EQ(count(q("SELECT count(*) FROM licenses WHERE name = '%1'").arg(name)), c.imports ? 1 : 0);
    if (c.imports) {
      EXPECT_EQ(column(name.toUtf8().constData(), "lastChangeUser").toString(), q("автор"));
    }

    // The add-category dialog as the program hands it to the window.
    admin::CategoryDialog fcat;
    w->administration().setAdminWindows(&fcat, nullptr);
    fcat.findChild<QLineEdit*>(q("Edit1"))->setText(q("Категория ") + name);
    fcat.show();
    fcat.findChild<QPushButton*>(q("Button1"))->click();
    EXPECT_EQ(count(q("SELECT count(*) FROM licCategories WHERE catName = '%1'").arg(q("Категория ") + name)),
              c.categories ? 1 : 0);
    if (!c.categories) {
      EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgNoRightToCategories)});
    }
    // The same dialog renaming a category.
    MessageBox::clearShown();
    fcat.setRenaming(2, q("Офисные приложения"));
    fcat.findChild<QLineEdit*>(q("Edit1"))->setText(q("Переименована ") + name);
    fcat.findChild<QPushButton*>(q("Button1"))->click();
    EXPECT_EQ(count(q("SELECT count(*) FROM licCategories WHERE catName = '%1'").arg(q("Переименована ") + name)),
              c.categories ? 1 : 0);
    fcat.setAdding();
    w->administration().setAdminWindows(nullptr, nullptr);
    // A department, by the function its window calls.
    try {
      admin::addDepartment(w->connection(), &w->role(), q("Отдел ") + name);
    } catch (const lang::Refusal& e) {
      EXPECT_EQ(e.message(), lang::TranslateText(lang::kMsgNoRightToDepartments));
    }
    EXPECT_EQ(count(q("SELECT count(*) FROM licDeparts WHERE DeptName = '%1'").arg(q("Отдел ") + name)),
              c.departments ? 1 : 0);
  }
}

}  // namespace
