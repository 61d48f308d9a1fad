// The settings file reader and writer behave like the Windows profile-string
// functions the file has always been read and written with.

#include "platform/ini.h"

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using platform::readIniString;
using platform::writeIniString;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

struct ReadCase {
  const char* what;
  QByteArray file;
  const char* section;
  const char* key;
  QString expected;  // the default is "DEF"
};

TEST(IniRead, FollowsProfileRules) {
  const QByteArray longValue(3000, 'x');
  const ReadCase cases[] = {
      {"exact names", "[LOGIN]\r\nServer=srv\r\n", "LOGIN", "Server", "srv"},
      {"names ignore case", "[login]\r\nSERVER=srv\r\n", "Login", "server", "srv"},
      {"Cyrillic names ignore case", "[Раздел]\r\nКлюч=v\r\n", "РАЗДЕЛ", "ключ", "v"},
      {"first key counts", "[S]\r\nk=one\r\nK=two\r\n", "S", "k", "one"},
      {"first section counts", "[S]\r\na=1\r\n[s]\r\nk=two\r\n", "S", "k", "DEF"},
      {"blanks trimmed", "  [ S ]  \r\n  k  =  a b  \r\n", "S", "k", "a b"},
      {"double quotes removed", "[S]\r\nk=\" a \"\r\n", "S", "k", " a "},
      {"single quotes removed", "[S]\r\nk='a'\r\n", "S", "k", "a"},
      {"unmatched quotes kept", "[S]\r\nk=\"a'\r\n", "S", "k", "\"a'"},
      {"lone quote kept", "[S]\r\nk=\"\r\n", "S", "k", "\""},
      {"empty quotes give empty", "[S]\r\nk=\"\"\r\n", "S", "k", ""},
      {"empty value is not the default", "[S]\r\nk=\r\n", "S", "k", ""},
      {"value keeps later =", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
      {"missing key", "[S]\r\nother=1\r\n", "S", "k", "DEF"},
      {"missing section", "[T]\r\nk=1\r\n", "S", "k", "DEF"},
      {"key of the next section", "[S]\r\n[T]\r\nk=1\r\n", "S", "k", "DEF"},
      {"comment is no key", "[S]\r\n;k=1\r\n", "S", "k", "DEF"},
      {"line without = is no key", "[S]\r\nk\r\n", "S", "k", "DEF"},
      {"key before any section", "k=1\r\n[S]\r\n", "S", "k", "DEF"},
      {"LF line ends", "[S]\nk=lf\n", "S", "k", "lf"},
      {"CR line ends", "[S]\rk=cr\r", "S", "k", "cr"},
      {"BOM and UTF-8", "\xEF\xBB\xBF[S]\r\nk=Пароль\r\n", "S", "k", "Пароль"},
      {"cut at 2047", "[S]\r\nk=" + longValue + "\r\n", "S", "k", QString(2047, 'x')},
  };
  TempDir dir;
  const QString path = dir.file("t.ini");
  for (const ReadCase& c : cases) {
    writeFile(path, c.file);
    EXPECT_EQ(readIniString(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key), "DEF"), c.expected) << c.what;
  }
}

TEST(IniRead, MissingFileOrFolderGivesDefault) {
  TempDir dir;
  EXPECT_EQ(readIniString(dir.file("none.ini"), "S", "k", "DEF"), "DEF");
  EXPECT_EQ(readIniString(dir.path(), "S", "k", "DEF"), "DEF");
}

struct WriteCase {
  const char* what;
  QByteArray before;  // empty: no file
  const char* section;
  const char* key;
  QString value;
  QByteArray after;
};

TEST(IniWrite, ChangesOneKeyAndKeepsTheRest) {
  const WriteCase cases[] = {
      {"creates the file", "", "LOGIN", "Server", "srv", "[LOGIN]\r\nServer=srv\r\n"},
      {"replaces first occurrence in place, keeps comments and others",
       "; settings\r\n[LOGIN]\r\nserver=old\r\nUser=u\r\nServer=dup\r\n\r\n[LANGUAGE]\r\nCode=en\r\n", "login",
       "SERVER", "new", "; settings\r\n[LOGIN]\r\nserver=new\r\nUser=u\r\nServer=dup\r\n\r\n[LANGUAGE]\r\nCode=en\r\n"},
      {"adds key after the last key of its section", "[LOGIN]\r\nServer=s\r\n\r\n[LANGUAGE]\r\nCode=en\r\n", "LOGIN",
       "User", "u", "[LOGIN]\r\nServer=s\r\nUser=u\r\n\r\n[LANGUAGE]\r\nCode=en\r\n"},
      {"adds key to an empty section", "[LOGIN]\r\n[X]\r\n", "LOGIN", "User", "u", "[LOGIN]\r\nUser=u\r\n[X]\r\n"},
      {"only the first of twin sections", "[S]\r\na=1\r\n[S]\r\nk=2\r\n", "S", "k", "3",
       "[S]\r\na=1\r\nk=3\r\n[S]\r\nk=2\r\n"},
      {"adds section at the end, LF turns CR LF", "[LOGIN]\nServer=s", "LANGUAGE", "Code", "de",
       "[LOGIN]\r\nServer=s\r\n[LANGUAGE]\r\nCode=de\r\n"},
      {"keeps a BOM, writes UTF-8", "\xEF\xBB\xBF[S]\r\n", "S", "k", "Пароль", "\xEF\xBB\xBF[S]\r\nk=Пароль\r\n"},
      {"quotes a value that would not read back", "", "S", "k", " a ", "[S]\r\nk=\" a \"\r\n"},
      {"empty value", "[S]\r\nk=x\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
  };
  for (const WriteCase& c : cases) {
    TempDir dir;
    const QString path = dir.file("t.ini");
    if (!c.before.isEmpty()) writeFile(path, c.before);
    const QString section = QString::fromUtf8(c.section), key = QString::fromUtf8(c.key);
    writeIniString(path, section, key, c.value);
    EXPECT_EQ(readFile(path), c.after) << c.what;
    EXPECT_EQ(readIniString(path, section, key, "DEF"), c.value) << c.what;
  }
}

TEST(IniWrite, RefusedWriteRaisesAndLeavesTheFile) {
  TempDir dir;
  // A folder where the file should be.
  const QString folder = dir.file("quorix.ini");
  QDir().mkpath(folder);
  try {
    writeIniString(folder, "S", "k", "v");
    FAIL() << "no error";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.message(), "Unable to write to " + folder);
    EXPECT_EQ(e.path(), folder);
  }

  // A file whose name leaves no room for the temporary file beside it: the
  // old contents must survive the failed write.
  const QString longName = dir.file(QString(250, 'n') + ".ini");
  writeFile(longName, "[S]\r\nk=old\r\n");
  EXPECT_THROW(writeIniString(longName, "S", "k", "new"), platform::FileError);
  EXPECT_EQ(readFile(longName), "[S]\r\nk=old\r\n");

  EXPECT_THROW(writeIniString(dir.file("t.ini"), "S", "k", "a\nb"), std::invalid_argument);
}

}  // namespace
