// RESTORE VERIFYONLY and RESTORE DATABASE: a backup file checked, and put in
// the place of a database while no client has that database open. The file
// it replaces is kept beside it, whole, under a name of its own.

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/embedded/backupfile.h"
#include "db/embedded/clientlock.h"
#include "db/embedded/databasefiles.h"
#include "db/embedded/engine.h"
#include "db/error.h"
#include "platform/system.h"

namespace db::embedded {
namespace {

const QString kInUse = QStringLiteral("Exclusive access could not be obtained because the database is in use.");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Runs one statement of the engine's own on the database file at `path`
// and answers the first column of its first row in `value`; false with the
// reason in `error` when that fails. The file is closed again: SQLite then
// removes the -wal and -shm files it had beside it.
bool firstValue(const QString& path, const char* sql, int busyMs, QString& value, QString& error) {
  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_stmt* st = nullptr;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(h, busyMs);
    rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  if (rc != SQLITE_ROW) error = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
  sqlite3_finalize(st);
  sqlite3_close_v2(h);
  return rc == SQLITE_ROW;
}

// Removes the files SQLite keeps beside a database file; false when one of
// them stays.
bool removeWalFiles(const QString& path) {
  bool removed = true;
  for (const char* suffix : {"-wal", "-shm"}) {
    const QString file = path + QLatin1String(suffix);
    if (QFileInfo::exists(file) && !QFile::remove(file)) removed = false;
  }
  return removed;
}

// "X.sqlite.before-restore-20261214_170102", with _2, _3... when a restore of
// the same second kept one already.
QString keptFileName(const QString& path) {
  const QString base = path + kKeptFileInfix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
  QString name = base;
  for (int n = 2; QFileInfo::exists(name); ++n) name = base + u'_' + QString::number(n);
  return name;
}

// Copies the file's bytes into `target`, which exists (empty) and keeps
// its rights; false with the reason in `error`.
bool copyInto(const QString& source, const QString& target, QString& error) {
  QFile in(source), out(target);
  if (!in.open(QIODevice::ReadOnly)) {
    error = in.errorString();
    return false;
  }
  if (!out.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
    error = out.errorString();
    return false;
  }
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  while (true) {
    const qint64 n = in.read(buffer.data(), buffer.size());
    if (n < 0) {
      error = in.errorString();
      return false;
    }
    if (n == 0) break;
    if (out.write(buffer.constData(), n) != n) {
      error = out.errorString();
      return false;
    }
  }
  if (!out.flush()) {
    error = out.errorString();
    return false;
  }
  return true;
}

// Gives up a restore: the part file goes.
[[noreturn]] void abandon(const QString& part, const QString& reason) {
  QFile::remove(part);
  removeWalFiles(part);
  throw Error(QStringLiteral("RESTORE DATABASE is terminating abnormally: %1").arg(reason));
}

}  // namespace

QString Engine::verifyBackupDevice(const QString& pathText) const {
  const QString path = devicePath(pathText);
  const QFileInfo device(path);
  // A database of the data folder changes under its clients while it is
  // read; a backup of it is what BACKUP DATABASE writes.
  if (QFileInfo(device.absolutePath()).canonicalFilePath() == QFileInfo(dataDir_).canonicalFilePath() &&
      isEngineFileName(device.fileName()))
    throw Error(QStringLiteral("Cannot open backup device '%1'. It is a database file.").arg(shown(path)));
  verifyBackupFile(path);
  return path;
}

QString Engine::restoreDatabase(const QString& name, const QString& pathText, bool replace) {
  requireAdministrator();
  checkDatabaseName(name);
  if (isMaster(name))
    throw Error(QStringLiteral("RESTORE cannot process database '%1' because it is a system database: it holds the "
                               "engine's logins.")
                    .arg(name));
  if (compareCi(name, database_) == 0) throw Error(kInUse);
  const QString backup = verifyBackupDevice(pathText);

  const QString target = databasePath(name);
  // Granted only while no client has the database open; while it is held,
  // no client opens it.
  ClientLock lock;
  if (!lock.tryExclusive(target)) throw Error(kInUse);
  const bool existed = QFileInfo::exists(target);
  if (existed && !replace)
    throw Error(QStringLiteral("The database '%1' already exists. Use WITH REPLACE to overwrite it.").arg(name));

  // The copy of the backup is made beside the database and made ready
  // there; until it is renamed into place, a failure leaves the database as
  // it was.
  const QString part = target + kRestorePartSuffix;
  QFile::remove(part);
  if (!removeWalFiles(part) || QFileInfo::exists(part))
    abandon(part, QStringLiteral("the file '%1' of an earlier restore cannot be removed").arg(shown(part)));
  // The copy is private from its first byte, whatever rights the backup
  // file has.
  QString error;
  if (!platform::createPrivateFile(part, &error))
    abandon(part, QStringLiteral("the file '%1' cannot be created: %2").arg(shown(part), error));
  if (!copyInto(backup, part, error))
    abandon(part, QStringLiteral("the backup cannot be copied to '%1': %2").arg(shown(part), error));
  QString value;
  if (!firstValue(part, "PRAGMA journal_mode=WAL", lockTimeoutMs_, value, error))
    abandon(part, QStringLiteral("the copy '%1' cannot be opened: %2").arg(shown(part), error));
  if (value.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
    abandon(part, QStringLiteral("the copy '%1' cannot be put in WAL mode").arg(shown(part)));

  QString kept;
  if (existed) {
    // The write-ahead log into the file, so that the kept file is whole
    // without it. A damaged database may refuse the checkpoint, which
    // matters only when its log holds something.
    QString busy;
    const bool checkpointed = firstValue(target, "PRAGMA wal_checkpoint(TRUNCATE)", lockTimeoutMs_, busy, error);
    if ((!checkpointed || busy != QLatin1String("0")) && QFileInfo(target + QStringLiteral("-wal")).size() > 0)
      abandon(part, QStringLiteral("the write-ahead log of '%1' cannot be written into it: %2")
                        .arg(shown(target), checkpointed ? QStringLiteral("the database is busy") : error));
  }
  // A log left beside the target would be read into the restored file.
  if (!removeWalFiles(target))
    abandon(part, QStringLiteral("the write-ahead log files of '%1' cannot be removed").arg(shown(target)));
  if (existed) {
    kept = keptFileName(target);
    if (!QFile::rename(target, kept))
      abandon(part, QStringLiteral("'%1' cannot be renamed to '%2'").arg(shown(target), shown(kept)));
    // A database left open to others by an earlier version is kept private.
    if (platform::widerModeBits(kept) != 0) platform::makePrivate(kept);
  }
  if (!QFile::rename(part, target)) {
    if (kept.isEmpty() || QFile::rename(kept, target))
      abandon(part, QStringLiteral("the copy '%1' cannot be renamed to '%2'").arg(shown(part), shown(target)));
    abandon(part, QStringLiteral("the copy '%1' cannot be renamed to '%2'; the database is kept as '%3'")
                      .arg(shown(part), shown(target), shown(kept)));
  }
  return kept.isEmpty() ? QString() : shown(kept);
}

}  // namespace db::embedded
