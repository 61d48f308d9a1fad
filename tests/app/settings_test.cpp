// The saved sign-in: the password transform of older files and the settings
// file with the password kept in a credential store.

#include "app/settings.h"

#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/system.h"

#include "testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace app;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

TEST(XorWithKey, CombinesCodeUnitsAndIsItsOwnInverse) {
  // 'a'^'k' = 0x0A, 'b'^'e' = 0x07, 'c'^'k' = 0x08 (the key repeats).
  EXPECT_EQ(XorWithKey("abc", "ke"), QString::fromUtf16(u"\x0A\x07\x08"));
  EXPECT_EQ(XorWithKey("abc", ""), "abc");
  const QString text = QString::fromUtf8("Пароль 1😀");
  EXPECT_EQ(XorWithKey(XorWithKey(text, "Tovrek5830"), "Tovrek5830"), text);
}

TEST(ScramblePassword, KnownValues) {
  // "abc" with key "Tovrek5830": 'a'^'T' = 0x35, 'b'^'o' = 0x0D, 'c'^'v' =
  // 0x15; bytes 00110101 00001101 00010101 -> 13 16 52 21 -> "NQ0V".
  EXPECT_EQ(ScramblePassword("abc", "Tovrek5830"), "NQ0V");
  // Every character equals the key character: ten zero bytes.
  EXPECT_EQ(ScramblePassword("Tovrek5830", "Tovrek5830"), "AAAAAAAAAAAAAA==");
  EXPECT_EQ(ScramblePassword("", "Tovrek5830"), "");
}

TEST(ScramblePassword, BreaksLinesAfterEveryFull57Bytes) {
  // With the empty key the bytes are the password's own: 57 'A's (0x41)
  // encode as 19 times "QUFB".
  const QString line = QString("QUFB").repeated(19);
  EXPECT_EQ(ScramblePassword(QString(56, 'A'), ""), QString("QUFB").repeated(18) + "QUE=");
  EXPECT_EQ(ScramblePassword(QString(57, 'A'), ""), line + "\r\n");
  EXPECT_EQ(ScramblePassword(QString(58, 'A'), ""), line + "\r\n" + "QQ==");
  EXPECT_EQ(ScramblePassword(QString(114, 'A'), ""), line + "\r\n" + line + "\r\n");
}

TEST(UnscramblePassword, RestoresWhatWasScrambled) {
  const QString key = "Tovrek5830";
  for (const QString& password : {QString("secret"), QString(" blanks "), QString::fromUtf8("Пароль№1"), QString("Tx"),
                                  QString(57, 'z'), QString(130, 'q'), QString::fromUtf8("😀 emoji")})
    EXPECT_EQ(UnscramblePassword(ScramblePassword(password, key), key), password) << password.toStdString();

  EXPECT_EQ(UnscramblePassword("", key), "");
  EXPECT_EQ(UnscramblePassword(" \r\n ", key), "");
  // Characters outside the alphabet are skipped.
  EXPECT_EQ(UnscramblePassword("N Q*0\r\nV", key), "abc");
  EXPECT_EQ(UnscramblePassword("NQ0V==", key), "abc");
}

// A settings file per test in a fresh per-user folder and program folder.
class LoginSettings : public testsupport::FreshFoldersTest {
 protected:
  QString perUser() const { return appData_.file("QuorixDesk/quorix.ini"); }
  QString read(const char* key) const { return platform::readIniString(perUser(), "LOGIN", key, "<none>"); }

  MemoryPasswordStore store_;
};

TEST_F(LoginSettings, NoFileLeavesTheDefaults) { EXPECT_FALSE(LoadLoginParams(store_).has_value()); }

TEST_F(LoginSettings, SaveKeepsThePasswordOutOfTheFile) {
  writeFile(perUser(), "; mine\r\n[LOGIN]\r\nPassword=NQ0V\r\nExtra=1\r\n[LANGUAGE]\r\nCode=en\r\n");
  EXPECT_TRUE(SaveLoginParams({"  srv\\SQLEXPRESS ", " Demo ", " sa ", "  p@ss  ", false}, store_));

  EXPECT_EQ(read("Server"), "srv\\SQLEXPRESS");
  EXPECT_EQ(read("Database"), "Demo");
  EXPECT_EQ(read("User"), "sa");
  EXPECT_EQ(read("Password"), "");
  EXPECT_EQ(read("WindowsAuth"), "0");
  EXPECT_EQ(read("Extra"), "1");
  EXPECT_EQ(platform::readIniString(perUser(), "LANGUAGE", "Code"), "en");
  EXPECT_TRUE(readFile(perUser()).startsWith("; mine\r\n"));
  EXPECT_FALSE(readFile(perUser()).contains("p@ss"));

  const std::optional<LoginParams> p = LoadLoginParams(store_);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->server, "srv\\SQLEXPRESS");
  EXPECT_EQ(p->database, "Demo");
  EXPECT_EQ(p->user, "sa");
  EXPECT_EQ(p->password, "  p@ss  ");
  EXPECT_FALSE(p->windowsAuth);
}

TEST_F(LoginSettings, PasswordBelongsToServerDatabaseAndUser) {
  EXPECT_TRUE(SaveLoginParams({"s", "d", "u", "one", true}, store_));
  EXPECT_TRUE(SaveLoginParams({"s", "d", "other", "two", true}, store_));
  EXPECT_EQ(store_.entries.size(), 2);
  EXPECT_EQ(read("WindowsAuth"), "1");
  EXPECT_EQ(LoadLoginParams(store_)->password, "two");

  EXPECT_TRUE(SaveLoginParams({"s", "d", "other", "", true}, store_));
  EXPECT_EQ(store_.entries.size(), 1) << "an empty password forgets the saved one";
  EXPECT_EQ(LoadLoginParams(store_)->password, "");
}

TEST_F(LoginSettings, UnavailableStoreSavesNoPasswordAndSaysSo) {
  EXPECT_TRUE(SaveLoginParams({"s", "d", "u", "old", false}, store_));
  store_.available = false;
  EXPECT_FALSE(SaveLoginParams({"s", "d", "u", "new", false}, store_));
  EXPECT_EQ(read("Password"), "");
  EXPECT_EQ(read("User"), "u");
  EXPECT_EQ(LoadLoginParams(store_)->password, "");
  EXPECT_TRUE(SaveLoginParams({"s", "d", "u", "", false}, store_)) << "no password, nothing lost";

  store_.available = true;
  EXPECT_EQ(LoadLoginParams(store_)->password, "old") << "the memory store kept the earlier entry";
}

TEST_F(LoginSettings, OlderFilesStillLoad) {
  struct Case {
    QByteArray file;
    QString password;
    bool windowsAuth;
  };
  const Case cases[] = {
      // The installer's file, beside the program, names no password.
      {"[LOGIN]\r\nServer=.\\SQLEXPRESS\r\nDatabase=QuorixDemo\r\nUser=\r\nPassword=\r\nWindowsAuth=1\r\n"
       "[LANGUAGE]\r\ncode=en\r\n",
       "", true},
      {"[LOGIN]\r\nPassword=NQ0V\r\nWindowsAuth=0\r\n", "abc", false},
      // Bytes 35 0D 15 with the key "Abc": 't' 'o' 'v'.
      {"[LOGIN]\r\nPassword=NQ0V\r\nPasswordKey=Abc\r\nWindowsAuth=x\r\n", "tov", false},
      {"[LOGIN]\r\nPassword=MDQ3\r\nPasswordKey=\r\nWindowsAuth=7\r\n", "047", true},
      // No Password key: the store's entry for the (empty) names.
      {"[login]\r\nwindowsauth=-1\r\n", "from store", true},
  };
  store_.entries.insert(passwordStoreKey("", "", ""), "from store");
  for (const Case& c : cases) {
    writeFile(program_.file("quorix.ini"), c.file);
    const std::optional<LoginParams> p = LoadLoginParams(store_);
    ASSERT_TRUE(p.has_value()) << c.file.toStdString();
    EXPECT_EQ(p->password, c.password) << c.file.toStdString();
    EXPECT_EQ(p->windowsAuth, c.windowsAuth) << c.file.toStdString();
  }
  const LoginParams installed = [&] {
    writeFile(program_.file("quorix.ini"), cases[0].file);
    return *LoadLoginParams(store_);
  }();
  EXPECT_EQ(installed.server, ".\\SQLEXPRESS");
  EXPECT_EQ(installed.database, "QuorixDemo");
  EXPECT_EQ(installed.user, "");
}

TEST(KeychainPasswordStore, WithoutAKeyringEverythingIsUnavailable) {
  // The test environment has no session bus, hence no credential store.
  KeychainPasswordStore store;
  EXPECT_FALSE(store.store("Quorix test", "secret"));
  EXPECT_EQ(store.load("Quorix test"), std::nullopt);
}

}  // namespace
