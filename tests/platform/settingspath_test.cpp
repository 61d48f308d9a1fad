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

class SettingsPath : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"APPDATA", "XDG_CONFIG_HOME", "HOME"})
      saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qputenv("APPDATA", QFile::encodeName(appData_.path() + "/"));  // a trailing separator
    platform::setProgramDir(program_.path());
  }
  void TearDown() override {
    for (const Saved& s : saved_)
      s.wasSet ? qputenv(s.name, s.value) : qunsetenv(s.name);
    platform::setProgramDir({});
  }
  QString perUser() const { return QDir(appData_.path()).filePath("QuorixDesk/quorix.ini"); }
  QString beside() const { return program_.file("quorix.ini"); }

  struct Saved {
    const char* name;
    QByteArray value;
    bool wasSet;
  };
  std::vector<Saved> saved_;
  TempDir appData_, program_;
};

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
  ASSERT_TRUE(platform::appDataDir().isEmpty());
  EXPECT_EQ(GetSettingsPath(false), beside());
  EXPECT_EQ(GetSettingsPath(true), beside());
}

}  // namespace
