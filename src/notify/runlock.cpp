#include "notify/runlock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>

#include "db/connection.h"
#include "db/error.h"
#include "db/sqldialect.h"

#ifdef Q_OS_UNIX
#  include <sys/stat.h>
#endif

namespace notify {

namespace {

// The lock file is made by QLockFile with the default mode: a umask that
// leaves the owner alone makes it private from the moment it exists.
class PrivateFiles {
 public:
#ifdef Q_OS_UNIX
  PrivateFiles() : old_(::umask(077)) {}
  ~PrivateFiles() { ::umask(old_); }

 private:
  mode_t old_;
#endif
};

}  // namespace

// The server compares the names of application locks letter by letter, and
// names a database as it was typed or in small letters (Babelfish).
QString runLockResource(const QString& database) { return QStringLiteral("quorix-notify ") + database.toLower(); }

RunLock::RunLock() = default;

RunLock::~RunLock() {
  if (file_) file_->unlock();
  if (server_) {
    try {
      server_->execute(db::sqlDialect(server_->dialect()).releaseSessionLock(),
                       {{QStringLiteral("resource"), resource_}});
    } catch (const db::Error&) {
      // The server lets it go with the session anyway.
    }
  }
}

QString RunLock::take(db::Connection& c, int waitSeconds) {
  const int waitMs = std::max(0, waitSeconds) * 1000;
  const QString busy = QStringLiteral(
                           "another quorix-notify run is working on the register %1 (waited %2 s for it to end); "
                           "this run sent nothing")
                           .arg(c.database())
                           .arg(std::max(0, waitSeconds));
  const QString take = db::sqlDialect(c.dialect()).takeSessionLock();
  if (take.isEmpty()) {
    const QString database = c.databaseFile();
    // A database reached through a driver that names no file has nothing
    // to lock beside it.
    if (database.isEmpty()) return {};
    const QFileInfo info(database);
    auto file =
        std::make_unique<QLockFile>(info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".notify-lock")));
    // Stale only when the run that made it is gone, however long it runs.
    file->setStaleLockTime(0);
    bool taken = false;
    {
      const PrivateFiles privately;
      taken = file->tryLock(waitMs);
    }
    if (taken) {
      file_ = std::move(file);
      return {};
    }
    if (file->error() == QLockFile::LockFailedError) return busy;
    return QStringLiteral("the lock file %1 could not be made: %2")
        .arg(QDir::toNativeSeparators(file->fileName()),
             file->error() == QLockFile::PermissionError ? QStringLiteral("no permission to write in the data folder")
                                                         : QStringLiteral("an error of the file system"));
  }
  // sp_getapplock answers 0 or 1 when granted, -1 when the wait ran out,
  // lower on a deadlock or an error. It waits at least a millisecond:
  // Babelfish answers a lock held elsewhere with -999 when told not to wait.
  const db::Result r = c.query(take, {{QStringLiteral("resource"), runLockResource(c.database())},
                                      {QStringLiteral("wait"), std::max(1, waitMs)}});
  const int result = r.rows.value(0).value(0).toInt();
  if (result >= 0) {
    server_ = &c;
    resource_ = runLockResource(c.database());
    return {};
  }
  if (result == -1) return busy;
  return QStringLiteral("the server refused the lock of the register %1 (sp_getapplock answered %2)")
      .arg(c.database())
      .arg(result);
}

}  // namespace notify
