// Common main of the test programs: isolates the user folders, then runs
// GoogleTest inside the programs' application object on the offscreen platform.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/ui/application.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  const QByteArray h = QFile::encodeName(home.path());
  qputenv("HOME", h);
  qputenv("APPDATA", h + "/AppData/Roaming");
  qputenv("XDG_CONFIG_HOME", h + "/.config");
  qputenv("XDG_DATA_HOME", h + "/.local/share");
  qputenv("XDG_CACHE_HOME", h + "/.cache");
  qputenv("XDG_RUNTIME_DIR", h + "/run");
  QDir().mkpath(home.path() + "/run");
  QFile::setPermissions(home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // No desktop session: a credential store cannot be reached.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + h + "/no-bus");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  // The programs' own application object: an exception that escapes a
  // handler is caught and counted, as in the client.
  platform::Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
