// Renaming a category from the main window: the category dialog in its
// rename mode on the category the editor shows, the lists following with the
// record's category still chosen, an empty name and a category deleted
// meanwhile refused, and the roles that may not rename it.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>

#include "admin/categorydialog.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using windowtest::q;

constexpr const char* kCloudRow = "Пихтабит CRM, подписка на 30 пользователей";  // category 6

class RenameCategory : public windowtest::RegisterWindowTest {
 protected:
  static void rename(registry::MainWindow& w, const std::function<void(QDialog*)>& act) {
    testsupport::onNextModal(act);
    button(w, "Button15")->click();
  }
  QString stored(int id) {
    return sql(q("select catName from licCategories where catID = :id"), {{"id", id}}).rows[0][0].toString();
  }
};

TEST_F(RenameCategory, TheNameIsWrittenAndEveryListFollows) {
  for (const char* user : {"", "demo_head"}) {
    SCOPED_TRACE(*user ? user : "administrator");
    const QString renamed = q("Облако ") + q(user);
    auto w = signIn(q(user));
    auto* field = child<QComboBox>(*w, "ComboBox1");
    field->setCurrentIndex(field->findText(lang::TranslateText(lang::kSearchCategory)));
    click(*w, kCloudRow);
    const QString before = stored(6);
    rename(*w, [&](QDialog* d) {
      EXPECT_EQ(d->windowTitle(), lang::TranslateText(lang::kCategoryRenameTitle));
      EXPECT_EQ(d->findChild<QLineEdit*>(q("Edit1"))->text(), before);
      typeAndPress(d, renamed, "Button1");
    });
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
    EXPECT_EQ(stored(6), renamed);
    EXPECT_EQ(count(q("select count(*) from licCategories")), count(q("select max(catID) from licCategories")));
    // The record's category stays chosen, under its new name.
    EXPECT_EQ(child<QComboBox>(*w, "DBLookupComboBox1")->currentText(), renamed);
    for (const char* box : {"DBLookupComboBox1", "gDBLookupCombobox1", "ComboBox2"}) {
      EXPECT_TRUE(items(child<QComboBox>(*w, box)).contains(renamed)) << box;
      EXPECT_FALSE(items(child<QComboBox>(*w, box)).contains(before)) << box;
    }
    EXPECT_EQ(w->qLicList().value(rowOf(*w, kCloudRow), w->qLicList().field(q("Категория"))).toString(), renamed);
    // "+" adds again, with a dialog of its own title and an empty name.
    testsupport::onNextModal([&](QDialog* d) {
      EXPECT_NE(d->windowTitle(), lang::TranslateText(lang::kCategoryRenameTitle));
      EXPECT_NE(d->findChild<QLineEdit*>(q("Edit1"))->text(), renamed);
      d->reject();
    });
    button(*w, "Button1")->click();
    sql(q("update licCategories set catName = :n where catID = 6"), {{"n", before}});
  }
}

// In the middle of an edit: the rename leaves the edit as it was (its typed
// text, its category chosen under the new name), and the save writes both.
TEST_F(RenameCategory, InTheMiddleOfAnEditTheEditStays) {
  auto w = signIn();
  click(*w, kCloudRow);
  button(*w, "Button4")->click();
  type(*w, "DBEdit2", q("Правка во время переименования"));
  rename(*w, [&](QDialog* d) { typeAndPress(d, q("Облако переименовано"), "Button1"); });
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  EXPECT_EQ(button(*w, "Button4")->text(), q("Сохранить"));
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit2")->text(), q("Правка во время переименования"));
  EXPECT_EQ(child<QComboBox>(*w, "DBLookupComboBox1")->currentText(), q("Облако переименовано"));
  button(*w, "Button4")->click();
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  EXPECT_EQ(column(kCloudRow, "notes").toString(), q("Правка во время переименования"));
  EXPECT_EQ(column(kCloudRow, "category").toInt(), 6);
  EXPECT_EQ(stored(6), q("Облако переименовано"));
}

TEST_F(RenameCategory, AnEmptyNameOrACategoryDeletedMeanwhileIsRefused) {
  auto w = signIn();
  click(*w, kCloudRow);
  const QString before = stored(6);
  rename(*w, [&](QDialog* d) {
    typeAndPress(d, q("  "), "Button1");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgCategoryNameRequired)});
    typeAndPress(d, q("Передумал"), "Button2");
  });
  EXPECT_EQ(stored(6), before);

  MessageBox::clearShown();
  rename(*w, [&](QDialog* d) {
    sql(q("update licCategories set dtdelete = getdate() where catID = 6"));
    typeAndPress(d, q("Поздно"), "Button1");
    EXPECT_FALSE(d->isVisible());
  });
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgCategoryGone).arg(before)});
  EXPECT_EQ(stored(6), before);
  EXPECT_FALSE(items(child<QComboBox>(*w, "DBLookupComboBox1")).contains(before));
}

TEST_F(RenameCategory, ResponsiblePersonsAndObserversCannotRenameByAnyPath) {
  for (const char* user : {"demo_resp", "demo_observer"}) {
    SCOPED_TRACE(user);
    auto w = signIn(q(user));
    click(*w, kCloudRow);
    const QString before = stored(6);
    EXPECT_FALSE(button(*w, "Button15")->isEnabled());
    EXPECT_FALSE(w->commands().mayRun(registry::Command::RenameCategory));
    EXPECT_FALSE(opensModal([&] {
      QTest::mouseClick(button(*w, "Button15"), Qt::LeftButton);
      w->commands().action(registry::Command::RenameCategory)->trigger();
      w->administration().Button15Click();
    }));
    // The dialog handed to the window checks the user as it writes.
    admin::CategoryDialog fcat;
    w->administration().setAdminWindows(&fcat, nullptr);
    fcat.setRenaming(6, before);
    fcat.show();
    typeAndPress(&fcat, q("Чужое имя"), "Button1");
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgNoRightToCategories)});
    EXPECT_EQ(stored(6), before);
    w->administration().setAdminWindows(nullptr, nullptr);
    MessageBox::clearShown();
  }
}

}  // namespace
