// Common main of the test programs: isolates the user folders, then runs
// GoogleTest inside the programs' application object on the offscreen platform.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "testsupport.h"

#include "platform/ui/application.h"

namespace {

// Where the temporary home goes: TMPDIR when set, else a folder kept in
// memory where the system has one. The embedded engine syncs every commit to
// the disk, which throw-away test databases do not need and the tests would
// only wait for.
QString tempBase() {
  if (qEnvironmentVariableIsEmpty("TMPDIR")) {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable()) return shm.filePath();
  }
  return QDir::tempPath();
}

}  // namespace

int main(int argc, char** argv) {
  // The system's time zone by the name that both the C library and Qt read as
  // the system's own: the C library then reads it once, instead of looking at
  // /etc/localtime again for every local time it works out.
  if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
    qputenv("TZ", ":/etc/localtime");

  QTemporaryDir home(QDir(tempBase()).filePath(QStringLiteral("quorix-test-XXXXXX")));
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
  // QUORIX_TEST_SCREEN=laptop: a laptop's screen of 1366x768; laptop@150:
  // the same at 150 % (see screenfit.h).
  if (const QByteArray screen = qgetenv("QUORIX_TEST_SCREEN"); !screen.isEmpty()) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(testsupport::sourceDir()) +
                                   "/tests/support/laptop-screen.json");
    if (screen.endsWith("@150")) qputenv("QT_SCALE_FACTOR", "1.5");
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  // The programs' own application object: an exception that escapes a
  // handler is caught and counted, as in the client.
  platform::Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
