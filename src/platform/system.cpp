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
#  include <fcntl.h>
#  include <pwd.h>
#  include <sys/stat.h>
#  include <unistd.h>

#  include <cerrno>
#  include <cstring>
#endif
#include <QFile>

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

bool makePrivateDir(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return true;
  if (info.exists() || info.isSymLink()) return false;
  if (!QDir().mkpath(info.absolutePath())) return false;
  // Made with its mode, never widened and then narrowed; another process
  // that made it meanwhile is as good.
  return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) || QFileInfo(path).isDir();
}

bool createPrivateFile(const QString& path, QString* error) {
#ifdef Q_OS_WIN
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
  if (error) *error = file.errorString();
  return false;
#else
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  ::close(fd);
  return true;
#endif
}

int widerModeBits(const QString& path) {
#ifdef Q_OS_WIN
  Q_UNUSED(path);
  return 0;
#else
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISLNK(st.st_mode)) return 0;
  return int(st.st_mode & 077);
#endif
}

bool makePrivate(const QString& path) {
#ifdef Q_OS_WIN
  Q_UNUSED(path);
  return true;
#else
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  return ::chmod(name.constData(), st.st_mode & 07700) == 0;
#endif
}

QString modeText(const QString& path) {
#ifdef Q_OS_WIN
  Q_UNUSED(path);
  return {};
#else
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return QStringLiteral("%1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
#endif
}

void releaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace platform
