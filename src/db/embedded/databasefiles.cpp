#include "db/embedded/databasefiles.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "db/embedded/functions.h"
#include "db/error.h"
#include "platform/system.h"

namespace db::embedded {

bool isMaster(const QString& name) { return compareCi(name, kMaster) == 0; }

void checkDatabaseName(const QString& name) {
  bool ok = !name.trimmed().isEmpty() && name.size() <= 128 && !name.startsWith(u'.');
  for (const QChar c : name)
    if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) ok = false;
  if (!ok) throw Error(QStringLiteral("'%1' is not a valid database name.").arg(name));
}

bool isEngineFileName(const QString& fileName) {
  return fileName.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive) ||
         fileName.contains(QLatin1String(".sqlite-"), Qt::CaseInsensitive) ||
         fileName.endsWith(QLatin1String(".sqlite") + kRestorePartSuffix, Qt::CaseInsensitive);
}

bool isKeptFileName(const QString& fileName) {
  return fileName.contains(QLatin1String(".sqlite") + kKeptFileInfix, Qt::CaseInsensitive);
}

void makeDataFolderPrivate(const QString& dataDir) {
  const QFileInfo folder(dataDir);
  if (!folder.isDir() || folder.isSymLink()) return;
  QString folderWas;
  if (platform::widerModeBits(dataDir) != 0) {
    const QString was = platform::modeText(dataDir);
    if (platform::makePrivate(dataDir)) folderWas = was;
  }
  QStringList files;
  for (const QFileInfo& f :
       QDir(dataDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name)) {
    if (!isEngineFileName(f.fileName()) && !isKeptFileName(f.fileName())) continue;
    if (platform::widerModeBits(f.filePath()) == 0) continue;
    const QString was = platform::modeText(f.filePath());
    if (platform::makePrivate(f.filePath())) files << QStringLiteral("%1 (%2)").arg(f.fileName(), was);
  }
  if (folderWas.isEmpty() && files.isEmpty()) return;
  const QString shown = QDir::toNativeSeparators(dataDir);
  QString line;
  if (files.isEmpty())
    line = QStringLiteral("made the data folder %1 private (it was %2)").arg(shown, folderWas);
  else if (folderWas.isEmpty())
    line =
        QStringLiteral("made the files %1 of the data folder %2 private").arg(files.join(QStringLiteral(", ")), shown);
  else
    line = QStringLiteral("made the data folder %1 (it was %2) and its files %3 private")
               .arg(shown, folderWas, files.join(QStringLiteral(", ")));
  std::fprintf(stderr, "quorix: %s\n", line.toLocal8Bit().constData());
  std::fflush(stderr);
}

void createPrivateFile(const QString& path, const QString& what) {
  QString reason;
  if (!platform::createPrivateFile(path, &reason))
    throw Error(
        QStringLiteral("%1: the file '%2' cannot be created: %3").arg(what, QDir::toNativeSeparators(path), reason));
}

int masterAuthorizer(void*, int action, const char* a, const char* b, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return SQLITE_OK;
    case SQLITE_READ:
      if (a && b && qstricmp(a, "logins") == 0 && qstricmp(b, "password_hash") == 0) return SQLITE_IGNORE;
      return SQLITE_OK;
    default: return SQLITE_DENY;
  }
}

}  // namespace db::embedded
