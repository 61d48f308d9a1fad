// The record editor of the main window against a fresh demo database per
// test: its modes, the rights of each role, what create, clone, edit,
// delete, bulk edit and the flag click write, and what they refuse.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "db/connection.h"
#include "lang/formtranslation.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "register/renewal.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "testsupport.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::MainWindow;

using windowtest::kOtherDeptRow;
using windowtest::kOwnRow;
using windowtest::kSameDeptRow;
using windowtest::q;

// Fixture for the record editor. It adds the two-window conflict scenario and the hook reset to
// its base; signing in, clicking rows and reading the database back are done with helpers from
// outside this class.
class EditorTest : public windowtest::RegisterWindowTest {
 protected:
  // An installed hook may hold references to a test's local variables, as the one in
  // DatesAndTheLink does, so it must not outlive the test. TearDown also runs when an ASSERT
  // leaves the test early.
  void TearDown() override { platform::setShellOpenHook({}); }

  // Two users edit the description of the same record; the first saves.
  void editTogether(MainWindow& first, MainWindow& second, const char* row, const QString& firstText,
                    const QString& secondText) {
    // Both windows have to enter the edit mode before either saves. The second one then still
    // holds the values from before the first one's save, which is what makes its own later save a
    // conflict.
    for (MainWindow* w : {&first, &second}) {
      click(*w, row);
      button(*w, "Button4")->click();
    }
    type(first, "DBEdit2", firstText);
    type(second, "DBEdit2", secondText);
    // Only the first window saves here. The second is left in edit mode with its text typed, and
    // the caller presses its Button4 to provoke the refusal.
    button(first, "Button4")->click();
  }
};

TEST_F(EditorTest, RowRuleOfEachRoleOnACellClick) {
  struct Case {
    const char* user;
    bool own, sameDept, otherDept;  // edit and delete enabled on these rows
  };
  const Case cases[] = {
      {"demo_admin", true, true, true},
      {"demo_head", true, true, false},
      {"demo_resp", true, false, false},
      {"demo_observer", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    auto w = signIn(q(c.user));
    const std::pair<const char*, bool> rows[] = {
        {kOwnRow, c.own}, {kSameDeptRow, c.sameDept}, {kOtherDeptRow, c.otherDept}};
    for (const auto& [row, allowed] : rows) {
      SCOPED_TRACE(row);
      click(*w, row);
      EXPECT_EQ(button(*w, "Button4")->isEnabled(), allowed);
      EXPECT_EQ(button(*w, "Button5")->isEnabled(), allowed);
      EXPECT_EQ(child<QAction>(*w, "N1")->isEnabled(), allowed);
      const bool observer = QString::fromUtf8(c.user) == u"demo_observer";
      EXPECT_EQ(button(*w, "Button7")->isEnabled(), !observer);
      EXPECT_EQ(child<QGroupBox>(*w, "GroupBox5")->isEnabled(), !observer);
      // The department list offers the allowed departments while editing is.
      const bool admin = QString::fromUtf8(c.user) == u"demo_admin";
      EXPECT_EQ(child<QComboBox>(*w, "DBLookupComboBox3")->count(), allowed && !admin ? 1 : 4);
    }
    // The menu is not synchronised by the click, but shows the buttons'
    // states whenever it opens.
    Q_EMIT child<QMenu>(*w, "miManagement")->aboutToShow();
    EXPECT_EQ(child<QAction>(*w, "miEdit")->isEnabled(), c.otherDept);  // the last row clicked
    // Two rows: clone and delete off; the twins show up.
    click(*w, kOwnRow);
    click(*w, kSameDeptRow, Qt::ControlModifier);
    EXPECT_EQ(w->list().selectedRows().size(), 2);
    EXPECT_FALSE(on(*w, "Button7"));
    EXPECT_FALSE(on(*w, "Button5"));
    EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit1")->isVisible());
    // Both are licences: the type twin shows it, which offers bulk edit to
    // everyone but the observer.
    EXPECT_EQ(child<QComboBox>(*w, "gDBCombobox1")->currentText(), q("Лицензия"));
    EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit1")->text().isEmpty());
    EXPECT_EQ(on(*w, "Button4"), QString::fromUtf8(c.user) != u"demo_observer");
    // A control-click that leaves one row: the twins go.
    click(*w, kSameDeptRow, Qt::ControlModifier);
    EXPECT_EQ(w->list().selectedRows().size(), 1);
    EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit1")->isHidden());
  }
}

TEST_F(EditorTest, ModesFollowTheStateTable) {
  const qlonglong changed = count("SELECT count(*) FROM licenses WHERE lastChange IS NOT NULL");
  auto w = signIn();
  auto enabledEditors = [&] {
    int n = 0;
    for (const char* e : {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit9", "DBEdit5", "DBEdit6", "DBEdit7",
                          "DBEdit8", "DBCheckBox1", "DBLookupComboBox1", "DBLookupComboBox2", "DBLookupComboBox3",
                          "DBCombobox1", "DateTimePicker1", "DateTimePicker2"})
      n += w->findChild<QWidget*>(q(e))->isEnabled();
    return n;
  };
  struct Expect {
    const char* caption6;
    const char* caption7;
    const char* caption4;
    bool b6, b7, b4, b5, b10, b11, grid;
    int editors;
  };
  auto check = [&](const Expect& e) {
    EXPECT_EQ(button(*w, "Button6")->text(), q(e.caption6));
    EXPECT_EQ(button(*w, "Button7")->text(), q(e.caption7));
    EXPECT_EQ(button(*w, "Button4")->text(), q(e.caption4));
    EXPECT_EQ(on(*w, "Button6"), e.b6);
    EXPECT_EQ(on(*w, "Button7"), e.b7);
    EXPECT_EQ(on(*w, "Button4"), e.b4);
    EXPECT_EQ(on(*w, "Button5"), e.b5);
    EXPECT_EQ(on(*w, "Button10"), e.b10);
    EXPECT_EQ(on(*w, "Button11"), e.b11);
    EXPECT_EQ(grid(*w)->isEnabled(), e.grid);
    EXPECT_EQ(enabledEditors(), e.editors);
    // The menu follows the buttons.
    EXPECT_EQ(child<QAction>(*w, "miCreateNew")->isEnabled(), e.b6);
    EXPECT_EQ(child<QAction>(*w, "miManagementCancel")->isEnabled(), e.b11);
  };
  const char* save = "Сохранить";
  {
    // At the sign-in the first record is current and none is selected: it
    // may be cloned, not yet edited.
    SCOPED_TRACE("signed in");
    testsupport::handlePostedEvents();
    check({"Создать новый", "Клонировать", "Редактировать", true, true, false, false, false, false, true, 0});
  }
  click(*w, kOwnRow);
  {
    SCOPED_TRACE("viewing");
    check({"Создать новый", "Клонировать", "Редактировать", true, true, true, true, false, false, true, 0});
  }
  button(*w, "Button6")->click();
  {
    SCOPED_TRACE("creating");
    check({save, "Клонировать", "Редактировать", true, false, false, false, true, false, false, 16});
    EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Insert);
  }
  button(*w, "Button10")->click();
  {
    SCOPED_TRACE("creation cancelled");
    check({"Создать новый", "Клонировать", "Редактировать", true, true, true, true, false, false, true, 0});
  }
  button(*w, "Button7")->click();
  {
    SCOPED_TRACE("cloning");
    check({"Создать новый", save, "Редактировать", false, true, false, false, true, false, false, 16});
  }
  button(*w, "Button10")->click();
  button(*w, "Button4")->click();
  {
    SCOPED_TRACE("editing");
    check({"Создать новый", "Клонировать", save, false, false, true, false, false, true, false, 16});
    EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Edit);
  }
  button(*w, "Button11")->click();
  {
    SCOPED_TRACE("edit cancelled");
    check({"Создать новый", "Клонировать", "Редактировать", true, true, true, true, false, false, true, 0});
  }
  click(*w, kOwnRow);
  click(*w, kSameDeptRow, Qt::ControlModifier);
  button(*w, "Button4")->click();
  {
    SCOPED_TRACE("bulk editing");
    check({"Создать новый", "Клонировать", save, false, false, true, false, false, true, false, 16});
    EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit1")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit1")->isVisible());
    // The bulk save writes the category too: its list is offered as the others.
    EXPECT_TRUE(child<QComboBox>(*w, "gDBLookupCombobox1")->isEnabled());
  }
  button(*w, "Button11")->click();
  // The cancels wrote nothing.
  EXPECT_EQ(count("SELECT count(*) FROM licenses WHERE lastChange IS NOT NULL"), changed);
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
}

TEST_F(EditorTest, CreateRequiresTheExpiryDateAndWritesOnlyWhatWasGiven) {
  auto w = signIn();
  const qlonglong before = count("SELECT count(*) FROM licenses");
  button(*w, "Button6")->click();
  // The three notice flags start set.
  EXPECT_TRUE(child<QCheckBox>(*w, "DBCheckBox1")->isChecked());
  button(*w, "Button6")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Не указана дата окончания лицензии!")});
  EXPECT_EQ(button(*w, "Button6")->text(), q("Сохранить"));
  EXPECT_TRUE(child<QLineEdit>(*w, "DBEdit1")->isEnabled());
  EXPECT_EQ(count("SELECT count(*) FROM licenses"), before);

  // Picking the date is what fills the (disabled) date edit.
  child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(2031, 3, 5));
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit6")->text(), q("2031-03-05"));
  type(*w, "DBEdit1", q("Новая лицензия"));
  button(*w, "Button6")->click();
  EXPECT_EQ(count("SELECT count(*) FROM licenses"), before + 1);
  const db::Result r =
      sql(q("SELECT DTexpire, exp15days, exp30days, exp90days, active, notes, url, cost, Qty, "
            "category, responsible, DeptID, DTstart, dtdelete, lastChange, lastChangeUser "
            "FROM licenses WHERE name = 'Новая лицензия'"));
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(r.rows[0][0].toDate(), QDate(2031, 3, 5));
  for (int c = 1; c <= 4; ++c) EXPECT_TRUE(r.rows[0][c].toBool()) << c;  // flags, and active by default
  for (int c = 5; c < r.columns.size() - 2; ++c) EXPECT_TRUE(r.rows[0][c].isNull()) << r.columns[c].toStdString();
  // Who made it, and when.
  EXPECT_FALSE(r.rows[0][r.columns.size() - 2].isNull());
  EXPECT_EQ(r.rows[0][r.columns.size() - 1].toString(), w->connection().login());
  // Back to viewing, on the new record.
  EXPECT_EQ(button(*w, "Button6")->text(), q("Создать новый"));
  EXPECT_EQ(w->qLicList().value(q("Наименование")).toString(), q("Новая лицензия"));
}

TEST_F(EditorTest, CancelledCreationWritesNothingAlsoWithSeveralRowsSelected) {
  auto w = signIn();
  const qlonglong before = count("SELECT count(*) FROM licenses");
  click(*w, kOwnRow);
  click(*w, kOtherDeptRow, Qt::ControlModifier);
  button(*w, "Button6")->click();
  // The new record is typed into the editors, not into the twins.
  EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit1")->isHidden());
  child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(2030, 1, 1));
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit6")->text(), q("2030-01-01"));
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);  // the picked date is dropped
  button(*w, "Button10")->click();
  EXPECT_EQ(count("SELECT count(*) FROM licenses"), before);
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Browse);
}

TEST_F(EditorTest, CloneCopiesTheRecordWithoutDepartment) {
  sql(q("UPDATE licenses SET responsible = NULL WHERE name = 'Резервный интернет-канал 100 Мбит/с'"));
  auto w = signIn();
  // No category and no responsible person in the source.
  click(*w, "Резервный интернет-канал 100 Мбит/с");
  button(*w, "Button7")->click();
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit1")->text(), q("Резервный интернет-канал 100 Мбит/с"));
  button(*w, "Button7")->click();
  const db::Result r =
      sql(q("SELECT id, category, responsible, DeptID, cost, Qty, docName, DTstart, DTexpire, "
            "exp90days, lastChange FROM licenses WHERE name = 'Резервный интернет-канал 100 Мбит/с' "
            "ORDER BY id"));
  ASSERT_EQ(r.rows.size(), 2);
  const QVariantList& source = r.rows[0];
  const QVariantList& copy = r.rows[1];
  EXPECT_NE(copy[0], source[0]);
  EXPECT_TRUE(copy[1].isNull());  // no category: none, not 0
  EXPECT_TRUE(copy[2].isNull());  // no responsible person: none, not 0
  EXPECT_TRUE(copy[3].isNull());  // no department
  EXPECT_FALSE(source[3].isNull());
  for (int c = 4; c <= 9; ++c) EXPECT_EQ(copy[c], source[c]) << r.columns[c].toStdString();
  EXPECT_FALSE(copy[10].isNull());  // the moment of its making
  // The list shows the copy, current.
  EXPECT_EQ(w->qLicList().value(q("id")), copy[0]);
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
}

TEST_F(EditorTest, EditOfOneRowWritesTheChangedFieldsAndTheAuthor) {
  auto w = signIn();  // Windows authentication: no user name was typed
  click(*w, kOwnRow);
  const QVariantMap before = stored(kOwnRow);
  button(*w, "Button4")->click();
  type(*w, "DBEdit1", q("Крамвель Бэкап Сервер 2"));
  type(*w, "DBEdit4", q("1500,50"));
  auto* category = child<QComboBox>(*w, "DBLookupComboBox1");
  category->setCurrentIndex(category->findText(q("Облачные сервисы")));
  child<QCheckBox>(*w, "DBCheckBox3")->setChecked(false);
  const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
  button(*w, "Button4")->click();
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();

  const db::Result r =
      sql(q("SELECT cost, category, exp90days, notes, lastChangeUser, lastChange, exp15days "
            "FROM licenses WHERE name = 'Крамвель Бэкап Сервер 2'"));
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_DOUBLE_EQ(r.rows[0][0].toDouble(), 1500.5);
  EXPECT_EQ(r.rows[0][1].toInt(), 6);
  EXPECT_FALSE(r.rows[0][2].toBool());
  EXPECT_EQ(changedColumns(before, stored("Крамвель Бэкап Сервер 2")),
            (QStringList{"category", "cost", "exp90days", "lastChange", "lastChangeUser", "name"}));
  EXPECT_EQ(r.rows[0][4].toString(), w->connection().login());
  EXPECT_FALSE(r.rows[0][4].toString().isEmpty());
  EXPECT_GE(r.rows[0][5].toDateTime(), started);
  EXPECT_TRUE(r.rows[0][6].toBool());
  EXPECT_EQ(button(*w, "Button4")->text(), q("Редактировать"));
  EXPECT_TRUE(grid(*w)->isEnabled());

  // Saving with no change still records who looked at it last.
  click(*w, kSameDeptRow);
  w->editor().setSignInUser(q("Оператор"));
  button(*w, "Button4")->click();
  button(*w, "Button4")->click();
  EXPECT_EQ(column(kSameDeptRow, "lastChangeUser").toString(), q("Оператор"));
}

TEST_F(EditorTest, EditKeepsValuesItsListsDoNotOffer) {
  // The responsible person's own record in another department: the
  // department list offers only the user's own department.
  sql(q("UPDATE licenses SET DeptID = 3 WHERE name = :n"), {{"n", q(kOwnRow)}});
  auto w = signIn(q("demo_resp"));
  click(*w, kOwnRow);
  // Index -1 means that the list has no entry for department 3, so the box shows nothing although
  // the record has a value.
  EXPECT_EQ(child<QComboBox>(*w, "DBLookupComboBox3")->currentIndex(), -1);
  button(*w, "Button4")->click();
  type(*w, "DBEdit2", q("Новое описание"));
  button(*w, "Button4")->click();
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  EXPECT_EQ(column(kOwnRow, "notes").toString(), q("Новое описание"));
  // The empty box must not be taken for a cleared field: the save keeps 3 instead of writing NULL.
  EXPECT_EQ(column(kOwnRow, "DeptID").toInt(), 3);
  EXPECT_EQ(column(kOwnRow, "responsible").toInt(), 3);
  EXPECT_EQ(column(kOwnRow, "category").toInt(), 3);
}

TEST_F(EditorTest, BadValuesAreNamedAndNothingIsWritten) {
  auto w = signIn();
  click(*w, kOwnRow);
  const QVariant cost = column(kOwnRow, "cost");
  button(*w, "Button4")->click();
  type(*w, "DBEdit1", q("Другое имя"));
  type(*w, "DBEdit4", q("дорого"));
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Поле «Стоимость»: «дорого» не является числом.")});
  // Still editing, with the typed text there to be corrected.
  EXPECT_EQ(button(*w, "Button4")->text(), q("Сохранить"));
  EXPECT_TRUE(child<QLineEdit>(*w, "DBEdit4")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit1")->text(), q("Другое имя"));
  EXPECT_EQ(column(kOwnRow, "cost"), cost);
  EXPECT_TRUE(column(kOwnRow, "lastChange").isNull());

  MessageBox::clearShown();
  type(*w, "DBEdit9", q("2,5"));
  type(*w, "DBEdit4", q("100"));
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Поле «Количество»: «2,5» не является целым числом.")});
  // More than the column holds is refused before any server sees it.
  MessageBox::clearShown();
  type(*w, "DBEdit9", q("5000000000"));
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown(),
            QStringList{q("Поле «Количество»: 5000000000 — вне допустимых пределов (от 0 до 2147483647).")});
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);  // drop the typed changes
  button(*w, "Button11")->click();
  EXPECT_EQ(count("SELECT count(*) FROM licenses WHERE name = 'Другое имя'"), 0);
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit1")->text(), q(kOwnRow));
}

TEST_F(EditorTest, RenewalFieldsAreCheckedWhenSaved) {
  // The notice period, the auto-renewal, its term and the currency typed
  // into the edit of one record: stored as the register keeps them, or
  // refused naming the field with the record left as it was.
  struct Case {
    const char* notice;
    bool autoRenew;
    const char* months;
    const char* currency;
    const char* message;  // empty: saved
    QVariant storedNotice, storedMonths, storedCurrency;
  };
  const Case cases[] = {
      {"60", true, "12", "eur", "", 60, 12, q("EUR")},
      // A cost left without a currency takes the register's default.
      {"", false, "", "", "", QVariant(), QVariant(), q("RUB")},
      {"3650", true, "1200", "USD", "", 3650, 1200, q("USD")},
      {"0", false, "", "RUB", "Поле «Срок уведомления»: 0 — вне допустимых пределов (от 1 до 3650).", {}, {}, {}},
      {"3651", false, "", "RUB", "Поле «Срок уведомления»: 3651 — вне допустимых пределов (от 1 до 3650).", {}, {}, {}},
      {"", false, "1201", "RUB", "Поле «Срок продления»: 1201 — вне допустимых пределов (от 1 до 1200).", {}, {}, {}},
      {"", true, "", "RUB", "Для автопродления нужен срок продления: заполните поле «Срок продления».", {}, {}, {}},
      {"",
       false,
       "",
       "ЕВР",
       "Поле «Валюта»: «ЕВР» не является кодом валюты. Введите три латинские буквы, например RUB.",
       {},
       {},
       {}},
      {"",
       false,
       "",
       "E1",
       "Поле «Валюта»: «E1» не является кодом валюты. Введите три латинские буквы, например RUB.",
       {},
       {},
       {}},
      // Only a-z are put in capitals: "ß" would become "SS".
      {"",
       false,
       "",
       "ßa",
       "Поле «Валюта»: «ßa» не является кодом валюты. Введите три латинские буквы, например RUB.",
       {},
       {},
       {}},
      {"x", false, "", "RUB", "Поле «Срок уведомления»: «x» не является целым числом.", {}, {}, {}},
  };
  auto w = signIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice + std::string("/") + c.months + "/" + c.currency);
    MessageBox::clearShown();
    const QVariantMap before = stored(kOwnRow);
    click(*w, kOwnRow);
    button(*w, "Button4")->click();
    type(*w, "DBEdit10", q(c.notice));
    type(*w, "DBEdit11", q(c.months));
    type(*w, "DBEdit12", q(c.currency));
    child<QCheckBox>(*w, "DBCheckBox4")->setChecked(c.autoRenew);
    button(*w, "Button4")->click();
    if (*c.message) {
      EXPECT_EQ(MessageBox::shown(), QStringList{q(c.message)}) << MessageBox::shown().join(u'\n').toStdString();
      EXPECT_EQ(button(*w, "Button4")->text(), q("Сохранить")) << "still editing";
      EXPECT_EQ(stored(kOwnRow), before);
      MessageBox::setNextAnswer(MessageBox::Answer::Yes);  // drop the typed changes
      button(*w, "Button11")->click();
      continue;
    }
    EXPECT_EQ(MessageBox::shown(), QStringList{});
    const QVariantMap after = stored(kOwnRow);
    EXPECT_EQ(after.value("noticeDays").isNull() ? QVariant() : QVariant(after.value("noticeDays").toInt()),
              c.storedNotice);
    EXPECT_EQ(after.value("renewMonths").isNull() ? QVariant() : QVariant(after.value("renewMonths").toInt()),
              c.storedMonths);
    EXPECT_EQ(after.value("currency").isNull() ? QVariant() : after.value("currency"), c.storedCurrency);
    EXPECT_EQ(after.value("autoRenew").toBool(), c.autoRenew);
    // The editors show what was stored.
    EXPECT_EQ(child<QLineEdit>(*w, "DBEdit12")->text(), c.storedCurrency.toString());
  }
}

// An expiry typed anew is the same term corrected: the decision on it
// stays, so that a contract decided "cancel" does not renew itself.
TEST_F(EditorTest, AnExpiryTypedAnewKeepsTheDecisionOnTheTerm) {
  sql(q("UPDATE licenses SET decision = 2, decisionFor = DTexpire WHERE name = :n"), {{"n", q(kOwnRow)}});
  const QDate expires = column(kOwnRow, "DTexpire").toDate();
  auto w = signIn();
  click(*w, kOwnRow);
  button(*w, "Button4")->click();
  child<QDateEdit>(*w, "DateTimePicker2")->setDate(expires.addMonths(1));
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{});
  EXPECT_EQ(column(kOwnRow, "DTexpire").toDate(), expires.addMonths(1));
  EXPECT_EQ(column(kOwnRow, "decisionFor").toDate(), expires.addMonths(1));
  EXPECT_EQ(registry::currentDecision(column(kOwnRow, "decision"), column(kOwnRow, "decisionFor"),
                                      column(kOwnRow, "DTexpire")),
            registry::Decision::Cancel);
}

TEST_F(EditorTest, ANewRecordTakesTheRegistersCurrencyAndACloneItsOriginals) {
  sql(q("UPDATE LicSettings SET Value = 'KZT' WHERE Name = 'DefaultCurrency'"));
  sql(q("UPDATE licenses SET currency = 'EUR', noticeDays = 45, autoRenew = 1, renewMonths = 6 WHERE name = :n"),
      {{q("n"), q(kOwnRow)}});
  auto w = signIn();
  button(*w, "Button6")->click();
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit12")->text(), q("KZT"));
  EXPECT_FALSE(child<QCheckBox>(*w, "DBCheckBox4")->isChecked());
  for (const char* e : {"DBEdit10", "DBEdit11", "DBEdit12"}) EXPECT_TRUE(child<QLineEdit>(*w, e)->isEnabled()) << e;
  EXPECT_TRUE(child<QCheckBox>(*w, "DBCheckBox4")->isEnabled());
  type(*w, "DBEdit1", q("Новая в тенге"));
  type(*w, "DBEdit6", q("2031-03-05"));
  button(*w, "Button6")->click();
  EXPECT_EQ(column("Новая в тенге", "currency").toString(), q("KZT"));
  EXPECT_FALSE(column("Новая в тенге", "autoRenew").toBool());

  click(*w, kOwnRow);
  button(*w, "Button7")->click();
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit12")->text(), q("EUR"));
  type(*w, "DBEdit1", q("Копия в евро"));
  button(*w, "Button7")->click();
  const QVariantMap copy = stored("Копия в евро");
  EXPECT_EQ(copy.value("currency").toString(), q("EUR"));
  EXPECT_EQ(copy.value("noticeDays").toInt(), 45);
  EXPECT_TRUE(copy.value("autoRenew").toBool());
  EXPECT_EQ(copy.value("renewMonths").toInt(), 6);
}

TEST_F(EditorTest, TwoUsersEditingOneRecordCannotOverwriteEachOther) {
  auto first = signIn(q("demo_admin"));
  auto second = signIn(q("demo_head"));
  editTogether(*first, *second, kOwnRow, q("Правка первого"), q("Правка второго"));
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  const QVariantMap afterFirst = stored(kOwnRow);
  button(*second, "Button4")->click();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].contains(q("другим пользователем")));
  EXPECT_EQ(stored(kOwnRow), afterFirst);
  EXPECT_EQ(afterFirst.value("notes").toString(), q("Правка первого"));
  EXPECT_EQ(afterFirst.value("lastChangeUser").toString(), q("demo_admin"));
  // The second editor stays in its mode; cancelling ends it, and a fresh
  // edit starts from the first one's change.
  EXPECT_EQ(button(*second, "Button4")->text(), q("Сохранить"));
  ASSERT_TRUE(on(*second, "Button11"));
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);  // drop the typed changes
  button(*second, "Button11")->click();
  EXPECT_EQ(second->qLicList().state(), db::Dataset::State::Browse);
  second->qLicListRefresh();
  click(*second, kOwnRow);
  EXPECT_EQ(child<QLineEdit>(*second, "DBEdit2")->text(), q("Правка первого"));
  EXPECT_EQ(stored(kOwnRow), afterFirst);
}

TEST_F(EditorTest, ChangedMeanwhileIsSaidInTheUsersLanguage) {
  // The language is loaded before the windows are created, so they start out in English.
  lang::LoadLanguage(q("en"));
  ASSERT_NE(lang::currentLanguageFile(), nullptr) << "lang_en.ini beside the test program";
  auto first = signIn(q("demo_admin"));
  auto second = signIn(q("demo_head"));
  editTogether(*first, *second, kOwnRow, q("First"), q("Second"));
  button(*second, "Button4")->click();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  // Only the beginning is compared, which leaves room for further text after the sentence.
  EXPECT_TRUE(MessageBox::shown()[0].startsWith(
      q("The record was changed or deleted by another user; your changes were not saved.")))
      << MessageBox::shown()[0].toStdString();
  // This is the stem of the Russian word for user, without its ending, so it matches whichever
  // grammatical case the sentence used.
  EXPECT_FALSE(MessageBox::shown()[0].contains(q("пользовател"))) << "no Russian left in it";
  EXPECT_EQ(stored(kOwnRow).value("notes").toString(), q("First"));
}

TEST_F(EditorTest, DeleteMarksTheSelectedRowsAfterOneConfirmation) {
  auto w = signIn();
  const qlonglong deleted = count("SELECT count(*) FROM licenses WHERE dtdelete IS NOT NULL");
  const int listed = w->qLicList().recordCount();
  // After a save the delete button stays enabled until the next click, and
  // the keyboard can select several rows meanwhile.
  click(*w, kOwnRow);
  button(*w, "Button4")->click();
  button(*w, "Button4")->click();
  QItemSelectionModel* selection = grid(*w)->selectionModel();
  for (const char* row : {kOwnRow, kOtherDeptRow})
    selection->select(grid(*w)->model()->index(rowOf(*w, row), 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(w->list().selectedRows().size(), 2);
  // Cancel: nothing.
  MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
  button(*w, "Button5")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Удалить выбранную лицензию?")});
  EXPECT_EQ(count("SELECT count(*) FROM licenses WHERE dtdelete IS NOT NULL"), deleted);
  // OK: both rows marked, none removed, nothing else written.
  const QVariantMap before = stored(kOtherDeptRow);
  MessageBox::setNextAnswer(MessageBox::Answer::Ok);
  button(*w, "Button5")->click();
  EXPECT_EQ(changedColumns(before, stored(kOtherDeptRow)), (QStringList{"dtdelete", "lastChange", "lastChangeUser"}));
  EXPECT_FALSE(column(kOwnRow, "dtdelete").isNull());
  EXPECT_FALSE(column(kOtherDeptRow, "dtdelete").isNull());
  EXPECT_EQ(count("SELECT count(*) FROM licenses WHERE dtdelete IS NOT NULL"), deleted + 2);
  EXPECT_EQ(w->qLicList().recordCount(), listed - 2);
  // No row selected (the refresh emptied the selection): nothing is marked.
  ASSERT_TRUE(w->list().selectedRows().isEmpty());
  MessageBox::setNextAnswer(MessageBox::Answer::Ok);
  button(*w, "Button5")->click();
  EXPECT_EQ(count("SELECT count(*) FROM licenses WHERE dtdelete IS NOT NULL"), deleted + 2);
}

TEST_F(EditorTest, CommandsCheckTheRowsTheyChange) {
  // A responsible person's delete button stays enabled after a save; the
  // keyboard then moves to a row of someone else.
  auto w = signIn(q("demo_resp"));
  click(*w, kOwnRow);
  button(*w, "Button4")->click();
  button(*w, "Button4")->click();
  ASSERT_TRUE(button(*w, "Button5")->isEnabled());
  QTableView* g = grid(*w);
  const QModelIndex other = g->model()->index(rowOf(*w, kSameDeptRow), columnOf(*w, "Наименование"));
  g->setFocus();
  // Moves the current row and the selection together, as an arrow key would. The cell-click
  // handling does not run, so Button5 keeps the state it had for kOwnRow.
  g->selectionModel()->setCurrentIndex(other, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  MessageBox::clearShown();
  // OK is prepared so that a question, if it were asked, would be agreed to and the row marked.
  // The test thus can't pass merely because the deletion was declined.
  MessageBox::setNextAnswer(MessageBox::Answer::Ok);
  button(*w, "Button5")->click();
  // Refused before the confirmation is asked.
  EXPECT_EQ(MessageBox::shown(), QStringList{q("У вас нет прав на изменение записи «%1».").arg(q(kSameDeptRow))});
  EXPECT_TRUE(column(kSameDeptRow, "dtdelete").isNull());
  // Editing checks the row in the same way: the button is pressed while enabled, yet the window
  // stays in viewing.
  button(*w, "Button4")->click();
  EXPECT_EQ(button(*w, "Button4")->text(), q("Редактировать"));
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Browse);
}

TEST_F(EditorTest, FlagCellClickTogglesAndSavesAtOnce) {
  sql(q("UPDATE licenses SET exp30days = NULL WHERE name = :n"), {{"n", q(kOwnRow)}});
  auto w = signIn(q("demo_resp"));
  click(*w, kOwnRow, {}, "За 30 дней");
  EXPECT_TRUE(column(kOwnRow, "exp30days").toBool());  // none becomes set
  click(*w, kOwnRow, {}, "За 30 дней");
  EXPECT_FALSE(column(kOwnRow, "exp30days").toBool());
  // A flag is a field of its record: it records its author, and it changes
  // only where the user may change the record, else the click says why.
  EXPECT_EQ(column(kOwnRow, "lastChangeUser").toString(), q("demo_resp"));
  EXPECT_FALSE(column(kOwnRow, "lastChange").isNull());
  MessageBox::clearShown();
  click(*w, kOtherDeptRow, {}, "За 15 дней");
  EXPECT_TRUE(column(kOtherDeptRow, "exp15days").toBool());
  EXPECT_EQ(MessageBox::shown(), QStringList{q("У вас нет прав на изменение записи «%1».").arg(q(kOtherDeptRow))});
  EXPECT_TRUE(column(kOtherDeptRow, "lastChange").isNull());
  // Other columns toggle nothing.
  click(*w, kOwnRow, {}, "Активная");
  EXPECT_TRUE(column(kOwnRow, "active").toBool());

  auto observer = signIn(q("demo_observer"));
  click(*observer, kOwnRow, {}, "За 30 дней");
  EXPECT_FALSE(column(kOwnRow, "exp30days").toBool());
  // Two rows selected: no toggle.
  click(*w, kOtherDeptRow);
  click(*w, kOwnRow, Qt::ControlModifier, "За 15 дней");
  EXPECT_TRUE(column(kOwnRow, "exp15days").toBool());
}

TEST_F(EditorTest, TheAutoRenewalFlagTogglesOnlyWithARenewalTerm) {
  sql(q("UPDATE licenses SET autoRenew = 0, renewMonths = NULL WHERE name = :n"), {{"n", q(kOwnRow)}});
  auto w = signIn(q("demo_resp"));
  click(*w, kOwnRow, {}, "Автопродление");
  EXPECT_EQ(MessageBox::shown(),
            QStringList{q("Для автопродления нужен срок продления: заполните поле «Срок продления».")});
  EXPECT_FALSE(column(kOwnRow, "autoRenew").toBool());
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Browse) << "nothing left pending";
  sql(q("UPDATE licenses SET renewMonths = 12 WHERE name = :n"), {{"n", q(kOwnRow)}});
  w->qLicListRefresh();
  MessageBox::clearShown();
  click(*w, kOwnRow, {}, "Автопродление");
  EXPECT_EQ(MessageBox::shown(), QStringList{});
  EXPECT_TRUE(column(kOwnRow, "autoRenew").toBool());
  EXPECT_EQ(column(kOwnRow, "lastChangeUser").toString(), q("demo_resp"));
  click(*w, kOwnRow, {}, "Автопродление");
  EXPECT_FALSE(column(kOwnRow, "autoRenew").toBool()) << "off needs no term";
}

TEST_F(EditorTest, DoubleClickEditsOnlyWhenEditIsEnabled) {
  auto w = signIn(q("demo_resp"));
  QTableView* g = grid(*w);
  click(*w, kSameDeptRow);
  // Finds the middle of the name cell in viewport coordinates, which is why the double clicks are
  // sent to the viewport and not to the table.
  auto at = [&](const char* row) {
    return g->visualRect(g->model()->index(rowOf(*w, row), columnOf(*w, "Наименование"))).center();
  };
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at(kSameDeptRow));
  // The double click obeys the state of the edit button: on a row this user may not edit, nothing
  // opens.
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Browse);
  click(*w, kOwnRow);
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at(kOwnRow));
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Edit);
  EXPECT_EQ(button(*w, "Button4")->text(), q("Сохранить"));
}

TEST_F(EditorTest, DatesAndTheLink) {
  auto w = signIn();
  auto* picker = child<QDateEdit>(*w, "DateTimePicker1");
  // The pickers follow the current row.
  click(*w, kOwnRow);
  EXPECT_EQ(picker->date(), column(kOwnRow, "DTstart").toDate());
  const QDate shown = picker->date();
  sql(q("UPDATE licenses SET DTstart = NULL WHERE name = :n"), {{"n", q(kSameDeptRow)}});
  w->qLicListRefresh();
  click(*w, kSameDeptRow);
  EXPECT_TRUE(child<QLineEdit>(*w, "DBEdit5")->text().isEmpty());
  EXPECT_EQ(picker->date(), shown);  // a missing date leaves the picker

  // The link button follows the url field.
  EXPECT_TRUE(button(*w, "Button8")->isEnabled());
  QStringList opened;
  platform::setShellOpenHook([&](const QString& t) { opened << t; });
  button(*w, "Button8")->click();
  EXPECT_EQ(opened, QStringList{column(kSameDeptRow, "url").toString()});
  button(*w, "Button4")->click();
  for (const auto& [text, enabled] : {std::pair{"ftp://x", false}, {"см. http://x.example", true}, {"http:x", false}}) {
    type(*w, "DBEdit3", q(text));
    EXPECT_EQ(button(*w, "Button8")->isEnabled(), enabled) << text;
  }
  // An address that is not a web address is not handed to the desktop.
  button(*w, "Button8")->click();
  EXPECT_EQ(opened.size(), 1);
  type(*w, "DBEdit3", q("https://typed.example/x"));
  button(*w, "Button8")->click();  // typed, not saved yet
  EXPECT_EQ(opened.value(1), q("https://typed.example/x"));
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  button(*w, "Button11")->click();
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Browse);
}

// The working modes as a user starts them: the start button, the cancel of
// the mode, an editor to type into, and whether several rows are selected.
struct Mode {
  const char* name;
  const char* start;
  const char* cancel;
  const char* edit;
  bool bulk;
};
const Mode kModes[] = {
    {"create", "Button6", "Button10", "DBEdit1", false},
    {"clone", "Button7", "Button10", "DBEdit2", false},
    {"edit", "Button4", "Button11", "DBEdit2", false},
    {"bulk edit", "Button4", "Button11", "gDBEdit2", true},
};

void selectFor(windowtest::WindowControls& c, MainWindow& w, const Mode& m) {
  c.click(w, kOwnRow);
  if (m.bulk) c.click(w, kSameDeptRow, Qt::ControlModifier);
}

TEST_F(EditorTest, CancelAsksBeforeDroppingTypedInput) {
  auto w = signIn();
  const db::Result before = sql(q("SELECT * FROM licenses ORDER BY id"));
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.name);
    selectFor(*this, *w, m);
    // Nothing typed: the cancel asks nothing.
    MessageBox::clearShown();
    button(*w, m.start)->click();
    button(*w, m.cancel)->click();
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
    EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Browse);

    selectFor(*this, *w, m);
    button(*w, m.start)->click();
    type(*w, m.edit, q("Набрано, не сохранено"));
    // No: the mode goes on with the typed text.
    MessageBox::setNextAnswer(MessageBox::Answer::No);
    button(*w, m.cancel)->click();
    EXPECT_EQ(MessageBox::shown(), QStringList{q("Отменить внесённые изменения?")});
    EXPECT_EQ(button(*w, m.start)->text(), q("Сохранить"));
    EXPECT_EQ(child<QLineEdit>(*w, m.edit)->text(), q("Набрано, не сохранено"));
    EXPECT_TRUE(child<QLineEdit>(*w, m.edit)->isEnabled());
    // Yes: dropped, nothing written.
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    button(*w, m.cancel)->click();
    EXPECT_NE(button(*w, m.start)->text(), q("Сохранить"));
    EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Browse);
    EXPECT_NE(child<QLineEdit>(*w, m.edit)->text(), q("Набрано, не сохранено"));
  }
  EXPECT_EQ(sql(q("SELECT * FROM licenses ORDER BY id")).rows, before.rows);
}

TEST_F(EditorTest, CancelIsOffOnceTheModeIsSaved) {
  auto w = signIn();
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.name);
    selectFor(*this, *w, m);
    const QString text = q("Сохранено: ") + q(m.name);
    button(*w, m.start)->click();
    type(*w, m.edit, text);
    if (!m.bulk) type(*w, "DBEdit6", q("2031-03-05"));
    button(*w, m.start)->click();
    ASSERT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
    EXPECT_EQ(sql(q("SELECT count(*) FROM licenses WHERE name = :a OR notes = :b"), {{"a", text}, {"b", text}})
                  .rows[0][0]
                  .toInt(),
              m.bulk ? 2 : 1);
    EXPECT_FALSE(on(*w, "Button10"));
    EXPECT_FALSE(on(*w, "Button11"));
    Q_EMIT child<QMenu>(*w, "miCreation")->aboutToShow();
    EXPECT_FALSE(child<QAction>(*w, "miCreationCancel")->isEnabled());
    EXPECT_FALSE(child<QAction>(*w, "miManagementCancel")->isEnabled());
  }
}

TEST_F(EditorTest, DatesAreTypedOrPicked) {
  auto w = signIn();
  // A new record's calendars open at today.
  button(*w, "Button6")->click();
  EXPECT_EQ(child<QDateEdit>(*w, "DateTimePicker1")->date(), QDate::currentDate());
  EXPECT_EQ(child<QDateEdit>(*w, "DateTimePicker2")->date(), QDate::currentDate());
  button(*w, "Button10")->click();

  struct Case {
    const char* typed;
    QDate stored;  // invalid: refused
  };
  const Case cases[] = {
      {"2031-03-05", QDate(2031, 3, 5)},
      {"06.04.2032", QDate(2032, 4, 6)},
      {"2031-02-30", QDate()},
      {"2031-3", QDate()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MessageBox::clearShown();
    click(*w, kOwnRow);
    const QDate was = column(kOwnRow, "DTexpire").toDate();
    button(*w, "Button4")->click();
    auto* edit = child<QLineEdit>(*w, "DBEdit6");
    // Typed as the user types, key by key, over the stored date; an
    // unfinished date moves nothing and says nothing.
    ASSERT_TRUE(edit->isEnabled());
    edit->setFocus();
    edit->selectAll();
    testsupport::typeKeys(edit, q(c.typed));
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
    if (c.stored.isValid() && QString::fromUtf8(c.typed).startsWith(u'2')) {
      EXPECT_EQ(child<QDateEdit>(*w, "DateTimePicker2")->date(), c.stored);
    }
    button(*w, "Button4")->click();
    if (c.stored.isValid()) {
      EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
      EXPECT_EQ(column(kOwnRow, "DTexpire").toDate(), c.stored);
    } else {
      EXPECT_EQ(MessageBox::shown(), QStringList{q("Поле «Дата окончания»: «%1» не является датой. Укажите дату в "
                                                   "виде ГГГГ-ММ-ДД.")
                                                     .arg(q(c.typed))});
      EXPECT_EQ(column(kOwnRow, "DTexpire").toDate(), was);
      EXPECT_EQ(edit->text(), q(c.typed));  // kept, to be corrected
      MessageBox::setNextAnswer(MessageBox::Answer::Yes);
      button(*w, "Button11")->click();
    }
  }
}

TEST_F(EditorTest, EachModeStartsInTheName) {
  auto w = signIn();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  for (const Mode& m : kModes) {
    SCOPED_TRACE(m.name);
    selectFor(*this, *w, m);
    button(*w, m.start)->click();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), q(m.bulk ? "gDBEdit1" : "DBEdit1"));
    button(*w, m.cancel)->click();
  }
}

TEST_F(EditorTest, TabWalksTheEditorInItsVisualOrder) {
  // Row by row from the top, each row from the left; then the mode's buttons.
  const QStringList single{
      "DBEdit1",  "DBEdit5",     "DBCheckBox1", "Button1",     "Button2",           "Button15",    "DBLookupComboBox1",
      "DBEdit10", "DBEdit2",     "DBEdit6",     "DBCheckBox2", "DBLookupComboBox2", "DBCheckBox4", "DBEdit3",
      "Button8",  "DBCombobox1", "DBCheckBox3", "DBEdit4",     "DBEdit9",           "DBEdit12",    "DBLookupComboBox3",
      "DBEdit11", "DBEdit7",     "DBEdit8",     "Button4",     "Button11"};
  const QStringList bulk{"gDBEdit1",
                         "gDBEdit5",
                         "gDBCheckBox1",
                         "Button1",
                         "Button2",
                         "Button15",
                         "gDBLookupCombobox1",
                         "gDBEdit10",
                         "gDBEdit2",
                         "gDBEdit6",
                         "gDBCheckbox2",
                         "gDBLookUpComboBox2",
                         "gDBCheckBox4",
                         "gDBEdit3",
                         "Button8",
                         "gDBCombobox1",
                         "gDBCheckBox3",
                         "gDBEdit4",
                         "gDBEdit9",
                         "gDBEdit12",
                         "gDBLookupCombobox3",
                         "gDBEdit11",
                         "gDBEdit7",
                         "gDBEdit8",
                         "Button4",
                         "Button11"};
  auto w = signIn();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  for (const Mode& m : {kModes[2], kModes[3]}) {
    SCOPED_TRACE(m.name);
    selectFor(*this, *w, m);
    button(*w, m.start)->click();
    type(*w, m.bulk ? "gDBEdit3" : "DBEdit3", q("https://link.example"));  // the link button on
    QStringList walked{QApplication::focusWidget()->objectName()};
    while (walked.size() < 40 && walked.back() != u"Button11") {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, m.bulk ? bulk : single);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    button(*w, m.cancel)->click();
  }
}

TEST_F(EditorTest, TheEditorSpeaksTheSessionsLanguage) {
  lang::LoadLanguage(q("de"));
  ASSERT_NE(lang::currentLanguageFile(), nullptr) << "lang_de.ini beside the test program";
  auto w = signIn();
  button(*w, "Button6")->click();
  button(*w, "Button6")->click();  // no expiry date
  type(*w, "DBEdit1", q("Neu"));
  MessageBox::setNextAnswer(MessageBox::Answer::No);
  button(*w, "Button10")->click();
  type(*w, "DBEdit6", q("morgen"));
  button(*w, "Button6")->click();
  EXPECT_EQ(
      MessageBox::shown(),
      (QStringList{q("Das Ablaufdatum der Lizenz ist nicht angegeben!"), q("Die vorgenommenen Änderungen verwerfen?"),
                   q("Feld „Ablaufdatum“: „morgen“ ist kein Datum. Geben Sie das Datum als JJJJ-MM-TT ein.")}));
  // The record types and the notice flag in German, one name for the flag.
  EXPECT_EQ(child<QComboBox>(*w, "DBCombobox1")->itemText(0), q("Lizenz"));
  EXPECT_EQ(child<QCheckBox>(*w, "DBCheckBox3")->text(), child<QCheckBox>(*w, "gDBCheckBox3")->text());
  EXPECT_EQ(child<QCheckBox>(*w, "DBCheckBox3")->text(), q("90 Tage"));
}

}  // namespace
