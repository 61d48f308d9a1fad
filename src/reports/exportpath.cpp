#include "reports/exportpath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "reports/error.h"

namespace reports {

namespace {

constexpr QFile::Permissions kPrivateDir = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
// Names tried within one second before giving up.
constexpr int kMaxNames = 1000;

// Makes the folder and those of its parents that are missing, each readable
// by the user alone, as the cache folder's own rules ask.
void makePrivateDir(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return;
  if (!info.exists() && !info.isSymLink()) {
    makePrivateDir(info.absolutePath());
    if (QDir().mkdir(path, kPrivateDir) || QFileInfo(path).isDir()) return;
  }
  throw Error(QStringLiteral("Cannot make the folder %1").arg(path));
}

void checkBaseName(const QString& baseName) {
  static const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
  bool plain = !baseName.isEmpty() && baseName != QLatin1String(".") && baseName != QLatin1String("..");
  for (const QChar c : baseName)
    if (c.unicode() < 0x20 || kForbidden.contains(c)) plain = false;
  if (!plain) throw Error(QStringLiteral("\"%1\" cannot begin the name of an export file").arg(baseName));
}

}  // namespace

QString exportDir() {
#ifdef Q_OS_WIN
  const auto base = QStandardPaths::GenericDataLocation;  // %LOCALAPPDATA%
#else
  const auto base = QStandardPaths::GenericCacheLocation;
#endif
  return QStandardPaths::writableLocation(base) + QStringLiteral("/QuorixDesk/exports");
}

namespace {

// The export folder, made when missing and the user's alone.
QString privateExportDir() {
  const QString dir = exportDir();
  makePrivateDir(dir);
  // Also when an earlier version or the user made the folder.
  if (!QFile::setPermissions(dir, kPrivateDir))
    throw Error(QStringLiteral("Cannot make the folder %1 private to its user").arg(dir));
  return dir;
}

QString exportStem(const QString& dir, const QString& baseName) {
  return dir + QLatin1Char('/') + baseName + QLatin1Char('-') +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString numbered(const QString& stem, int n) {
  return stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".xlsx");
}

}  // namespace

QString suggestedExportPath(const QString& baseName, const QString& folder) {
  checkBaseName(baseName);
  const QString dir = folder.isEmpty() ? privateExportDir() : folder;
  const QString stem = exportStem(dir, baseName);
  for (int n = 1; n <= kMaxNames; ++n) {
    const QString path = numbered(stem, n);
    const QFileInfo taken(path);
    if (!taken.exists() && !taken.isSymLink()) return path;
  }
  throw Error(QStringLiteral("Cannot name an export file %1-*.xlsx: all names are taken").arg(stem));
}

QString newExportPath(const QString& baseName) {
  checkBaseName(baseName);
  const QString stem = exportStem(privateExportDir(), baseName);
  for (int n = 1; n <= kMaxNames; ++n) {
    const QString path = numbered(stem, n);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile)) return path;
    const QFileInfo taken(path);
    if (!taken.exists() && !taken.isSymLink())
      throw Error(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
  }
  throw Error(QStringLiteral("Cannot create an export file %1-*.xlsx: all names are taken").arg(stem));
}

}  // namespace reports
