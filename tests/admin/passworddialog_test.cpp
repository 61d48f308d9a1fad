// The new-password dialog as a user types into it: what OK takes, what it
// refuses, and the login it names, in any language.

#include "admin/passworddialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "testsupport.h"

namespace {

using platform::MessageBox;

class PasswordDialogTest : public testsupport::FreshFoldersTest {
 protected:
  PasswordDialogTest() : FreshFoldersTest(ProgramFolder::Real) {}
  void SetUp() override {
    FreshFoldersTest::SetUp();
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    lang::resetLanguage();
  }
  void TearDown() override {
    lang::resetLanguage();
    FreshFoldersTest::TearDown();
  }
  template <typename T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
};

TEST_F(PasswordDialogTest, TakesTheSamePasswordTwiceAndRefusesAnEmptyOrDifferingOne) {
  struct Case {
    QString first, second;
    QString message;  // empty: accepted
    const char* focus;
  };
  const Case cases[] = {
      {"p'w]d; --", "p'w]d; --", "", nullptr},
      {"", "", "Пароль не может быть пустым.", "Edit1"},
      {"", "something", "Пароль не может быть пустым.", "Edit1"},
      {"secret", "", "Пароли не совпадают.", "Edit2"},
      {"secret", "Secret", "Пароли не совпадают.", "Edit2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first.toStdString() + " / " + c.second.toStdString());
    MessageBox::clearShown();
    admin::PasswordDialog dialog("ivanov");
    dialog.show();
    auto* edit1 = child<QLineEdit>(dialog, "Edit1");
    auto* edit2 = child<QLineEdit>(dialog, "Edit2");
    // What is typed is not shown.
    EXPECT_EQ(edit1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit2->echoMode(), QLineEdit::Password);
    QTest::keyClicks(edit1, c.first);
    QTest::keyClicks(edit2, c.second);
    QTest::mouseClick(child<QPushButton>(dialog, "Button1"), Qt::LeftButton);

    if (c.message.isEmpty()) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_EQ(dialog.password(), c.first);
      EXPECT_TRUE(MessageBox::shown().isEmpty());
    } else {
      EXPECT_EQ(MessageBox::shown(), QStringList{c.message});
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(edit1->text(), c.first);
      EXPECT_EQ(edit2->text(), "");
      EXPECT_EQ(dialog.focusWidget(), child<QWidget>(dialog, c.focus));
    }
  }
}

TEST_F(PasswordDialogTest, CancelGivesNoPasswordAndEveryLanguageShowsTheLoginUncut) {
  const QString login = QStringLiteral("o'brien];<b>x</b>");
  admin::PasswordDialog dialog(login);
  dialog.show();
  auto* label = child<QLabel>(dialog, "Label3");
  EXPECT_EQ(label->text(), "Вход: " + login);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  QTest::mouseClick(child<QPushButton>(dialog, "Button2"), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());

  // Shown again in each language: the login once, after the caption, and
  // every caption as wide as it needs.
  for (const char* code : {"de", "en", "es", "fr", "it", "pt", "ru"}) {
    SCOPED_TRACE(code);
    lang::LoadLanguage(code);
    dialog.show();
    EXPECT_TRUE(label->text().endsWith(u' ' + login));
    EXPECT_EQ(label->text().count(login), 1);
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
      if (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w)) {
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
      }
    }
    dialog.hide();
  }
  EXPECT_EQ(label->text(), "Вход: " + login);
  lang::LoadLanguage("de");
  dialog.show();
  EXPECT_EQ(label->text(), "Anmeldung: " + login);
  EXPECT_EQ(dialog.windowTitle(), "Passwort");
  EXPECT_TRUE(MessageBox::shown().isEmpty());
}

}  // namespace
