// The mail settings dialog on a laptop's screen (1366x768, as it is and at
// 150 %): it opens inside the screen, can be resized, and cuts no control,
// in every language.

#include <gtest/gtest.h>

#include <QLabel>

#include "app/maildialog.h"
#include "app/passwordstore.h"
#include "lang/language.h"
#include "screenfit.h"
#include "testsupport.h"

namespace {

class MailDialogScreen : public testsupport::FreshFoldersTest {
 protected:
  MailDialogScreen() : FreshFoldersTest(ProgramFolder::Real) {}
  void TearDown() override {
    lang::resetLanguage();
    FreshFoldersTest::TearDown();
  }
};

TEST_F(MailDialogScreen, FitsTheScreenInEveryLanguage) {
  app::MemoryPasswordStore store;
  rights::RoleRecord admin;
  admin.open = true;
  admin.role = rights::Role::Administrator;
  for (const char* code : {"de", "en", "es", "fr", "it", "pt", "ru"}) {
    SCOPED_TRACE(code);
    lang::LoadLanguage(QString::fromLatin1(code));
    app::MailDialog d(store);
    d.setUser(&admin);
    d.show();
    testsupport::handlePostedEvents();
    EXPECT_EQ(testsupport::controlsOffScreen(&d), QStringList());
    EXPECT_TRUE(testsupport::resizable(&d));
    // The note wraps: tall enough for all of its lines.
    auto* note = d.findChild<QLabel*>(QStringLiteral("noteLabel"));
    ASSERT_NE(note, nullptr);
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
  }
}

}  // namespace
