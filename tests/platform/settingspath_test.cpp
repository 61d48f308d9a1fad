// Which settings file is read and which is written.

#include "platform/settingspath.h"
#include "platform/system.h"

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using platform::GetSettingsPath;
using testsupport::TempDir;

namespace {

// The tests change HOME and XDG_CONFIG_HOME too; the fixture restores them.
class SettingsPath : public testsupport::FreshFoldersTest {
 protected:
  void SetUp() override {
    FreshFoldersTest::SetUp();
    // The base SetUp runs first, so this value is the one the tests see. perUser() joins its path
    // with a single separator, so the comparisons fail if GetSettingsPath doubles the slash.
    qputenv("APPDATA", QFile::encodeName(appData_.path() + "/"));  // a trailing separator
  }
  QString perUser() const { return QDir(appData_.path()).filePath("QuorixDesk/quorix.ini"); }
  QString beside() const { return program_.file("quorix.ini"); }
};

// The argument is false for the path to read and true for the path to write. The order matters:
// the first read must leave the folder absent, and only the write call creates it.
TEST_F(SettingsPath, PerUserFileIsWrittenButReadOnlyWhenPresent) {
  EXPECT_EQ(GetSettingsPath(false), beside());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(perUser()).path()));

  EXPECT_EQ(GetSettingsPath(true), perUser());
  EXPECT_TRUE(QFileInfo(QFileInfo(perUser()).path()).isDir()) << "folder created for writing";
  EXPECT_EQ(GetSettingsPath(false), beside()) << "a folder alone is no file";

  testsupport::writeFile(perUser(), "[LOGIN]\r\n");
  EXPECT_EQ(GetSettingsPath(false), perUser());
}

TEST_F(SettingsPath, WithoutPerUserFolderTheFileBesideTheProgramServesBoth) {
  for (const char* name : {"APPDATA", "XDG_CONFIG_HOME", "HOME"}) qunsetenv(name);
  // Stops here if a folder is still found, since the paths expected below hold only without one.
  ASSERT_TRUE(platform::appDataDir().isEmpty());
  EXPECT_EQ(GetSettingsPath(false), beside());
  EXPECT_EQ(GetSettingsPath(true), beside());
}

}  // namespace
