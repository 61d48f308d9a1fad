// The departments window from the main window: adding, renaming and
// deleting departments with their checks, another user changing them
// underneath, the lists of the main window following without a restart, and
// the administrator alone reaching them.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

#include "admin/departmentswindow.h"
#include "lang/guard.h"
#include "lang/refusal.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using windowtest::q;

class Departments : public windowtest::RegisterWindowTest {
 protected:
  // Opens the window through the Administration menu and lets `act` work it.
  static void open(registry::MainWindow& w, const std::function<void(QDialog*)>& act) {
    testsupport::onNextModal([act](QDialog* d) {
      act(d);
      if (d->isVisible()) d->findChild<QPushButton*>(q("Button4"))->click();
    });
    w.findChild<QAction*>(q("miDepartments"))->trigger();
  }
  static void choose(QDialog* d, const QString& name) {
    auto* list = d->findChild<QListWidget*>(q("ListBox1"));
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->setCurrentItem(found[0]);
  }
  static QStringList listed(QDialog* d) {
    QStringList out;
    auto* list = d->findChild<QListWidget*>(q("ListBox1"));
    for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
    return out;
  }
  // The search by department chosen, so that its names are listed.
  static void searchByDepartment(registry::MainWindow& w) {
    auto* field = child<QComboBox>(w, "ComboBox1");
    field->setCurrentIndex(field->findText(lang::TranslateText(lang::kSearchDepartment)));
  }
  qlonglong named(const char* name) {
    return sql(q("select count(*) from licDeparts where DeptName = :n"), {{"n", q(name)}}).rows[0][0].toLongLong();
  }
};

TEST_F(Departments, AddedAndRenamedEverywhereWithoutARestart) {
  auto w = signIn();
  searchByDepartment(*w);
  click(*w, windowtest::kSameDeptRow);  // department 1
  open(*w, [&](QDialog* d) {
    typeAndPress(d, q("  Отдел закупок  "), "Button1");
    EXPECT_TRUE(listed(d).contains(q("Отдел закупок")));
    choose(d, q("Отдел информационных технологий"));
    EXPECT_EQ(d->findChild<QLineEdit*>(q("Edit1"))->text(), q("Отдел информационных технологий"));
    typeAndPress(d, q("ИТ"), "Button2");
    EXPECT_TRUE(listed(d).contains(q("ИТ")));
  });
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  // Trimmed, numbered after the others.
  EXPECT_EQ(named("Отдел закупок"), 1);
  EXPECT_EQ(count(q("select ID from licDeparts where DeptName = 'Отдел закупок'")), 5);
  EXPECT_EQ(sql(q("select DeptName from licDeparts where ID = 1")).rows[0][0].toString(), q("ИТ"));
  // The editor shows the record's department under its new name, and every
  // list offers both names.
  EXPECT_EQ(child<QComboBox>(*w, "DBLookupComboBox3")->currentText(), q("ИТ"));
  for (const char* box : {"DBLookupComboBox3", "gDBLookupCombobox3", "ComboBox2"}) {
    SCOPED_TRACE(box);
    const QStringList names = items(child<QComboBox>(*w, box));
    EXPECT_TRUE(names.contains(q("ИТ")));
    EXPECT_TRUE(names.contains(q("Отдел закупок")));
    EXPECT_FALSE(names.contains(q("Отдел информационных технологий")));
  }
  EXPECT_EQ(w->qLicList().value(rowOf(*w, windowtest::kSameDeptRow), w->qLicList().field(q("Отдел"))).toString(),
            q("ИТ"));
}

TEST_F(Departments, NamesAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    const char* typed;
    const char* press;  // Button1 adds, Button2 renames Бухгалтерия
    QString message;
  };
  const Case cases[] = {
      {"empty", "   ", "Button1", lang::TranslateText(lang::kMsgDepartmentNameRequired)},
      {"a namesake by letter case", "отдел ПРОДАЖ", "Button1",
       lang::TranslateText(lang::kMsgDepartmentExists).arg(q("Отдел продаж"))},
      {"renamed to another's name", " юридический отдел", "Button2",
       lang::TranslateText(lang::kMsgDepartmentExists).arg(q("Юридический отдел"))},
      {"renamed to nothing", "", "Button2", lang::TranslateText(lang::kMsgDepartmentNameRequired)},
      {"a pasted line break", "Первая\nвторая", "Button1", lang::TranslateText(lang::kMsgNameHasControlCharacters)},
      {"a control character", "Отдел\x01", "Button2", lang::TranslateText(lang::kMsgNameHasControlCharacters)},
  };
  auto w = signIn();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MessageBox::clearShown();
    open(*w, [&](QDialog* d) {
      choose(d, q("Бухгалтерия"));
      auto* edit = d->findChild<QLineEdit*>(q("Edit1"));
      edit->setText(q(k.typed));
      auto* button = d->findChild<QPushButton*>(q(k.press));
      // A name that cannot be written leaves the buttons off; called past
      // them, the window says why.
      if (button->isEnabled())
        button->click();
      else if (QString(q(k.press)) == q("Button1"))
        lang::guarded(d, [&] { static_cast<admin::DepartmentsWindow*>(d)->Button1Click(); });
      else
        lang::guarded(d, [&] { static_cast<admin::DepartmentsWindow*>(d)->Button2Click(); });
    });
    EXPECT_EQ(MessageBox::shown(), QStringList{k.message});
    EXPECT_EQ(count(q("select count(*) from licDeparts")), 4);
    EXPECT_EQ(named("Бухгалтерия"), 1);
  }
  // A name longer than the column is refused whole, never cut.
  const QList<admin::Department> none;
  EXPECT_EQ(admin::departmentName(QString(100, u'Я'), none), QString(100, u'Я'));
  try {
    admin::departmentName(QString(101, u'Я'), none);
    ADD_FAILURE() << "a name of 101 characters was taken";
  } catch (const lang::Refusal& e) {
    EXPECT_EQ(e.message(), lang::TranslateText(lang::kMsgDepartmentNameTooLong).arg(100));
  }
  // Its own name in another letter case is a rename.
  EXPECT_EQ(admin::departmentName(q("БУХГАЛТЕРИЯ"), {{2, q("Бухгалтерия")}}, 2), q("БУХГАЛТЕРИЯ"));
}

TEST_F(Departments, ADepartmentInUseIsNotDeletedAndTheMessageCountsItsUses) {
  // Department 5 is used by one deleted record alone; 6 by nothing.
  sql(q("insert into licDeparts (ID, DeptName) values (5, 'Архив'), (6, 'Пустой отдел')"));
  sql(q("update licenses set DeptID = 5, dtdelete = getdate() where name = :n"), {{"n", q(windowtest::kOtherDeptRow)}});
  const qlonglong persons = count(q("select count(*) from licWorkersContacts where DeptID = 1"));
  const qlonglong records = count(q("select count(*) from licenses where DeptID = 1"));
  ASSERT_GT(persons, 0);
  ASSERT_GT(records, 0);
  auto w = signIn();
  open(*w, [&](QDialog* d) {
    for (const auto& [name, uses] : {std::pair{q("Отдел информационных технологий"), std::pair{persons, records}},
                                     std::pair{q("Архив"), std::pair{0LL, 1LL}}}) {
      MessageBox::clearShown();
      choose(d, name);
      MessageBox::setNextAnswer(MessageBox::Answer::Ok);
      d->findChild<QPushButton*>(q("Button3"))->click();
      EXPECT_EQ(
          MessageBox::shown(),
          (QStringList{lang::TranslateText(lang::kMsgDeleteDepartment).arg(name),
                       lang::TranslateText(lang::kMsgDepartmentInUse).arg(name).arg(uses.first).arg(uses.second)}));
      EXPECT_TRUE(listed(d).contains(name));
    }
    // Cancelled, then confirmed.
    choose(d, q("Пустой отдел"));
    MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
    d->findChild<QPushButton*>(q("Button3"))->click();
    EXPECT_EQ(named("Пустой отдел"), 1);
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    d->findChild<QPushButton*>(q("Button3"))->click();
    EXPECT_FALSE(listed(d).contains(q("Пустой отдел")));
  });
  EXPECT_EQ(count(q("select count(*) from licDeparts")), 5);
  EXPECT_EQ(named("Пустой отдел"), 0);
  EXPECT_FALSE(items(child<QComboBox>(*w, "gDBLookupCombobox3")).contains(q("Пустой отдел")));
}

TEST_F(Departments, AnotherUsersChangesUnderneathAreSeenAndSaid) {
  sql(q("insert into licDeparts (ID, DeptName) values (5, 'Склад'), (6, 'Гараж')"));
  auto w = signIn();
  open(*w, [&](QDialog* d) {
    // Deleted meanwhile: neither renamed nor deleted, and no longer listed.
    for (const char* press : {"Button2", "Button3"}) {
      SCOPED_TRACE(press);
      MessageBox::clearShown();
      sql(q("insert into licDeparts (ID, DeptName) values (7, 'Временный')"));
      static_cast<admin::DepartmentsWindow*>(d)->reread();
      choose(d, q("Временный"));
      sql(q("delete from licDeparts where ID = 7"));
      MessageBox::setNextAnswer(MessageBox::Answer::Ok);
      typeAndPress(d, q("Постоянный"), press);
      EXPECT_EQ(MessageBox::shown().last(), lang::TranslateText(lang::kMsgDepartmentGone).arg(q("Временный")));
      EXPECT_FALSE(listed(d).contains(q("Временный")));
      EXPECT_EQ(count(q("select count(*) from licDeparts where ID = 7 or DeptName = 'Постоянный'")), 0);
    }
    // Renamed meanwhile: the name it took is taken.
    MessageBox::clearShown();
    sql(q("update licDeparts set DeptName = 'Логистика' where ID = 5"));
    choose(d, q("Гараж"));
    typeAndPress(d, q("ЛОГИСТИКА"), "Button2");
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgDepartmentExists).arg(q("Логистика"))});
    EXPECT_TRUE(listed(d).contains(q("Логистика")));
    EXPECT_EQ(named("Гараж"), 1);
    // Used meanwhile: not deleted.
    MessageBox::clearShown();
    sql(q("update licenses set DeptID = 6 where name = :n"), {{"n", q(windowtest::kOtherDeptRow)}});
    choose(d, q("Гараж"));
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    d->findChild<QPushButton*>(q("Button3"))->click();
    EXPECT_EQ(MessageBox::shown().last(), lang::TranslateText(lang::kMsgDepartmentInUse).arg(q("Гараж")).arg(0).arg(1));
    EXPECT_EQ(named("Гараж"), 1);
  });
}

// A right taken away by another administrator while the windows are open
// is refused at the write, on every path an administrator had: the
// departments, the category dialog's add and rename, "-", the users window.
TEST_F(Departments, ARightTakenAwayMeanwhileIsRefusedAtTheWrite) {
  auto w = signIn();
  click(*w, windowtest::kSameDeptRow);
  sql(q("update licworkersContacts set RoleID = 4 where login = SUSER_NAME()"));
  const qlonglong departments = count(q("select count(*) from licDeparts"));
  const qlonglong categories = count(q("select count(*) from licCategories where dtdelete is null"));
  const QString departmentsRefused = lang::TranslateText(lang::kMsgNoRightToDepartments);
  const QString categoriesRefused = lang::TranslateText(lang::kMsgNoRightToCategories);

  MessageBox::clearShown();
  open(*w, [&](QDialog* d) {
    d->findChild<QLineEdit*>(q("Edit1"))->setText(q("Новый отдел"));
    d->findChild<QPushButton*>(q("Button1"))->click();
    choose(d, q("Бухгалтерия"));
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    d->findChild<QPushButton*>(q("Button3"))->click();
  });
  EXPECT_EQ(MessageBox::shown().filter(departmentsRefused).size(), 2) << MessageBox::shown().join('\n').toStdString();

  MessageBox::clearShown();
  for (const char* b : {"Button1", "Button15"}) {
    testsupport::onNextModal([](QDialog* d) {
      typeAndPress(d, q("Категория"), "Button1");
      if (d->isVisible()) d->reject();
    });
    button(*w, b)->click();
  }
  MessageBox::setNextAnswer(MessageBox::Answer::Ok);
  button(*w, "Button2")->click();
  EXPECT_EQ(MessageBox::shown().filter(categoriesRefused).size(), 3) << MessageBox::shown().join('\n').toStdString();

  MessageBox::clearShown();
  const qlonglong positions = count(q("select count(*) from licworkersContacts where Position = 'Другая'"));
  testsupport::onNextModal([](QDialog* d) {
    auto* position = d->findChild<QLineEdit*>(q("DBEdit2"));
    position->setFocus();
    position->selectAll();
    testsupport::typeKeys(position, q("Другая"));
    d->findChild<QToolButton*>(q("nbPost"))->click();
    d->findChild<QToolButton*>(q("nbCancel"))->click();
    d->reject();
  });
  w->findChild<QAction*>(q("miUsers"))->trigger();
  EXPECT_TRUE(MessageBox::shown().contains(lang::TranslateText(lang::kMsgNoRightToUsers)))
      << MessageBox::shown().join('\n').toStdString();
  EXPECT_EQ(count(q("select count(*) from licworkersContacts where Position = 'Другая'")), positions);

  EXPECT_EQ(count(q("select count(*) from licDeparts")), departments);
  EXPECT_EQ(count(q("select count(*) from licCategories where dtdelete is null")), categories);
  EXPECT_EQ(count(q("select count(*) from licCategories where catName = 'Категория'")), 0);
}

// Enter in the name adds it, as the button beside it does; Esc closes.
TEST_F(Departments, EnterAddsTheNameTyped) {
  auto w = signIn();
  open(*w, [&](QDialog* d) {
    auto* edit = d->findChild<QLineEdit*>(q("Edit1"));
    edit->setFocus();
    edit->setText(q("Склад"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(named("Склад"), 1);
}

TEST_F(Departments, OnlyAnAdministratorReachesThem) {
  for (const char* user : {"demo_head", "demo_resp", "demo_observer"}) {
    SCOPED_TRACE(user);
    auto w = signIn(q(user));
    w->SyncMainMenu();
    EXPECT_FALSE(w->commands().mayRun(registry::Command::Departments));
    auto* item = w->findChild<QAction*>(q("miDepartments"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible() && item->isEnabled());
    // Past the menu, the command opens nothing.
    EXPECT_FALSE(opensModal([&] {
      w->commands().action(registry::Command::Departments)->trigger();
      w->administration().miDepartmentsClick();
    }));
    // The window and its writes check the user as they write.
    admin::DepartmentsWindow window;
    window.setConnection(&w->connection());
    window.setUser(&w->role());
    window.show();
    EXPECT_FALSE(window.findChild<QPushButton*>(q("Button1"))->isEnabled());
    window.findChild<QLineEdit*>(q("Edit1"))->setText(q("Чужой отдел"));
    MessageBox::clearShown();
    lang::guarded(&window, [&] { window.Button1Click(); });
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgNoRightToDepartments)});
    EXPECT_THROW(admin::deleteDepartment(w->connection(), &w->role(), {4, q("Юридический отдел")}), lang::Refusal);
    EXPECT_THROW(admin::renameDepartment(w->connection(), &w->role(), {4, q("Юридический отдел")}, q("Ю")),
                 lang::Refusal);
    EXPECT_EQ(count(q("select count(*) from licDeparts")), 4);
    EXPECT_EQ(named("Юридический отдел"), 1);
  }
}

}  // namespace
