// Opening the embedded engine's connection: the login checked, the
// database's file opened under a client's lock, and what an opening keeps up
// to date (the days left of the records, the register list's index).

#include "db/embedded/engine.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/embedded/catalog.h"
#include "db/embedded/databasefiles.h"
#include "db/error.h"
#include "platform/system.h"

namespace db::embedded {

Engine::Engine(const ConnectionString& cs)
    : dataDir_(cs.value(QStringLiteral("Data Directory")).isEmpty() ? platform::embeddedDataDir()
                                                                    : cs.value(QStringLiteral("Data Directory"))),
      logins_(dataDir_) {
  session_.appName = cs.value(QStringLiteral("Application Name"));
  if (session_.appName.isEmpty()) session_.appName = QCoreApplication::applicationName();
  session_.hostName = platform::hostName();
  session_.logins = &logins_;
  const QString lockTimeout = cs.value(QStringLiteral("Lock Timeout"));
  bool numeric = true;
  lockTimeoutMs_ = lockTimeout.isEmpty() ? kBusyTimeoutMs : lockTimeout.toInt(&numeric);
  if (!numeric || lockTimeoutMs_ < 0)
    throw Error(QStringLiteral("Lock Timeout must be a number of milliseconds, not '%1'.").arg(lockTimeout));
  if (platform::isOwnedByCurrentUser(dataDir_)) makeDataFolderPrivate(dataDir_);

  if (cs.integratedSecurity()) {
    session_.login = platform::osUserName();
    logins_.ensureMaster();
    administrator_ = platform::isOwnedByCurrentUser(dataDir_);
    access_.administrator = administrator_;
    session_.administrator = administrator_;
  } else {
    QString user = cs.value(QStringLiteral("User ID"));
    if (!cs.contains(QStringLiteral("User ID"))) user = cs.value(QStringLiteral("UID"));
    QString password = cs.value(QStringLiteral("Password"));
    if (!cs.contains(QStringLiteral("Password"))) password = cs.value(QStringLiteral("PWD"));
    session_.login = logins_.verify(user, password);
    if (session_.login.isEmpty())
      throw Error(QStringLiteral("Login failed for user '%1'.").arg(user), Error::Kind::LoginFailed);
  }

  QString name = cs.value(QStringLiteral("Initial Catalog"));
  if (name.isEmpty()) name = cs.value(QStringLiteral("Database"));
  if (name.isEmpty()) name = kMaster;
  checkDatabaseName(name);
  const QString path = databasePath(name);
  if (!QFileInfo::exists(path) && !QFileInfo::exists(path + kRestorePartSuffix))
    throw Error(QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(name),
                Error::Kind::DatabaseMissing);
  try {
    useDatabase(name);
  } catch (...) {
    closeHandle();
    throw;
  }
}

Engine::~Engine() { closeHandle(); }

void Engine::closeHandle() {
  detachCursors();
  sqlite3_finalize(dataVersion_);
  dataVersion_ = nullptr;
  if (handle_) sqlite3_close_v2(handle_);
  handle_ = nullptr;
  clientLock_.release();
}

QString Engine::databasePath(const QString& name) const {
  if (isMaster(name)) return logins_.masterPath();
  const QDir dir(dataDir_);
  const QString exact = dir.filePath(name + QStringLiteral(".sqlite"));
  if (QFileInfo::exists(exact)) return exact;
  // Database names ignore letter case, as on the server.
  for (const QString& f : dir.entryList({QStringLiteral("*.sqlite")}, QDir::Files))
    if (compareCi(f.chopped(7), name) == 0) return dir.filePath(f);
  return exact;
}

void Engine::useDatabase(const QString& name) {
  checkDatabaseName(name);
  const QString path = databasePath(name);
  auto missing = [&] {
    return Error(
        QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(name),
        Error::Kind::DatabaseMissing);
  };
  // A restore renames the database file away and its copy into place; its
  // part file stands for the database in between.
  if (!QFileInfo::exists(path) && !QFileInfo::exists(path + kRestorePartSuffix)) throw missing();
  ClientLock lock;
  if (!isMaster(name) && !lock.acquireShared(path, lockTimeoutMs_))
    throw Error(QStringLiteral("Database '%1' cannot be opened. It is in the middle of a restore.").arg(name));
  if (!QFileInfo::exists(path)) throw missing();
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
    sqlite3_close_v2(h);
    throw Error(QStringLiteral("Cannot open database \"%1\": %2").arg(name, msg));
  }
  sqlite3_busy_timeout(h, lockTimeoutMs_);
  sqlite3_exec(h, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
  sqlite3_extended_result_codes(h, 0);
  registerFunctions(h, &session_);
  const QString opened = isMaster(name) ? kMaster : QFileInfo(path).completeBaseName();
  if (isMaster(name)) {
    sqlite3_set_authorizer(h, masterAuthorizer, nullptr);
  } else {
    registerCatalogFunctions(h, &session_);
    sqlite3_set_authorizer(h, databaseAuthorizer, &access_);
    try {
      ensureCatalog(h, opened);
    } catch (...) {
      sqlite3_close_v2(h);
      throw;
    }
  }
  closeHandle();
  handle_ = h;
  clientLock_ = std::move(lock);
  database_ = opened;
  access_.database = database_;
  access_.rights = {};
  access_.dataVersion = -1;
  recomputeDaysLeft();
  ensureListIndex();
}

// The register list reads the live records in the order of their days left;
// with this index it reads them in that order as they come, so the first
// screen does not wait for the whole table to be sorted. Databases made
// before the index was part of the schema get it at their first opening
// by a client that may write, without waiting for another client's write.
void Engine::ensureListIndex() {
  if (isMaster(database_)) return;
  InternalScope internal(access_);
  const Result r = run(QStringLiteral("select (select count(*) from sqlite_master where type = 'table' and name = "
                                      "'licenses' collate nocase), (select count(*) from sqlite_master where type = "
                                      "'index' and name = 'IX_licenses_list')"),
                       {})
                       .result;
  if (r.rows.isEmpty() || r.rows[0][0].toInt() == 0 || r.rows[0][1].toInt() != 0) return;
  sqlite3_busy_timeout(handle_, 0);
  sqlite3_exec(handle_, "CREATE INDEX IF NOT EXISTS IX_licenses_list ON licenses (dtdelete, daysleft)", nullptr,
               nullptr, nullptr);
  sqlite3_busy_timeout(handle_, lockTimeoutMs_);
}

// Days left are brought up to date once a day per database, not at every
// opening: an opening that writes waits on any other client's write, and
// fails when that write outlasts the busy timeout. The day of the last
// recomputation is the database file's user_version, as yyyymmdd of the
// local date that GETDATE() gives. That field lives in the file's header, so
// every client sees it; reading it needs no lock beyond a reader's snapshot
// (which never waits on a writer in WAL mode); it adds nothing to the
// register's schema; and it is written in the same transaction as the rows,
// so the two never disagree.
int Engine::daysLeftMark() {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(handle_, "PRAGMA user_version", -1, &st, nullptr) != SQLITE_OK) fail(sqlite3_errcode(handle_));
  const int rc = sqlite3_step(st);
  const int mark = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) fail(rc);
  return mark;
}

void Engine::recomputeDaysLeft() {
  if (isMaster(database_)) return;
  InternalScope internal(access_);
  const QDate today = QDate::currentDate();
  const int mark = today.year() * 10000 + today.month() * 100 + today.day();
  if (daysLeftMark() == mark) return;
  const Result r = run(QStringLiteral("select OBJECT_ID('licenses', 'U')"), {}).result;
  if (r.rows.isEmpty() || r.rows[0][0].isNull()) return;

  // The write lock, taken without waiting: while another client writes, the
  // recomputation is left to the next opening rather than holding up this
  // one.
  sqlite3_busy_timeout(handle_, 0);
  const int rc = sqlite3_exec(handle_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(handle_, lockTimeoutMs_);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_READONLY) return;
  if (rc != SQLITE_OK) fail(rc);
  try {
    // Another client may have done it since the mark was read.
    if (daysLeftMark() != mark) {
      run(QStringLiteral("update licenses set daysLeft = DATEDIFF(DAY, :today, dtExpire)"
                         " where daysLeft is not DATEDIFF(DAY, :today, dtExpire)"),
          {{QStringLiteral("today"), today}});
      const QByteArray setMark = "PRAGMA user_version = " + QByteArray::number(mark);
      if (sqlite3_exec(handle_, setMark.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sqlite3_errcode(handle_));
    }
    if (sqlite3_exec(handle_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) fail(sqlite3_errcode(handle_));
  } catch (...) {
    // A file this account may only read keeps its days left as they are.
    const bool readOnly = sqlite3_errcode(handle_) == SQLITE_READONLY;
    sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (readOnly) return;
    throw;
  }
}

}  // namespace db::embedded
