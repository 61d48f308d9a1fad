// "quorix --version", as the installer runs it to know that the client
// starts: the version once the libraries and the platform plugin have
// loaded, and nothing else (no settings file, no data folder, no window).

#include <QDir>
#include <gtest/gtest.h>

#include "platform/version.h"
#include "testsupport.h"

namespace {

TEST(ClientVersion, PrintedOnceThePlatformPluginHasLoaded) {
  const QString client = testsupport::binDir() + "/quorix";
  struct Case {
    const char* platform;
    bool answers;
  };
  const Case cases[] = {{"offscreen", true}, {"no-such-platform", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    testsupport::TempDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("APPDATA", home.file("appdata"));
    environment.insert("XDG_CONFIG_HOME", home.file("config"));
    environment.insert("XDG_DATA_HOME", home.file("data"));
    environment.insert("QT_QPA_PLATFORM", c.platform);
    const testsupport::Outcome r = testsupport::runProgram(client, {"--version"}, {}, environment);
    if (c.answers) {
      EXPECT_EQ(r.exitCode, 0) << testsupport::show(r);
      EXPECT_EQ(r.out, "Quorix Desk " + platform::GetFileVersionText(client) + "\n");
    } else {
      EXPECT_NE(r.exitCode, 0) << testsupport::show(r);
      EXPECT_EQ(r.out, QString());
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  }
}

}  // namespace
