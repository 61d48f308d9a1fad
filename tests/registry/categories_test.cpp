// Adding and deleting categories from the main window: the add dialog with
// its checks, the delete of the category the list shows, and the lists
// re-read afterwards without losing what the user chose in the editor.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include "windowtest.h"

namespace {

using platform::MessageBox;
using windowtest::q;

constexpr const char* kCloudRow = "Пихтабит CRM, подписка на 30 пользователей";  // category 6
constexpr const char* kNoCategoryRow = "Резервный интернет-канал 100 Мбит/с";

class Categories : public windowtest::RegisterWindowTest {
 protected:
  // Presses "+" and lets `act` work the dialog.
  static void add(registry::MainWindow& w, const std::function<void(QDialog*)>& act) {
    testsupport::onNextModal(act);
    button(w, "Button1")->click();
  }
  qlonglong categories() { return count(q("select count(*) from licCategories")); }
};

TEST_F(Categories, AddDialog) {
  struct Case {
    const char* name;
    const char* typed;
    qlonglong added;  // rows the table gains
  };
  const Case cases[] = {
      {"blanks kept", "  Пробелы по краям  ", 1},
      {"a name that exists", "Облачные сервисы", 1},
      {"quotes and Latin", "O'Brien ]; -- tools", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto w = signIn();
    const qlonglong before = categories();
    const qlonglong top = count(q("select max(catID) from licCategories"));
    add(*w, [&](QDialog* d) { typeAndPress(d, q(k.typed), "Button1"); });
    EXPECT_EQ(categories(), before + k.added);
    // The name as typed, numbered one above the highest number.
    EXPECT_EQ(sql(q("select catName from licCategories where catID = :id"), {{"id", top + 1}}).rows.value(0).value(0),
              q(k.typed));
    EXPECT_TRUE(items(child<QComboBox>(*w, "DBLookupComboBox1")).contains(q(k.typed)));
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  }
}

TEST_F(Categories, EmptyNameIsRefusedAndCancelWritesNothing) {
  auto w = signIn();
  const qlonglong before = categories();
  add(*w, [&](QDialog* d) {
    typeAndPress(d, QString(), "Button1");
    EXPECT_TRUE(d->isVisible());  // the dialog waits for a name
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgCategoryNameRequired)});
    // Meanwhile another user adds one; cancel writes nothing but re-reads.
    sql(q("insert into licCategories (catID, catName) values (100, 'Чужая категория')"));
    typeAndPress(d, q("Передумал"), "Button2");
  });
  EXPECT_EQ(categories(), before + 1);
  EXPECT_EQ(count(q("select count(*) from licCategories where catName = 'Передумал'")), 0);
  EXPECT_TRUE(items(child<QComboBox>(*w, "DBLookupComboBox1")).contains(q("Чужая категория")));
}

TEST_F(Categories, FirstCategoryOfAnEmptyTable) {
  sql(q("update licenses set category = null"));
  sql(q("delete from licCategories"));
  auto w = signIn();
  add(*w, [&](QDialog* d) { typeAndPress(d, q("Первая"), "Button1"); });
  const db::Result r = sql(q("select catID, catName from licCategories"));
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(r.rows[0][0].toInt(), 1);
  EXPECT_EQ(r.rows[0][1].toString(), q("Первая"));
}

TEST_F(Categories, DeleteTakesOnlyTheCategoryShown) {
  // Namesakes by letter case and by the first 50 characters must survive.
  const QString longName = QString(q("Облачные сервисы")).leftJustified(50, u'.') + q(" и ещё");
  sql(q("insert into licCategories (catID, catName) values (50, 'ОБЛАЧНЫЕ СЕРВИСЫ'), (51, :n)"), {{"n", longName}});
  sql(q("update licenses set category = 50 where name = :n"), {{"n", q(kNoCategoryRow)}});
  auto w = signIn();
  click(*w, kCloudRow);
  const qlonglong ofCloud = count(q("select count(*) from licenses where category = 6"));
  ASSERT_GT(ofCloud, 0);

  MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
  button(*w, "Button2")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Удалить категорию Облачные сервисы?")});
  EXPECT_TRUE(sql(q("select dtdelete from licCategories where catID = 6")).rows[0][0].isNull());

  MessageBox::clearShown();
  MessageBox::setNextAnswer(MessageBox::Answer::Ok);
  button(*w, "Button2")->click();
  EXPECT_FALSE(sql(q("select dtdelete from licCategories where catID = 6")).rows[0][0].isNull());
  EXPECT_EQ(count(q("select count(*) from licenses where category = 6")), 0);
  EXPECT_EQ(count(q("select count(*) from licCategories where catID in (50, 51) and dtdelete is null")), 2);
  EXPECT_EQ(column(kNoCategoryRow, "category").toInt(), 50);
  // The lists and the grid no longer know it; the bulk-edit twin neither.
  for (const char* box : {"DBLookupComboBox1", "gDBLookupCombobox1"})
    EXPECT_FALSE(items(child<QComboBox>(*w, box)).contains(q("Облачные сервисы"))) << box;
  EXPECT_TRUE(w->qLicList().value(rowOf(*w, kCloudRow), w->qLicList().field(q("Категория"))).toString().isEmpty());
}

// "-" and the rename with no category shown (a record without one, an
// empty register) say what to do and change nothing.
TEST_F(Categories, DeleteOrRenameWithNoCategoryShownSaysSo) {
  sql(q("insert into licCategories (catID, catName) values (60, '')"));
  auto w = signIn();
  click(*w, kNoCategoryRow);
  for (const char* b : {"Button2", "Button15"}) {
    SCOPED_TRACE(b);
    MessageBox::clearShown();
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    button(*w, b)->click();
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgChooseCategoryFirst)});
  }
  EXPECT_EQ(count(q("select count(*) from licCategories where dtdelete is not null")), 0);
  EXPECT_EQ(count(q("select count(*) from licCategories where catName = ''")), 1);
}

TEST_F(Categories, TheEditorKeepsItsChoiceWhileTheListsAreReread) {
  auto w = signIn();
  click(*w, windowtest::kSameDeptRow);
  button(*w, "Button4")->click();  // edit
  auto* box = child<QComboBox>(*w, "DBLookupComboBox1");
  box->setCurrentIndex(box->findText(q("Облачные сервисы")));
  add(*w, [&](QDialog* d) { typeAndPress(d, q("Новая категория"), "Button1"); });
  EXPECT_EQ(box->currentText(), q("Облачные сервисы"));
  EXPECT_GE(box->findText(q("Новая категория")), 0);
  // The edit goes on and saves the user's choice.
  button(*w, "Button4")->click();
  EXPECT_EQ(column(windowtest::kSameDeptRow, "category").toInt(), 6);
}

TEST_F(Categories, OnlyAdministratorsAndHeadsReachThem) {
  for (const char* user : {"demo_resp", "demo_observer"}) {
    SCOPED_TRACE(user);
    auto w = signIn(q(user));
    EXPECT_FALSE(button(*w, "Button1")->isEnabled());
    EXPECT_FALSE(button(*w, "Button2")->isEnabled());
    // Called past the disabled buttons, the commands still do nothing: a
    // dialog they opened would be waiting for the timer to close it.
    MessageBox::setNextAnswer(MessageBox::Answer::Ok);
    click(*w, kCloudRow);
    EXPECT_FALSE(opensModal([&] {
      w->administration().Button1Click();
      w->administration().Button2Click();
      w->administration().Button13Click();
    }));
    EXPECT_EQ(count(q("select count(*) from licCategories where dtdelete is not null")), 0);
  }
}

}  // namespace
