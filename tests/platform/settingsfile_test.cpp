// The settings file's keys as the programs read and write them, the file of a
// first start and its merge into a file that is there.

#include "platform/settingsfile.h"
#include "platform/odbcsettings.h"
#include "platform/settingspath.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using platform::FirstSignIn;

TEST(SettingsFirstStart, TheFileHoldsEightLinesInCrLf) {
  struct Case {
    FirstSignIn signIn;
    QByteArray bytes;
  };
  const Case cases[] = {
      {{"(embedded)", "QuorixDemo", "", "de"},
       "[LOGIN]\r\nServer=(embedded)\r\nDatabase=QuorixDemo\r\nUser=\r\nPassword=\r\nWindowsAuth=1\r\n"
       "[LANGUAGE]\r\ncode=de\r\n"},
      {{"db.example,1433", "Archiv", "Jürgen", "ru"},
       "[LOGIN]\r\nServer=db.example,1433\r\nDatabase=Archiv\r\nUser=J\xC3\xBCrgen\r\nPassword=\r\nWindowsAuth=0\r\n"
       "[LANGUAGE]\r\ncode=ru\r\n"},
      // A login that would not read back as it is goes inside quotes.
      {{".", "QuorixDemo", " sa", "it"},
       "[LOGIN]\r\nServer=.\r\nDatabase=QuorixDemo\r\nUser=\" sa\"\r\nPassword=\r\nWindowsAuth=0\r\n"
       "[LANGUAGE]\r\ncode=it\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::firstSettingsText(c.signIn), c.bytes) << c.signIn.server.toStdString();
}

TEST(SettingsFirstStart, ValuesThatCannotBeWrittenAreRefusedByBoth) {
  const FirstSignIn good{"(embedded)", "QuorixDemo", "", "en"};
  const auto with = [&](auto change) {
    FirstSignIn s = good;
    change(s);
    return s;
  };
  const FirstSignIn bad[] = {
      with([](FirstSignIn& s) { s.server = "a\nb"; }),   with([](FirstSignIn& s) { s.database = "a\rb"; }),
      with([](FirstSignIn& s) { s.sqlLogin = "sa\n"; }), with([](FirstSignIn& s) { s.languageCode = "EN"; }),
      with([](FirstSignIn& s) { s.languageCode = ""; }), with([](FirstSignIn& s) { s.languageCode = "nl"; }),
  };
  for (const FirstSignIn& s : bad) {
    EXPECT_THROW(platform::firstSettingsText(s), std::invalid_argument);
    EXPECT_THROW(platform::mergedSettingsText("[LOGIN]\r\n", s), std::invalid_argument);
  }
  EXPECT_EQ(platform::settingsLanguageCodes(), QStringList({"ru", "en", "de", "fr", "es", "pt", "it"}));
  for (const QString& code : platform::settingsLanguageCodes())
    EXPECT_NO_THROW(platform::firstSettingsText(with([&](FirstSignIn& s) { s.languageCode = code; })));
}

TEST(SettingsFirstStart, AMergeSetsTheSignInAndKeepsTheRest) {
  struct Case {
    const char* what;
    const char* sqlLogin;
    QByteArray before, after;
    bool replaceSignIn = false;
  };
  const Case cases[] = {
      {"keys replaced in place, spelling, comments and line ends kept", "",
       "\xEF\xBB\xBF; mine\n[login]\nSERVER = old\nUser=\n[Language]\nCODE=ru\n[EXPORT]\nFolder=/x",
       "\xEF\xBB\xBF; mine\n[login]\nSERVER = srv\nUser=\nDatabase=Demo\nWindowsAuth=1\n[Language]\nCODE=fr\n"
       "[EXPORT]\nFolder=/x"},
      {"sections added at the end, the last line ended", "", "[MAIL]\r\nServer=smtp",
       "[MAIL]\r\nServer=smtp\r\n[LOGIN]\r\nServer=srv\r\nDatabase=Demo\r\nWindowsAuth=1\r\n"
       "[LANGUAGE]\r\ncode=fr\r\n"},
      {"the user's own SQL sign-in stays under Windows authentication", "", "[LOGIN]\r\nUser=anna\r\nWindowsAuth=0\r\n",
       "[LOGIN]\r\nUser=anna\r\nWindowsAuth=0\r\nServer=srv\r\nDatabase=Demo\r\n[LANGUAGE]\r\ncode=fr\r\n"},
      {"a SQL login replaces Windows authentication and an old password", "setup",
       "[LOGIN]\r\nUser=anna\r\nPassword=c2VjcmV0\r\nWindowsAuth=1\r\n",
       "[LOGIN]\r\nUser=setup\r\nPassword=\r\nWindowsAuth=0\r\nServer=srv\r\nDatabase=Demo\r\n[LANGUAGE]\r\ncode="
       "fr\r\n"},
      {"a SQL login leaves the user's own SQL sign-in", "setup", "[LOGIN]\r\nUser=anna\r\nWindowsAuth=x\r\n",
       "[LOGIN]\r\nUser=anna\r\nWindowsAuth=x\r\nServer=srv\r\nDatabase=Demo\r\n[LANGUAGE]\r\ncode=fr\r\n"},
      {"a register chosen by name replaces the user's SQL sign-in with the own account", "",
       "[LOGIN]\r\nUser=demo_admin\r\nPassword=c2VjcmV0\r\nWindowsAuth=0\r\n",
       "[LOGIN]\r\nUser=\r\nPassword=\r\nWindowsAuth=1\r\nServer=srv\r\nDatabase=Demo\r\n[LANGUAGE]\r\ncode=fr\r\n",
       true},
      {"and adds no user where there was none", "", "[LOGIN]\r\nWindowsAuth=0\r\n",
       "[LOGIN]\r\nWindowsAuth=1\r\nServer=srv\r\nDatabase=Demo\r\n[LANGUAGE]\r\ncode=fr\r\n", true},
      {"or with a SQL login, signs in with it", "setup", "[LOGIN]\r\nUser=anna\r\nWindowsAuth=x\r\n",
       "[LOGIN]\r\nUser=setup\r\nWindowsAuth=0\r\nServer=srv\r\nDatabase=Demo\r\n[LANGUAGE]\r\ncode=fr\r\n", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::mergedSettingsText(c.before, {"srv", "Demo", c.sqlLogin, "fr", c.replaceSignIn}), c.after)
        << c.what;
}

class SettingsKeys : public testsupport::FreshFoldersTest {
 protected:
  QString file() const { return platform::GetSettingsPath(true); }
};

TEST_F(SettingsKeys, AMissingFileReadsAsTheDefaults) {
  EXPECT_EQ(platform::readLanguageCode(), "ru");
  EXPECT_TRUE(platform::readShowDueAtSignIn());
  EXPECT_EQ(platform::readExportFolder(), "");
  const platform::OdbcSettings odbc = platform::readOdbcSettings();
  EXPECT_EQ(odbc.driver, "");
  EXPECT_EQ(odbc.options, "");
  const platform::SavedSignIn s = platform::readSavedSignIn(file());
  EXPECT_EQ(s.server, "");
  EXPECT_FALSE(s.windowsAuth);
  EXPECT_EQ(s.passwordKey, "Tovrek5830");
}

TEST_F(SettingsKeys, ValuesReadAsTheProgramsUseThem) {
  testsupport::writeFile(file(),
                         "[login]\r\nserver= srv \r\nDatabase=Demo\r\nUser=anna\r\nPassword=c2Vj\r\nPasswordKey=k\r\n"
                         "[LANGUAGE]\r\nCode=\r\n[NOTICES]\r\nShowAtSignIn= 0 \r\n[EXPORT]\r\nFolder= /tmp/out \r\n"
                         "[ODBC]\r\nDriver=\" FreeTDS \"\r\nOptions=TDS_Version=7.4\r\n");
  const platform::SavedSignIn s = platform::readSavedSignIn(file());
  EXPECT_EQ(s.server, "srv");
  EXPECT_EQ(s.user, "anna");
  EXPECT_EQ(s.password, "c2Vj");
  EXPECT_EQ(s.passwordKey, "k");
  EXPECT_EQ(platform::readLanguageCode(), "") << "a blank code is the client's to handle";
  EXPECT_EQ(platform::readLanguageCode(file(), "ru"), "ru");
  EXPECT_FALSE(platform::readShowDueAtSignIn());
  EXPECT_EQ(platform::readExportFolder(), "/tmp/out");
  EXPECT_EQ(platform::readOdbcSettings().driver, "FreeTDS");
  EXPECT_EQ(platform::readOdbcSettings().options, "TDS_Version=7.4");

  struct Auth {
    const char* stored;
    bool ticked;
  };
  for (const Auth& a : {Auth{"1", true}, Auth{" -2 ", true}, Auth{"0", false}, Auth{"yes", false}, Auth{"", false}}) {
    platform::writeSetting(platform::settingskeys::kLoginWindowsAuth, QString::fromLatin1(a.stored));
    EXPECT_EQ(platform::readSavedSignIn(file()).windowsAuth, a.ticked) << a.stored;
  }
}

TEST_F(SettingsKeys, WritesGoToTheFileForWriting) {
  platform::writeSavedSignIn(file(), "srv", "Demo", "", true);
  platform::writeLanguageCode("pt");
  platform::writeShowDueAtSignIn(false);
  platform::writeExportFolder("/home/u/out");
  EXPECT_EQ(testsupport::readFile(file()),
            "[LOGIN]\r\nServer=srv\r\nDatabase=Demo\r\nUser=\r\nPassword=\r\nWindowsAuth=1\r\n"
            "[LANGUAGE]\r\nCode=pt\r\n[NOTICES]\r\nShowAtSignIn=0\r\n[EXPORT]\r\nFolder=/home/u/out\r\n");
  platform::writeShowDueAtSignIn(true);
  EXPECT_TRUE(platform::readShowDueAtSignIn());
  EXPECT_EQ(platform::readLanguageCode(), "pt");
}

}  // namespace
