#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#if defined(__GLIBC__)
#  include <malloc.h>
#endif
#ifdef Q_OS_WIN
#  include <windows.h>
#else
#  include <pwd.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace platform {
namespace {

QString& programDirOverride() {
  static QString dir;
  return dir;
}

QString env(const char* name) { return qEnvironmentVariable(name); }

}  // namespace

QString programDir() {
  if (!programDirOverride().isEmpty()) return programDirOverride();
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
#else
  return QDir::currentPath();
#endif
}

void setProgramDir(const QString& dir) { programDirOverride() = dir; }

QString appDataDir() {
  if (!env("APPDATA").isEmpty()) return env("APPDATA");
  if (!env("XDG_CONFIG_HOME").isEmpty()) return env("XDG_CONFIG_HOME");
  if (!env("HOME").isEmpty()) return QDir(env("HOME")).filePath(QStringLiteral(".config"));
  return {};
}

QString embeddedDataDir() {
#ifdef Q_OS_WIN
  QString base = env("LOCALAPPDATA");
#else
  QString base = env("XDG_DATA_HOME");
  if (base.isEmpty() && !env("HOME").isEmpty()) base = QDir(env("HOME")).filePath(QStringLiteral(".local/share"));
#endif
  if (base.isEmpty()) base = QDir::homePath();
  return QDir(base).filePath(QStringLiteral("QuorixDesk"));
}

QString osUserName() {
#ifdef Q_OS_WIN
  wchar_t name[256];
  DWORD size = 256;
  QString user = GetUserNameW(name, &size) ? QString::fromWCharArray(name) : env("USERNAME");
  const QString domain = env("USERDOMAIN");
  return domain.isEmpty() ? user : domain + QLatin1Char('\\') + user;
#else
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
  return env("USER");
#endif
}

QString hostName() { return QSysInfo::machineHostName(); }

bool isOwnedByCurrentUser(const QString& path) {
#ifdef Q_OS_WIN
  return QFileInfo::exists(path);
#else
  struct stat st {};
  if (stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  return st.st_uid == geteuid();
#endif
}

void releaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace platform
