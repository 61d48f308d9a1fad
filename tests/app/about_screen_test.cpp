// The sign-in dialog, the mail settings dialog and the About box on a
// laptop's screen (1366x768, as it is and at 150 %): inside the screen,
// resizable, nothing cut, in every language; and what the About box tells.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "app/maildialog.h"
#include "app/passwordstore.h"
#include "app/signindialog.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "lang/language.h"
#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/system.h"
#include "platform/ui/messagebox.h"
#include "registry/aboutbox.h"
#include "screenfit.h"
#include "testsupport.h"

namespace {

const char* const kLanguages[] = {"de", "en", "es", "fr", "it", "pt", "ru"};

class Screen : public testsupport::FreshFoldersTest {
 protected:
  Screen() : FreshFoldersTest(ProgramFolder::Real) {}
  void TearDown() override {
    lang::resetLanguage();
    FreshFoldersTest::TearDown();
  }
};

TEST_F(Screen, TheSignInDialogFitsInEveryLanguage) {
  app::MemoryPasswordStore store;
  for (const char* code : kLanguages) {
    SCOPED_TRACE(code);
    platform::writeIniString(platform::GetSettingsPath(true), "LANGUAGE", "Code", QString::fromLatin1(code));
    app::SignInDialog d(store, -1);
    d.show();
    testsupport::handlePostedEvents();
    EXPECT_EQ(testsupport::controlsOffScreen(&d), QStringList());
    EXPECT_TRUE(testsupport::resizable(&d));
  }
}

TEST_F(Screen, TheMailDialogFitsInEveryLanguage) {
  app::MemoryPasswordStore store;
  rights::RoleRecord admin;
  admin.open = true;
  admin.role = rights::Role::Administrator;
  for (const char* code : kLanguages) {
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

// What the About box shows, line by line, and the box itself: its title,
// its Close button in the language (Qt's own translation), on the screen.
TEST_F(Screen, TheAboutBoxTellsVersionQtDatabaseAndLicence) {
  registry::AboutFacts facts{"2.2.0.0", QDate(2025, 12, 31), "6.4.2",
                             "",        "QuorixDemo",        "/home/u/.local/share/QuorixDesk/QuorixDemo.sqlite"};
  lang::LoadLanguage("en");
  const QString licence =
      "Licence: licensed to your organisation under the Quorix Desk licence agreement; Qt is used under the LGPL 3.";
  EXPECT_EQ(registry::aboutLines(facts),
            QStringList({"Version 2.2.0.0 of 31/12/2025", "Uses Qt 6.4.2",
                         QString::fromUtf8("Database: QuorixDemo (embedded engine, file /\u200Bhome/\u200Bu/\u200B."
                                           "local/\u200Bshare/\u200BQuorixDesk/\u200BQuorixDemo.sqlite)"),
                         licence, QString::fromUtf8("© Quorix Desk")}));
  registry::AboutFacts server = facts;
  server.server = "db.example.org,1433";
  server.databaseFile.clear();
  EXPECT_EQ(registry::aboutLines(server)[2], "Database: QuorixDemo on the server db.example.org,1433");
  registry::AboutFacts none = facts;
  none.database.clear();
  EXPECT_EQ(registry::aboutLines(none)[2], "Not connected to a database.");
  lang::LoadLanguage("de");
  EXPECT_EQ(registry::aboutLines(facts)[0], "Version 2.2.0.0 vom 31.12.25");

  const std::pair<const char*, QString> closeCaptions[] = {
      {"en", "Close"}, {"ru", QString::fromUtf8("Закрыть")}, {"de", QString::fromUtf8("Schließen")}};
  for (const auto& [code, close] : closeCaptions) {
    SCOPED_TRACE(code);
    lang::LoadLanguage(QString::fromLatin1(code));
    bool shown = false;
    testsupport::onNextModal([&](QDialog* box) {
      shown = true;
      EXPECT_EQ(box->windowTitle(), lang::TranslateText(lang::kAboutTitle));
      QStringList lines;
      for (const QLabel* l : box->findChildren<QLabel*>("AboutLine")) lines << l->text();
      EXPECT_EQ(lines, registry::aboutLines(facts));
      const auto* buttons = box->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      EXPECT_EQ(buttons->button(QDialogButtonBox::Close)->text().remove(u'&'), close);
      EXPECT_EQ(testsupport::controlsOffScreen(box), QStringList());
      EXPECT_TRUE(testsupport::resizable(box));
      buttons->button(QDialogButtonBox::Close)->click();
    });
    registry::showAbout(nullptr, facts);
    EXPECT_TRUE(shown);
  }
}

// The facts come from the program and from the connection it works on.
TEST_F(Screen, TheAboutFactsAreThoseOfTheConnection) {
  testsupport::createDemoDatabase(platform::embeddedDataDir());
  db::ConnectionString cs;
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", "quorixdemo");  // as typed: the file keeps its own spelling
  cs.set("Integrated Security", "SSPI");
  db::Connection connection;
  connection.open(cs.toString());
  const registry::AboutFacts facts = registry::aboutFacts(connection);
  EXPECT_EQ(facts.version, QStringLiteral(QUORIX_VERSION));
  EXPECT_TRUE(facts.built.isValid());
  EXPECT_EQ(facts.qtVersion, QString::fromLatin1(qVersion()));
  EXPECT_EQ(facts.server, "");
  EXPECT_EQ(facts.database.toLower(), "quorixdemo");
  EXPECT_EQ(facts.databaseFile, QDir(platform::embeddedDataDir()).filePath("QuorixDemo.sqlite"));
  EXPECT_TRUE(QFileInfo(facts.databaseFile).isFile());

  connection.close();
  EXPECT_EQ(registry::aboutFacts(connection).database, "");
}

}  // namespace
