// The installation's last steps: the settings file in both places, the
// desktop entries on the desktop and in the applications menu, and the
// client's start (through the start hook, and a start that fails).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>

#include "installer/files.h"
#include "installer/launch.h"
#include "installer/messages.h"
#include "installer/settingsfile.h"
#include "installer/shortcuts.h"
#include "scopedenv.h"
#include "testsupport.h"

namespace {

using installer::InstallError;
using ::testing::HasSubstr;

// Runs `act`, which must throw InstallError, and answers its message.
template <typename Act>
QString failure(Act act) {
  // Only InstallError counts as the expected failure; any other exception passes through and fails
  // the test in GoogleTest.
  try {
    act();
  } catch (const InstallError& e) {
    return e.message();
  }
  ADD_FAILURE() << "no error";
  // The failure is already recorded; the empty text only lets the caller's comparison run.
  return {};
}

class SettingsFileTest : public testsupport::FreshFoldersTest {
 protected:
  QString perUser() const { return appData_.file("QuorixDesk/quorix.ini"); }
  testsupport::TempDir target_;
};

TEST_F(SettingsFileTest, AFirstInstallationWritesEightLinesInBothPlaces) {
  struct Case {
    const char* dataSource;
    const char* code;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"(embedded)", "de",
       "[LOGIN]\r\nServer=(embedded)\r\nDatabase=QuorixDemo\r\nUser=\r\nPassword=\r\nWindowsAuth=1\r\n"
       "[LANGUAGE]\r\ncode=de\r\n"},
      {".\\SQLEXPRESS", "ru",
       "[LOGIN]\r\nServer=.\\SQLEXPRESS\r\nDatabase=QuorixDemo\r\nUser=\r\nPassword=\r\nWindowsAuth=1\r\n"
       "[LANGUAGE]\r\ncode=ru\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataSource);
    // No file, or an empty one: nothing of the user's to keep.
    QFile::remove(perUser());
    testsupport::writeFile(target_.file("quorix.ini"), "");
    const QStringList written = installer::WriteSettingsFile(target_.path(), c.dataSource, c.code);
    EXPECT_EQ(written.size(), 2);
    EXPECT_EQ(testsupport::readFile(perUser()), c.bytes);
    EXPECT_EQ(testsupport::readFile(target_.file("quorix.ini")), c.bytes);
  }
}

// A file the user has worked with, before and after an installation to the
// embedded engine in French, written with "\n" here and tried with either
// line end, with and without a byte-order mark.
TEST_F(SettingsFileTest, ASecondInstallationKeepsWhatTheUserSet) {
  struct Case {
    const char* label;
    QByteArray before, after;
  };
  const Case cases[] = {
      {"a saved sign-in, mail and notices",
       "; Настройки Quorix Desk\n[LOGIN]\nServer=OLD\\SQL\nDatabase=Old\nUser=bob\nPassword=\nWindowsAuth=0\n\n"
       "[LANGUAGE]\nCode=de\n[MAIL]\nServer=smtp.example.com\nPort=587\n[NOTICES]\nSubject=Истекает лицензия\n",
       "; Настройки Quorix "
       "Desk\n[LOGIN]\nServer=(embedded)\nDatabase=QuorixDemo\nUser=bob\nPassword=\nWindowsAuth=0\n\n"
       "[LANGUAGE]\nCode=fr\n[MAIL]\nServer=smtp.example.com\nPort=587\n[NOTICES]\nSubject=Истекает лицензия\n"},
      {"no sign-in of its own, no language, names in other letter case",
       "[login]\n  server = old\nuser =\n\n; mail\n[MAIL]\nServer=smtp\n",
       "[login]\n  server = (embedded)\nuser =\nDatabase=QuorixDemo\nWindowsAuth=1\n\n; mail\n[MAIL]\nServer=smtp\n"
       "[LANGUAGE]\ncode=fr\n"},
      {"the first of two sections counts, a last line without its end", "[LANGUAGE]\nCode=ru\n[Language]\ncode=en",
       "[LANGUAGE]\nCode=fr\n[Language]\ncode=en\n[LOGIN]\nServer=(embedded)\nDatabase=QuorixDemo\nWindowsAuth=1\n"},
      {"a user name without an authentication choice", "[LOGIN]\nUser=sa\n[LANGUAGE]\ncode=ru\n",
       "[LOGIN]\nUser=sa\nServer=(embedded)\nDatabase=QuorixDemo\n[LANGUAGE]\ncode=fr\n"},
  };
  const QByteArray bom("\xEF\xBB\xBF");
  for (const Case& c : cases) {
    for (const QByteArray& newline : {QByteArray("\r\n"), QByteArray("\n")}) {
      for (const bool withBom : {false, true}) {
        SCOPED_TRACE(std::string(c.label) + (newline.size() == 2 ? ", CR LF" : ", LF") + (withBom ? ", BOM" : ""));
        const auto variant = [&](QByteArray text) {
          return (withBom ? bom : QByteArray()) + text.replace("\n", newline);
        };
        testsupport::writeFile(perUser(), variant(c.before));
        testsupport::writeFile(target_.file("quorix.ini"), variant(c.before));
        installer::WriteSettingsFile(target_.path(), "(embedded)", "fr");
        EXPECT_EQ(testsupport::readFile(perUser()), variant(c.after));
        EXPECT_EQ(testsupport::readFile(target_.file("quorix.ini")), variant(c.after));
      }
    }
  }
#ifdef Q_OS_UNIX
  // A file only its owner may read stays so.
  ASSERT_TRUE(QFile::setPermissions(perUser(), QFile::ReadOwner | QFile::WriteOwner));
  installer::WriteSettingsFile(target_.path(), "(embedded)", "fr");
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(perUser().toStdString()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
}

// An installation that signed in with a SQL login opens the client with that
// login's name (its password typed at the first sign-in, never in the file),
// on the database it deployed.
TEST_F(SettingsFileTest, ASqlLoginInstallationNamesTheLoginAndNoPassword) {
  const installer::ClientSignIn signIn{"QuorixOther", "sa"};
  testsupport::writeFile(target_.file("quorix.ini"), "");
  installer::WriteSettingsFile(target_.path(), ".", "en", signIn);
  const QByteArray first =
      "[LOGIN]\r\nServer=.\r\nDatabase=QuorixOther\r\nUser=sa\r\nPassword=\r\nWindowsAuth=0\r\n"
      "[LANGUAGE]\r\ncode=en\r\n";
  EXPECT_EQ(testsupport::readFile(perUser()), first);
  EXPECT_EQ(testsupport::readFile(target_.file("quorix.ini")), first);

  struct Case {
    const char* label;
    QByteArray before, after;
  };
  const Case cases[] = {
      {"an earlier installation under Windows authentication",
       "[LOGIN]\nServer=.\\SQLEXPRESS\nDatabase=QuorixDemo\nUser=\nPassword=\nWindowsAuth=1\n",
       "[LOGIN]\nServer=.\nDatabase=QuorixOther\nUser=sa\nPassword=\nWindowsAuth=0\n[LANGUAGE]\ncode=en\n"},
      {"a SQL sign-in of the user's own stays", "[LOGIN]\nServer=old\nUser=bob\nWindowsAuth=0\n[LANGUAGE]\ncode=de\n",
       "[LOGIN]\nServer=.\nUser=bob\nWindowsAuth=0\nDatabase=QuorixOther\n[LANGUAGE]\ncode=en\n"},
      {"Windows authentication with another user and an old scrambled password",
       "[LOGIN]\nUser=bob\nPassword=Kx0dHBc=\nWindowsAuth=1\n",
       "[LOGIN]\nUser=sa\nPassword=\nWindowsAuth=0\nServer=.\nDatabase=QuorixOther\n[LANGUAGE]\ncode=en\n"},
      {"no sign-in at all", "[MAIL]\nServer=smtp\n",
       "[MAIL]\nServer=smtp\n[LOGIN]\nServer=.\nDatabase=QuorixOther\nUser=sa\nWindowsAuth=0\n[LANGUAGE]\ncode=en\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(installer::mergedSettingsText(c.before, ".", "en", signIn), c.after);
  }
  EXPECT_THAT(failure([&] {
                installer::WriteSettingsFile(target_.path(), ".", "en", {"QuorixDemo", "sa\r\nWindowsAuth=1"});
              }).toStdString(),
              HasSubstr("line break"));
}

TEST_F(SettingsFileTest, NothingWrittenWithoutASettingsFolderOrWithBadValues) {
  {
    ScopedEnv env;
    for (const char* name : {"APPDATA", "XDG_CONFIG_HOME", "HOME"}) env.unset(name);
    EXPECT_EQ(failure([&] { installer::WriteSettingsFile(target_.path(), "(embedded)", "de"); }),
              installer::messageText("AppDataFail", "de"));
  }
  EXPECT_THAT(failure([&] { installer::WriteSettingsFile(target_.path(), ".\\A\r\nUser=sa", "en"); }).toStdString(),
              HasSubstr("line break"));
  EXPECT_THAT(failure([&] { installer::WriteSettingsFile(target_.path(), ".", "xx"); }).toStdString(),
              HasSubstr("'xx'"));
  EXPECT_FALSE(QFileInfo::exists(perUser()));
  EXPECT_FALSE(QFileInfo::exists(target_.file("quorix.ini")));

  // A file that cannot be written is named; the one before it stays.
  QDir().mkpath(target_.file("quorix.ini"));
  EXPECT_THAT(failure([&] { installer::WriteSettingsFile(target_.path(), ".", "en"); }).toStdString(),
              HasSubstr(QDir::toNativeSeparators(target_.file("quorix.ini")).toStdString()));
  EXPECT_TRUE(QFileInfo(perUser()).isFile());
}

#ifdef Q_OS_UNIX
TEST_F(SettingsFileTest, NoSettingsFileIsWrittenThroughALink) {
  testsupport::TempDir elsewhere;
  testsupport::writeFile(elsewhere.file("mine.ini"), "[mine]\n");
  const QString beside = target_.file("quorix.ini");
  const auto refused = [](const QString& link) { return "'" + link + "' is a symbolic link"; };

  // Either file a link to a file elsewhere: refused by the check before an
  // installation writes anything, and by the writing itself.
  for (const QString& link : {perUser(), beside}) {
    SCOPED_TRACE(link.toStdString());
    QDir().mkpath(QFileInfo(perUser()).path());
    ASSERT_TRUE(QFile::link(elsewhere.file("mine.ini"), link));
    EXPECT_TRUE(failure([&] { installer::checkSettingsFilePaths(target_.path()); }).startsWith(refused(link)));
    EXPECT_TRUE(
        failure([&] { installer::WriteSettingsFile(target_.path(), "(embedded)", "en"); }).startsWith(refused(link)));
    EXPECT_EQ(testsupport::readFile(elsewhere.file("mine.ini")), "[mine]\n");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile::remove(link);
    QFile::remove(perUser());
  }

  // The per-user folder a link the user made to a folder of their own: the
  // file goes there, the link stays.
  ASSERT_TRUE(QDir(QFileInfo(perUser()).path()).removeRecursively());
  ASSERT_TRUE(QFile::link(elsewhere.path(), QFileInfo(perUser()).path()));
  installer::checkSettingsFilePaths(target_.path());
  installer::WriteSettingsFile(target_.path(), "(embedded)", "en");
  EXPECT_TRUE(QFileInfo(QFileInfo(perUser()).path()).isSymLink());
  EXPECT_THAT(testsupport::readFile(elsewhere.file("quorix.ini")).toStdString(), HasSubstr("Server=(embedded)"));
}
#endif

// A desktop entry's key=value pairs of its one group, values unescaped as
// strings are: \s \n \t \r \\.
QMap<QString, QString> readEntry(const QString& path) {
  QMap<QString, QString> keys;
  for (const QString& line : QString::fromUtf8(testsupport::readFile(path)).split(u'\n', Qt::SkipEmptyParts)) {
    // The split is at the first equals sign, so a value may hold further ones. Lines without any,
    // such as the group's heading, are skipped.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    QString value;
    const QString raw = line.mid(eq + 1);
    for (qsizetype i = 0; i < raw.size(); ++i) {
      // A backslash at the very end has nothing to escape and is kept.
      if (raw[i] != u'\\' || i + 1 == raw.size()) {
        value += raw[i];
        continue;
      }
      // Taking the character after the backslash at once keeps pairs together: two backslashes and
      // an "s" give one backslash and an "s", not a blank.
      const QChar next = raw[++i];
      value += next == u's'   ? QChar(u' ')
               : next == u'n' ? QChar(u'\n')
               : next == u't' ? QChar(u'\t')
               : next == u'r' ? QChar(u'\r')
                              : next;
    }
    keys.insert(line.left(eq), value);
  }
  return keys;
}

// The arguments of an Exec value: quoted ones with their backslash escapes
// undone, bare ones split at blanks, "%%" read as "%".
QStringList execArguments(const QString& exec) {
  // Expects a value that readEntry() has already unescaped, because an Exec line carries both
  // layers of escapes. For example, "/x/100%%/quorix" in quotes gives the single argument
  // /x/100%/quorix.
  QStringList args;
  QString arg;
  // inArg is kept apart from the text so that a pair of quotes with nothing between them still
  // counts as an argument.
  bool quoted = false, inArg = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      if (c == u'"') {
        quoted = false;
      } else if (c == u'\\' && i + 1 < exec.size()) {
        arg += exec[++i];
      } else {
        arg += c;
      }
    } else if (c == u'"') {
      quoted = inArg = true;
    } else if (c == u' ') {
      // Several blanks in a row end only one argument and add no empty ones.
      if (inArg) args << arg;
      arg.clear();
      inArg = false;
    } else {
      arg += c;
      inArg = true;
    }
  }
  // The last argument has no blank after it to end it.
  if (inArg) args << arg;
  for (QString& a : args) a.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return args;
}

// The desktop, the applications menu (below XDG_DATA_HOME) and a folder for
// installations, each the test's own.
class ShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The desktop's name has a blank and letters outside ASCII, so the lookup must not depend on a
    // plain English name.
    env_.set("XDG_DESKTOP_DIR", QFile::encodeName(desktop_.file("Рабочий стол")));
    env_.set("XDG_DATA_HOME", QFile::encodeName(dataHome_.path()));
  }
  QString desktopEntry() const { return desktop_.file("Рабочий стол/quorix-desk.desktop"); }
  QString menuEntry() const { return dataHome_.file("applications/quorix-desk.desktop"); }

  // An installation folder of that name holding the client and its icon.
  QString install(const QString& name) {
    const QString target = folders_.file(name);
    testsupport::writeFile(target + "/quorix", "#!/bin/sh\n");
    testsupport::writeFile(target + "/quorix.png", "picture");
    return target;
  }

  ScopedEnv env_;
  testsupport::TempDir desktop_, dataHome_, folders_;
};

TEST_F(ShortcutsTest, EntriesStartTheClientInFoldersOfAnyName) {
  // Each name holds something that one of the layers treats specially: blanks split arguments, the
  // dollar sign, backtick, quote and backslash need escapes inside quotes, a percent sign starts a
  // field code, and a tab needs a string escape.
  const char* names[] = {"Quorix Desk", "a$b",         "say \"hi\"", "100%",
                         "back\\slash", "`tick` $(x)", "Программы",  "tab\there"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const QString target = install(QString::fromUtf8(name));
    const QStringList written =
        installer::MakeShortcuts(target, {.desktop = true, .programsMenu = true}, QStringLiteral("en"));
    // The paths come back with the desktop first. Each turn replaces the same two files, as their
    // names do not depend on the installation folder.
    EXPECT_EQ(written, QStringList({desktopEntry(), menuEntry()}));
    for (const QString& entry : {desktopEntry(), menuEntry()}) {
      QProcess validate;
      validate.setProcessChannelMode(QProcess::MergedChannels);
      validate.start(QStringLiteral("/usr/bin/desktop-file-validate"), {entry});
      // An ASSERT, because the exit code means nothing if the validator never ran.
      ASSERT_TRUE(validate.waitForFinished(-1)) << validate.errorString().toStdString();
      EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
      EXPECT_TRUE(QFileInfo(entry).isExecutable());

      const auto keys = readEntry(entry);
      EXPECT_EQ(keys.value("Type"), "Application");
      EXPECT_EQ(keys.value("Name"), "Quorix Desk");
      // Reading the line back through both layers must give one argument, the exact path of the
      // client.
      EXPECT_EQ(execArguments(keys.value("Exec")), QStringList{target + "/quorix"});
      EXPECT_EQ(keys.value("Path"), target + "/");
      EXPECT_EQ(keys.value("Icon"), target + "/quorix.png");
    }
  }
}

TEST_F(ShortcutsTest, TheChosenEntriesAgainAndAgain) {
  const QString target = install("Quorix Desk");
  struct Case {
    installer::ShortcutChoice choice;
    bool desktop, menu;
  };
  const Case cases[] = {{{true, false}, true, false}, {{false, true}, false, true}, {{true, true}, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.desktop << c.menu);
    // Entries of the case before would otherwise satisfy the checks for files that this case must
    // not make.
    QFile::remove(desktopEntry());
    QFile::remove(menuEntry());
    // The second run meets the entries of the first and must replace them without an error.
    for (int run = 0; run < 2; ++run) installer::MakeShortcuts(target, c.choice, "en");
    EXPECT_EQ(QFileInfo::exists(desktopEntry()), c.desktop);
    EXPECT_EQ(QFileInfo::exists(menuEntry()), c.menu);
  }
}

TEST_F(ShortcutsTest, RelativeFoldersAreMadeAbsolute) {
  const QString target = install("rel");
  const QString current = QDir::currentPath();
  // The current folder belongs to the whole process, so it is put back before the check.
  ASSERT_TRUE(QDir::setCurrent(folders_.path()));
  installer::MakeShortcuts(QStringLiteral("rel"), {}, "en");
  QDir::setCurrent(current);
  // A relative path would be looked up in whatever folder the desktop starts programs from. The
  // menu entry is read, so the default choice has to include it.
  EXPECT_EQ(execArguments(readEntry(menuEntry()).value("Exec")), QStringList{target + "/quorix"});
}

TEST_F(ShortcutsTest, NoEntryForAFolderWithALineBreakOrWithoutTheClient) {
  const QString broken = install("line\nbreak");
  EXPECT_THAT(failure([&] { installer::MakeShortcuts(broken, {}, "en"); }).toStdString(), HasSubstr("line break"));
  // This folder was never filled, so it lacks the client; the message comes in the language passed
  // in.
  EXPECT_EQ(failure([&] { installer::MakeShortcuts(folders_.file("empty"), {}, "fr"); }),
            installer::messageText("MissingExeShortcut", "fr"));
  EXPECT_FALSE(QFileInfo::exists(desktopEntry()));
  EXPECT_FALSE(QFileInfo::exists(menuEntry()));
}

class RunApplicationTest : public ShortcutsTest {
 protected:
  // The hook is global and may refer to a local variable of the test that set it, so it must be
  // gone before the next test runs.
  void TearDown() override { installer::setStartHook({}); }
};

TEST_F(RunApplicationTest, StartsTheClientInItsFolderOrSaysWhyNot) {
  const QString target = install("Quorix Desk");
  QStringList started;
  installer::setStartHook([&](const QString& program, const QString& folder, QString&) {
    started << program << folder;
    return true;
  });
  installer::RunApplication(target, "en");
  // The client's own folder is passed as the folder to start in.
  EXPECT_EQ(started, QStringList({target + "/quorix", target}));

  installer::setStartHook([](const QString&, const QString&, QString& error) {
    error = QStringLiteral("no such luck");
    return false;
  });
  // The text that the hook leaves in its last parameter must reach the user through the exception.
  EXPECT_THAT(failure([&] { installer::RunApplication(target, "en"); }).toStdString(), HasSubstr("no such luck"));

  // The failing hook is still set, yet the message speaks of the missing client: its presence is
  // checked before a start is tried.
  EXPECT_EQ(failure([&] { installer::RunApplication(folders_.file("empty"), "it"); }),
            installer::messageText("MissingExeRun", "it"));
}

TEST_F(RunApplicationTest, AClientTheSystemCannotStartIsAFailure) {
  // Without the start hook: a program file that may not be executed.
  const QString target = install("Quorix Desk");
  // With no execute bit for anybody, the system refuses the start whoever runs the test.
  QFile::setPermissions(target + "/quorix", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString message = failure([&] { installer::RunApplication(target, "en"); });
  EXPECT_THAT(message.toStdString(), HasSubstr("Cannot start '" + (target + "/quorix").toStdString() + "': "));
  // Longer than the fixed part of the message, so some reason from the system must follow it.
  EXPECT_GT(message.size(), QStringLiteral("Cannot start '%1': ").arg(target + "/quorix").size());
}

// The client's own check, its run replaced: what each outcome says.
TEST_F(RunApplicationTest, TheClientsCheckPassesOnlyWithItsVersion) {
  const QString target = install("Quorix Desk");
  const QString command = " ('" + target + "/quorix --version').";
  struct Case {
    installer::ProgramRun run;
    QString message;  // after AppCheckFail and a blank; empty: the check passes
  };
  const auto ran = [](int exitCode, QByteArray out, QByteArray err = {}) {
    installer::ProgramRun r;
    r.started = r.finished = true;
    r.exitCode = exitCode;
    r.out = out;
    r.err = err;
    return r;
  };
  installer::ProgramRun notStarted, hung = ran(-1, "Quorix Desk 2.2.0.0\n"), crashed = ran(0, {}, "Segmentation fault");
  notStarted.error = "Permission denied";
  hung.finished = false;
  crashed.crashed = true;
  const Case cases[] = {
      {ran(0, "Quorix Desk 2.2.0.0\n"), ""},
      {ran(0, "Quorix Desk 2.2.0.0\r\n", "a warning of the platform plugin\n"), ""},
      {ran(127, "", "quorix: error while loading shared libraries: libQt6Keychain.so.1: cannot open\n"),
       "it ended with exit status 127" + command +
           "\nquorix: error while loading shared libraries: libQt6Keychain.so.1: "
           "cannot open"},
      {ran(1, "This application failed to start because no Qt platform plugin could be initialized.\n"),
       "it ended with exit status 1" + command +
           "\nThis application failed to start because no Qt platform plugin could "
           "be initialized."},
      {ran(0, ""), "it ended without printing the program's version" + command},
      {ran(0, "Quorix\n"), "it ended without printing the program's version" + command + "\nQuorix"},
      {notStarted, "it could not be started: Permission denied" + command},
      {hung, "it did not end within 60 seconds" + command + "\nQuorix Desk 2.2.0.0"},
      {crashed, "it stopped abnormally" + command + "\nSegmentation fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    QStringList calls;
    const auto run = [&](const QString& program, const QStringList& arguments, const QString& folder,
                         const QProcessEnvironment&, int timeoutMs) {
      calls << program << arguments << folder << QString::number(timeoutMs);
      return c.run;
    };
    if (c.message.isEmpty())
      EXPECT_NO_THROW(installer::CheckApplication(target, "de", run));
    else
      EXPECT_EQ(failure([&] { installer::CheckApplication(target, "de", run); }),
                installer::messageText("AppCheckFail", "de") + " " + c.message);
    EXPECT_EQ(calls, QStringList({target + "/quorix", "--version", target, "60000"}));
  }
  EXPECT_EQ(failure([&] { installer::CheckApplication(folders_.file("empty"), "it"); }),
            installer::messageText("MissingExeShortcut", "it"));
}

TEST(ClientCheckEnvironment, OffscreenWithoutADisplay) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* platform;  // the installer's QT_QPA_PLATFORM
    const char* expected;  // the client's
  };
  const Case cases[] = {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    {nullptr, nullptr, nullptr, "offscreen"},
    {"", nullptr, "xcb", "offscreen"},
#endif
    {":0", nullptr, nullptr, nullptr},
    {nullptr, "wayland-0", "wayland", "wayland"},
  };
  for (const Case& c : cases) {
    QProcessEnvironment own;
    own.insert("PATH", "/usr/bin");
    if (c.display) own.insert("DISPLAY", c.display);
    if (c.wayland) own.insert("WAYLAND_DISPLAY", c.wayland);
    if (c.platform) own.insert("QT_QPA_PLATFORM", c.platform);
    const QProcessEnvironment client = installer::clientCheckEnvironment(own);
    EXPECT_EQ(client.contains("QT_QPA_PLATFORM"), c.expected != nullptr);
    EXPECT_EQ(client.value("QT_QPA_PLATFORM"), QString::fromUtf8(c.expected));
    EXPECT_EQ(client.value("PATH"), "/usr/bin");
  }
}

#ifdef Q_OS_UNIX
// The client the build made, laid out as an installation in the bin folder:
// it passes its check, also where the installer has no display and its
// environment asks for a platform that needs one.
TEST(ClientCheck, TheBuiltClientStarts) {
  ScopedEnv env;
  env.unset("DISPLAY");
  env.unset("WAYLAND_DISPLAY");
  env.set("QT_QPA_PLATFORM", "xcb");
  try {
    installer::CheckApplication(testsupport::binDir(), "en");
  } catch (const InstallError& e) {
    ADD_FAILURE() << e.what();
  }
}
#endif

}  // namespace
