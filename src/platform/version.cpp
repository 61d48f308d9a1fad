#include "platform/version.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/system.h"

namespace platform {

QString GetFileVersionText(const QString& programFile) {
  const QFileInfo f(programFile);
  if (programFile.isEmpty() || !f.isFile()) return {};
  return QStringLiteral(QUORIX_VERSION);
}

QString programFilePath() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return programDir();
}

QDateTime fileModified(const QString& path) {
  const QFileInfo f(path);
  return f.exists() ? f.lastModified() : QDateTime();
}

}  // namespace platform
