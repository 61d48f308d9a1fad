// Bulk edit in the main window: the twins over the editors show what the
// selected rows share, and a save writes what the user changed in them to
// every selected row, or to none.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

#include "platform/system.h"
#include "platform/ui/messagebox.h"
#include "registry/mainwindow.h"
#include "registry/registerlist.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::MainWindow;

using windowtest::kOtherDeptRow;
using windowtest::kOwnRow;
using windowtest::kSameDeptRow;
using windowtest::q;

// Two licences of one category, department and responsible person's
// department, differing in name, notes, dates and responsible person.
const char* const kBulkA = "Веримакс Щит Корпоративный";
const char* const kBulkB = "Веримакс Почтовый фильтр";

class BulkEditTest : public windowtest::RegisterWindowTest {
 protected:
  // The administrator's window with both rows selected.
  std::unique_ptr<MainWindow> withBothSelected() {
    auto w = signIn();
    click(*w, kBulkA);
    click(*w, kBulkB, Qt::ControlModifier);
    return w;
  }
};

TEST_F(BulkEditTest, WritesTheTwinsThatShowAValue) {
  const char *a = kBulkA, *b = kBulkB;
  auto w = withBothSelected();
  // Shared: type, category, department, flags; not: names, notes, dates.
  EXPECT_EQ(child<QComboBox>(*w, "gDBLookupCombobox1")->currentText(), q("Информационная безопасность"));
  EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit1")->text().isEmpty());
  EXPECT_EQ(child<QCheckBox>(*w, "gDBCheckBox1")->checkState(), Qt::Checked);
  const QVariantMap before = stored(a);
  button(*w, "Button4")->click();
  type(*w, "gDBEdit2", q("Общее описание"));
  child<QComboBox>(*w, "gDBLookUpComboBox2")->setEditText(q("Никитина Ольга Сергеевна"));
  child<QCheckBox>(*w, "gDBCheckBox1")->setChecked(false);
  child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(2032, 12, 31));
  EXPECT_EQ(child<QLineEdit>(*w, "gDBEdit6")->text(), q("2032-12-31"));
  button(*w, "Button4")->click();
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  for (const char* name : {a, b}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(column(name, "notes").toString(), q("Общее описание"));
    EXPECT_EQ(column(name, "responsible").toInt(), 8);
    EXPECT_FALSE(column(name, "exp15days").toBool());
    EXPECT_TRUE(column(name, "exp30days").toBool());
    EXPECT_EQ(column(name, "DTexpire").toDate(), QDate(2032, 12, 31));
    EXPECT_EQ(column(name, "category").toInt(), 3);
    // Every record written says who changed it and when.
    EXPECT_EQ(column(name, "lastChangeUser").toString(), platform::osUserName());
    EXPECT_FALSE(column(name, "lastChange").isNull());
  }
  // daysleft follows the new expiry date.
  EXPECT_EQ(changedColumns(before, stored(a)),
            (QStringList{"DTexpire", "daysleft", "exp15days", "lastChange", "lastChangeUser", "notes", "responsible"}));
  // The names stayed their own.
  EXPECT_EQ(count("SELECT count(*) FROM licenses WHERE name IN ('Веримакс Щит Корпоративный', "
                  "'Веримакс Почтовый фильтр')"),
            2);
  // After the save: viewing, no selection, twins still shown but disabled.
  EXPECT_TRUE(w->list().selectedRows().isEmpty());
  EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit2")->isVisible());
  EXPECT_FALSE(child<QLineEdit>(*w, "gDBEdit2")->isEnabled());
}

TEST_F(BulkEditTest, RenewalTwinsAreCheckedAndWrittenToEveryRow) {
  // The twins of the notice period, the term, the currency and the
  // auto-renewal over two rows: written to both, or refused with neither
  // written. The second row has a term of its own, the first none.
  sql(q("UPDATE licenses SET renewMonths = NULL, autoRenew = 0 WHERE name = :n"), {{"n", q(kBulkA)}});
  sql(q("UPDATE licenses SET renewMonths = 6, autoRenew = 0 WHERE name = :n"), {{"n", q(kBulkB)}});
  struct Case {
    const char* notice;
    const char* months;
    const char* currency;
    Qt::CheckState autoRenew;
    const char* message;  // empty: written
  };
  const Case cases[] = {
      {"0", "", "", Qt::PartiallyChecked, "Поле «Срок уведомления»: 0 — вне допустимых пределов (от 1 до 3650)."},
      {"", "1201", "", Qt::PartiallyChecked, "Поле «Срок продления»: 1201 — вне допустимых пределов (от 1 до 1200)."},
      {"", "", "12$", Qt::PartiallyChecked,
       "Поле «Валюта»: «12$» не является кодом валюты. Введите три латинские буквы, например RUB."},
      // The first row would renew without a term.
      {"", "", "", Qt::Checked, "Для автопродления нужен срок продления: заполните поле «Срок продления»."},
      {"45", "", "usd", Qt::PartiallyChecked, ""},
      {"", "24", "", Qt::Checked, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.notice) + "/" + c.months + "/" + c.currency);
    auto w = withBothSelected();
    const QVariantMap beforeA = stored(kBulkA), beforeB = stored(kBulkB);
    button(*w, "Button4")->click();
    type(*w, "gDBEdit10", q(c.notice));
    type(*w, "gDBEdit11", q(c.months));
    type(*w, "gDBEdit12", q(c.currency));
    if (c.autoRenew != Qt::PartiallyChecked) child<QCheckBox>(*w, "gDBCheckBox4")->setCheckState(c.autoRenew);
    button(*w, "Button4")->click();
    if (*c.message) {
      EXPECT_EQ(MessageBox::shown(), QStringList{q(c.message)}) << MessageBox::shown().join(u'\n').toStdString();
      EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit10")->isEnabled()) << "still bulk editing";
      EXPECT_EQ(changedColumns(beforeA, stored(kBulkA)), QStringList{});
      EXPECT_EQ(changedColumns(beforeB, stored(kBulkB)), QStringList{});
      MessageBox::clearShown();
      continue;
    }
    EXPECT_EQ(MessageBox::shown(), QStringList{}) << MessageBox::shown().join(u'\n').toStdString();
    for (const char* name : {kBulkA, kBulkB}) {
      SCOPED_TRACE(name);
      if (*c.notice) {
        EXPECT_EQ(column(name, "noticeDays").toInt(), QString::fromUtf8(c.notice).toInt());
      }
      if (*c.months) {
        EXPECT_EQ(column(name, "renewMonths").toInt(), QString::fromUtf8(c.months).toInt());
      }
      if (*c.currency) {
        EXPECT_EQ(column(name, "currency").toString(), QString::fromUtf8(c.currency).toUpper());
      }
      EXPECT_EQ(column(name, "autoRenew").toBool(), c.autoRenew == Qt::Checked);
    }
  }
}

// A language switched during a bulk edit shows the twins' stored values in
// the new language; a save then writes nothing the user did not change.
TEST_F(BulkEditTest, ALanguageSwitchedMeanwhileWritesNothingUntouched) {
  // Rows of one type (its twin shows it) and of two (its twin is empty).
  for (const char* other : {kBulkB, "Поддержка сайта компании"}) {
    SCOPED_TRACE(other);
    lang::resetLanguage();
    auto w = signIn();
    click(*w, kBulkA);
    click(*w, other, Qt::ControlModifier);
    const QString shown = child<QComboBox>(*w, "gDBCombobox1")->currentText();
    const QVariantMap before = stored(kBulkA), beforeOther = stored(other);
    button(*w, "Button4")->click();
    for (const char* code : {"en", "de"}) {
      lang::LoadLanguage(q(code));
      w->LocalizeMainWindow();
    }
    EXPECT_EQ(child<QComboBox>(*w, "gDBCombobox1")->currentText(), shown.isEmpty() ? QString() : q("Lizenz"));
    button(*w, "Button4")->click();
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
    EXPECT_EQ(changedColumns(before, stored(kBulkA)), QStringList{});
    EXPECT_EQ(changedColumns(beforeOther, stored(other)), QStringList{});
  }
}

TEST_F(BulkEditTest, RefusesWhatItCannotWriteAndWritesAllOrNothing) {
  const char *a = kBulkA, *b = kBulkB;
  auto w = withBothSelected();
  button(*w, "Button4")->click();
  type(*w, "gDBEdit2", q("Общее описание"));

  // A name that is not in the list.
  child<QComboBox>(*w, "gDBLookupCombobox3")->setEditText(q("Нет такого отдела"));
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown(),
            QStringList{q("Поле «Отдел»: «Нет такого отдела» нет в списке. Выберите значение из списка.")});
  EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit2")->isEnabled());  // still bulk editing
  child<QComboBox>(*w, "gDBLookupCombobox3")->setEditText(q("Бухгалтерия"));

  // Another user changes the second row meanwhile: the first row is not
  // written either, and a second press tries again.
  MessageBox::clearShown();
  sql(q("UPDATE licenses SET notes = 'Правка коллеги' WHERE name = :n"), {{"n", q(b)}});
  button(*w, "Button4")->click();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].contains(q("другим пользователем")));
  EXPECT_NE(column(a, "notes").toString(), q("Общее описание"));
  EXPECT_EQ(column(a, "DeptID").toInt(), 1);
  EXPECT_EQ(button(*w, "Button4")->text(), q("Сохранить"));
  EXPECT_FALSE(grid(*w)->isEnabled());
  sql(q("UPDATE licenses SET notes = 'Статический текст' WHERE name IN (:a, :b)"), {{"a", q(a)}, {"b", q(b)}});
  MessageBox::clearShown();
  button(*w, "Button4")->click();  // the list still holds the old notes
  EXPECT_EQ(MessageBox::shown().size(), 1);
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);  // drop the typed changes
  button(*w, "Button11")->click();
  EXPECT_TRUE(grid(*w)->isEnabled());
  EXPECT_EQ(column(a, "notes").toString(), q("Статический текст"));
  EXPECT_EQ(column(b, "DeptID").toInt(), 1);
}

TEST_F(BulkEditTest, OffersTheDepartmentsOfTheRole) {
  // The head of department may give only their own department.
  auto w = signIn(q("demo_head"));
  click(*w, kOwnRow);
  click(*w, kSameDeptRow, Qt::ControlModifier);
  auto* depts = child<QComboBox>(*w, "gDBLookupCombobox3");
  EXPECT_EQ(depts->count(), 1);
  button(*w, "Button4")->click();
  depts->setEditText(q("Бухгалтерия"));
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown().size(), 1);
  EXPECT_EQ(column(kOwnRow, "DeptID").toInt(), 1);
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  button(*w, "Button11")->click();

  // Rows of another department cannot be taken into a bulk edit.
  MessageBox::clearShown();
  click(*w, kOwnRow);
  click(*w, kOtherDeptRow, Qt::ControlModifier);
  ASSERT_TRUE(button(*w, "Button4")->isEnabled());  // they share a type
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{q("У вас нет прав на изменение записи «%1».").arg(q(kOtherDeptRow))});
  EXPECT_EQ(button(*w, "Button4")->text(), q("Редактировать"));
}

// Every way people select rows, and every way they ask for the edit: the
// twins show what the selected rows share, and a typed counterparty goes to
// every selected row and nowhere else, with nothing else changed.
TEST_F(BulkEditTest, ASelectionMadeAnyWayIsEditedAsSelected) {
  struct Way {
    const char* name;
    std::function<void(MainWindow&, QTableView*)> select;
  };
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods, int times = 1) {
    return [=](MainWindow&, QTableView* g) {
      g->setFocus();
      for (int i = 0; i < times; ++i) QTest::keyClick(g, k, mods);
    };
  };
  const Way ways[] = {
      {"Ctrl+A", key(Qt::Key_A, Qt::ControlModifier)},
      {"Shift+Down three times", key(Qt::Key_Down, Qt::ShiftModifier, 3)},
      {"Shift+Page Down", key(Qt::Key_PageDown, Qt::ShiftModifier)},
      {"Ctrl+Shift+End", key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier)},
      {"the corner button",
       [](MainWindow&, QTableView* g) { QTest::mouseClick(g->findChild<QAbstractButton*>(), Qt::LeftButton); }},
      {"Shift-click", [](MainWindow& w, QTableView*) { click(w, kBulkB, Qt::ShiftModifier); }},
  };
  const char* const commands[] = {"Button4", "miEdit", "N1"};
  for (const char* user : {"", "demo_head"}) {
    auto w = signIn(q(user));
    QTableView* g = grid(*w);
    // Rows of the head's own department lie together when sorted by it.
    if (*user) w->list().DBGrid1TitleClick(columnOf(*w, "Отдел"));
    int n = 0;
    for (const Way& way : ways) {
      const char* command = commands[n++ % std::size(commands)];
      SCOPED_TRACE(std::string(*user ? user : "administrator") + ", " + way.name + ", " + command);
      MessageBox::clearShown();
      click(*w, kBulkA);
      way.select(*w, g);
      QCoreApplication::processEvents();  // the event loop, before the next key or click
      const QList<int> rows = w->list().selectedRows();
      ASSERT_GT(rows.size(), 1);
      QList<qlonglong> ids;
      for (int r : rows) ids.append(w->qLicList().value(r, w->qLicList().field(q("id"))).toLongLong());
      auto* twin = child<QLineEdit>(*w, "gDBEdit8");
      EXPECT_TRUE(twin->isVisible());
      const db::Result before = sql(q("SELECT * FROM licenses ORDER BY id"));

      w->SyncMainMenu();  // as when the menu opens
      if (command[0] == 'B')
        QTest::mouseClick(button(*w, command), Qt::LeftButton);
      else
        w->findChild<QAction*>(q(command))->trigger();
      bool allowed = true;  // the head's own department is 1
      for (int r : rows)
        allowed = allowed && (!*user || w->qLicList().value(r, w->qLicList().field(q("DeptID"))).toInt() == 1);
      if (!allowed) {
        // Rows of another department: refused as the edit begins.
        EXPECT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(button(*w, "Button4")->text(), q("Редактировать"));
        continue;
      }
      ASSERT_TRUE(twin->isEnabled());
      twin->setFocus();
      twin->selectAll();
      testsupport::typeKeys(twin, q("ООО «Новый контрагент» ") + QString::number(n));
      QTest::mouseClick(button(*w, "Button4"), Qt::LeftButton);
      EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();

      const db::Result after = sql(q("SELECT * FROM licenses ORDER BY id"));
      ASSERT_EQ(after.rows.size(), before.rows.size());
      for (int r = 0; r < after.rows.size(); ++r) {
        QVariantMap was, now;
        for (int c = 0; c < after.columns.size(); ++c) {
          was.insert(before.columns[c], before.rows[r][c]);
          now.insert(after.columns[c], after.rows[r][c]);
        }
        const qlonglong id = now.value(q("id")).toLongLong();
        if (!ids.contains(id)) {
          EXPECT_EQ(changedColumns(was, now), QStringList{}) << "record " << id << " was not selected";
          continue;
        }
        EXPECT_EQ(now.value(q("agentName")).toString(), q("ООО «Новый контрагент» ") + QString::number(n));
        for (const QString& c : changedColumns(was, now))
          EXPECT_TRUE(c == u"agentName" || c == u"lastChange" || c == u"lastChangeUser")
              << "record " << id << ": " << c.toStdString() << " changed";
      }
    }
  }
}

// A bulk save writes only into the rows whose shared values the twins
// show: a selection that changed under the edit writes nothing.
TEST_F(BulkEditTest, TwinsOfAnotherSelectionWriteNothing) {
  auto w = withBothSelected();
  button(*w, "Button4")->click();
  type(*w, "gDBEdit2", q("Общее описание"));
  QTableView* g = grid(*w);
  g->selectionModel()->select(g->model()->index(rowOf(*w, kOtherDeptRow), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const qlonglong written = count(q("SELECT count(*) FROM licenses WHERE notes = 'Общее описание'"));
  button(*w, "Button4")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgSelectionChanged)});
  EXPECT_EQ(count(q("SELECT count(*) FROM licenses WHERE notes = 'Общее описание'")), written);
  EXPECT_EQ(button(*w, "Button4")->text(), q("Сохранить"));
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  button(*w, "Button11")->click();
  EXPECT_EQ(button(*w, "Button4")->text(), q("Редактировать"));
}

// The category is written as the other lists are, and offered as they are.
TEST_F(BulkEditTest, TheCategoryIsChosenAndWritten) {
  auto w = withBothSelected();
  auto* category = child<QComboBox>(*w, "gDBLookupCombobox1");
  button(*w, "Button4")->click();
  ASSERT_TRUE(category->isEnabled());
  category->setCurrentIndex(category->findText(q("Облачные сервисы")));
  button(*w, "Button4")->click();
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  for (const char* name : {kBulkA, kBulkB}) EXPECT_EQ(column(name, "category").toInt(), 6) << name;
  EXPECT_FALSE(category->isEnabled());
  EXPECT_FALSE(on(*w, "Button11"));
}

}  // namespace

// Thousands of records, more than the list reads before the window shows:
// the rest come in while the window is in use, a range of them is selected
// with the mouse, and the save writes every one of them or, when the
// database refuses one, none.
TEST_F(BulkEditTest, ThousandsOfRowsAreWrittenInOneGoOrNotAtAll) {
  constexpr int kMany = 5300;
  sql(
      q("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5300) "
        "INSERT INTO licenses (name, DTstart, DTexpire, [type], category, DeptID, active, notes) "
        "SELECT 'Пакет ' || i, '2020-01-01', '2099-06-30', 'Лицензия', 3, 1, 1, 'до' FROM n"));
  auto w = signIn();
  db::Dataset& list = w->qLicList();
  EXPECT_TRUE(list.isFetching());  // the first rows are shown, the rest still to come
  while (list.isFetching()) QCoreApplication::processEvents();
  ASSERT_GE(grid(*w)->model()->rowCount(), kMany);

  // The records lie together at the end of the list (the latest expiry).
  click(*w, "Пакет 1");
  click(*w, "Пакет 5300", Qt::ShiftModifier);
  ASSERT_EQ(w->list().selectedRows().size(), kMany);
  EXPECT_EQ(child<QLineEdit>(*w, "gDBEdit2")->text(), q("до"));  // what they share

  const auto bulkNotes = [&](const QString& notes) {
    MessageBox::clearShown();
    button(*w, "Button4")->click();
    type(*w, "gDBEdit2", notes);
    button(*w, "Button4")->click();
  };

  // One of them cannot be written: none is.
  sql(
      q("CREATE TRIGGER refuse_one BEFORE UPDATE OF notes ON licenses WHEN NEW.name = 'Пакет 4321' "
        "BEGIN SELECT RAISE(ABORT, 'Запись закрыта'); END"));
  bulkNotes(q("после"));
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_EQ(count(q("SELECT count(*) FROM licenses WHERE notes = 'после'")), 0);
  EXPECT_EQ(list.value(list.recNo(), list.field(q("Описание"))).toString(), q("до"));
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  button(*w, "Button11")->click();
  sql(q("DROP TRIGGER refuse_one"));

  click(*w, "Пакет 1");
  click(*w, "Пакет 5300", Qt::ShiftModifier);
  bulkNotes(q("после"));
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  EXPECT_EQ(count(q("SELECT count(*) FROM licenses WHERE notes = 'после'")), kMany);
  EXPECT_EQ(count(q("SELECT count(*) FROM licenses WHERE name LIKE 'Пакет %' AND notes = 'до'")), 0);
}

// Selecting all while the list is still being read selects every record of
// it, not only those read so far.
TEST_F(BulkEditTest, SelectingAllWhileTheListIsReadTakesEveryRecord) {
  sql(
      q("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5300) "
        "INSERT INTO licenses (name, DTexpire, [type], active) SELECT 'Пакет ' || i, '2099-06-30', 'Лицензия', 1 "
        "FROM n"));
  const std::pair<const char*, std::function<void(QTableView*)>> ways[] = {
      {"Ctrl+A", [](QTableView* g) { QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier); }},
      {"the corner button", [](QTableView* g) { QTest::mouseClick(g->findChild<QAbstractButton*>(), Qt::LeftButton); }},
  };
  for (const auto& [name, selectAll] : ways) {
    SCOPED_TRACE(name);
    auto w = signIn();
    ASSERT_TRUE(w->qLicList().isFetching());
    grid(*w)->setFocus();
    selectAll(grid(*w));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->qLicList().isFetching());
    EXPECT_GT(grid(*w)->model()->rowCount(), 5300);
    EXPECT_EQ(w->list().selectedRows().size(), grid(*w)->model()->rowCount());
    EXPECT_TRUE(child<QLineEdit>(*w, "gDBEdit1")->isVisible());
  }
}
