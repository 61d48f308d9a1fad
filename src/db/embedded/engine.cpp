#include "db/embedded/engine.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/datetext.h"
#include "db/embedded/catalog.h"
#include "db/embedded/databasefiles.h"
#include "db/error.h"
#include "db/rowstore.h"
#include "db/sqltext.h"
#include "platform/system.h"

namespace db::embedded {
namespace {

using sql::Lexer;
using sql::Token;

QMetaType typeOfDecl(const char* decl) {
  if (!decl) return {};
  const QByteArray d = QByteArray(decl).toUpper();
  if (d.startsWith("BIT") || d.startsWith("BOOL")) return QMetaType(QMetaType::Bool);
  if (d.contains("INT")) return QMetaType(QMetaType::LongLong);
  if (d.startsWith("DATETIME") || d.startsWith("SMALLDATETIME") || d.startsWith("TIMESTAMP"))
    return QMetaType(QMetaType::QDateTime);
  if (d.startsWith("DATE")) return QMetaType(QMetaType::QDate);
  if (d.startsWith("DECIMAL") || d.startsWith("NUMERIC") || d.contains("MONEY") || d.startsWith("REAL") ||
      d.startsWith("FLOAT") || d.startsWith("DOUBLE"))
    return QMetaType(QMetaType::Double);
  if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB")) return QMetaType(QMetaType::QString);
  return {};
}

QVariant columnValue(sqlite3_stmt* st, int i, QMetaType type) {
  const int storage = sqlite3_column_type(st, i);
  if (storage == SQLITE_NULL) return type.isValid() ? QVariant(type) : QVariant();
  auto text = [&] {
    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st, i));
    return QString::fromUtf16(p, sqlite3_column_bytes16(st, i) / 2);
  };
  switch (type.id()) {
    case QMetaType::Bool:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return sqlite3_column_int64(st, i) != 0;
      break;
    case QMetaType::LongLong:
      if (storage == SQLITE_INTEGER) return qlonglong(sqlite3_column_int64(st, i));
      break;
    case QMetaType::Double:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return sqlite3_column_double(st, i);
      break;
    case QMetaType::QDate:
      if (storage == SQLITE_TEXT)
        if (const auto dt = parseDateTime(text())) return dt->date();
      break;
    case QMetaType::QDateTime:
      if (storage == SQLITE_TEXT)
        if (const auto dt = parseDateTime(text())) return *dt;
      break;
    case QMetaType::QString: return text();
    default: break;
  }
  switch (storage) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default: return text();
  }
}

void bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
  if (v.isNull()) {
    sqlite3_bind_null(st, i);
    return;
  }
  // In the database's own encoding: a UTF-16 value would be converted again
  // each time a row is compared with it.
  auto bindText = [&](const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  };
  switch (valueKind(v.metaType())) {
    case ValueKind::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
    case ValueKind::Integer: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case ValueKind::Real: sqlite3_bind_double(st, i, v.toDouble()); break;
    case ValueKind::Date: bindText(formatDate(v.toDate())); break;
    case ValueKind::DateTime: bindText(formatDateTime(v.toDateTime())); break;
    case ValueKind::Time: bindText(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"))); break;
    case ValueKind::Bytes: {
      const QByteArray b = v.toByteArray();
      sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      break;
    }
    case ValueKind::Text: bindText(v.toString()); break;
  }
}

int digits(const char* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

// "YYYY-MM-DD" as the engine writes dates; anything else goes the long way.
QDate plainDate(const char* p, int n) {
  if (n < 10 || p[4] != '-' || p[7] != '-') return {};
  const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
  return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

// "YYYY-MM-DD HH:MM:SS" with any fraction of a second, as the engine writes
// moments; an invalid time when the text has another form.
QTime plainTime(const char* p, int n) {
  if (n < 19 || (p[10] != ' ' && p[10] != 'T') || p[13] != ':' || p[16] != ':') return {};
  const int h = digits(p + 11, 2), m = digits(p + 14, 2), sec = digits(p + 17, 2);
  if (h < 0 || m < 0 || sec < 0) return {};
  int ms = 0;
  if (n > 19) {
    if (p[19] != '.' || n == 20 || digits(p + 20, n - 20) < 0) return {};
    for (int i = 0; i < 3; ++i) ms = ms * 10 + (20 + i < n ? p[20 + i] - '0' : 0);
  }
  return QTime(h, m, sec, ms);
}

// A cell in the form columnValue gives it, written straight to the store.
void writeCell(sqlite3_stmt* st, int i, QMetaType type, RowStore::RowWriter& w) {
  if (type.id() == QMetaType::QString) {
    // A text column keeps any value as its text: no need to ask for the
    // storage class first (one call less for most cells of a list).
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? w.addText(p, sqlite3_column_bytes(st, i)) : w.addNull();
  }
  const int storage = sqlite3_column_type(st, i);
  if (storage == SQLITE_NULL) return w.addNull();
  auto text = [&] {
    return std::pair(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
  };
  switch (type.id()) {
    case QMetaType::Bool:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return w.addBool(sqlite3_column_int64(st, i) != 0);
      break;
    case QMetaType::LongLong:
      if (storage == SQLITE_INTEGER) return w.addInteger(sqlite3_column_int64(st, i));
      break;
    case QMetaType::Double:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return w.addDouble(sqlite3_column_double(st, i));
      break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      if (storage == SQLITE_TEXT) {
        const auto [p, n] = text();
        if (const QDate d = plainDate(p, n); d.isValid()) {
          const QTime t = n == 10 ? QTime(0, 0) : plainTime(p, n);
          if (t.isValid()) return type.id() == QMetaType::QDate ? w.addDate(d) : w.addLocalDateTime(d, t);
        }
        if (const auto dt = parseDateTime(QString::fromUtf8(p, n)))
          return type.id() == QMetaType::QDate ? w.addDate(dt->date()) : w.addDateTime(*dt);
      }
      break;
    default: break;
  }
  switch (storage) {
    case SQLITE_INTEGER: return w.addInteger(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return w.addDouble(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
      return w.addVariant(
          QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: {
      const auto [p, n] = text();
      return w.addText(p, n);
    }
  }
}

// BEGIN, COMMIT, ROLLBACK and their kin: a rollback cuts an open cursor
// short, so open cursors are read to their end before any of them.
bool controlsTransaction(sqlite3_stmt* st) {
  Lexer lex(QString::fromUtf8(sqlite3_sql(st)));
  lex.setStrict(false);
  const Token t = lex.next();
  return t.isWord("BEGIN") || t.isWord("COMMIT") || t.isWord("END") || t.isWord("ROLLBACK") || t.isWord("SAVEPOINT") ||
         t.isWord("RELEASE");
}

bool changesRows(sqlite3_stmt* st) {
  if (sqlite3_stmt_readonly(st)) return false;
  Lexer lex(QString::fromUtf8(sqlite3_sql(st)));
  lex.setStrict(false);
  const Token t = lex.next();
  return t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE") || t.isWord("REPLACE") || t.isWord("WITH");
}

}  // namespace

// A SELECT kept prepared between slices of its rows.
class StatementCursor : public StatementCursorBase {
 public:
  StatementCursor(Engine* engine, sqlite3_stmt* st) : engine_(engine), st_(st) {
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
      columns_.append(QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(st, c))));
      types_.append(typeOfDecl(sqlite3_column_decltype(st, c)));
    }
    engine_->cursors_.append(this);
  }
  ~StatementCursor() override { end(); }

  QStringList columns() const override { return columns_; }
  QList<QMetaType> types() const override { return types_; }
  void setTarget(RowStore* store) override { target_ = store; }

  bool fetch(int maxRows) override {
    if (!error_.isEmpty()) throw Error(error_);
    if (!st_) return false;
    if (!target_) throw Error(QStringLiteral("The cursor has no row store."));
    RowStore::RowWriter w(*target_);
    const int n = int(types_.size());
    for (int r = 0; r < maxRows; ++r) {
      const int rc = sqlite3_step(st_);
      if (rc == SQLITE_DONE) {
        end();
        return false;
      }
      if (rc != SQLITE_ROW) {
        error_ = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st_)));
        end();
        throw Error(error_);
      }
      for (int c = 0; c < n; ++c) writeCell(st_, c, types_[c], w);
      w.finish();
    }
    return true;
  }

 private:
  bool reading() const override { return st_ != nullptr; }
  void end() override {
    if (st_) sqlite3_finalize(st_);
    st_ = nullptr;
    if (engine_) engine_->cursors_.removeOne(this);
    engine_ = nullptr;
  }

  Engine* engine_;
  sqlite3_stmt* st_;
  QStringList columns_;
  QList<QMetaType> types_;
  RowStore* target_ = nullptr;
};

void Engine::drainCursors() {
  // Draining ends a cursor, which takes it off the list.
  while (!cursors_.isEmpty()) {
    StatementCursor* c = cursors_.first();
    c->drain();
    cursors_.removeOne(c);
  }
}

void Engine::detachCursors() {
  while (!cursors_.isEmpty()) cursors_.first()->detach();
}

std::unique_ptr<Cursor> Engine::openCursor(const QString& sqlText, const Params& params) {
  const QString text = sql::adaptForEmbedded(sqlText);
  Lexer lex(text);
  lex.setStrict(false);
  const Token first = lex.next();
  if (!first.isWord("SELECT") && !first.isWord("WITH")) return Backend::openCursor(sqlText, params);
  qsizetype pos = 0;
  sqlite3_stmt* st = prepare(text, pos);
  if (!st) return Backend::openCursor(sqlText, params);
  if (!sql::atEnd(text, pos) || !sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0) {
    sqlite3_finalize(st);
    return Backend::openCursor(sqlText, params);
  }
  try {
    bind(st, params);
  } catch (...) {
    sqlite3_finalize(st);
    throw;
  }
  return std::make_unique<StatementCursor>(this, st);
}

Engine::Engine(const ConnectionString& cs)
    : dataDir_(cs.value(QStringLiteral("Data Directory")).isEmpty() ? platform::embeddedDataDir()
                                                                    : cs.value(QStringLiteral("Data Directory"))),
      logins_(dataDir_) {
  session_.appName = cs.value(QStringLiteral("Application Name"));
  if (session_.appName.isEmpty()) session_.appName = QCoreApplication::applicationName();
  session_.hostName = platform::hostName();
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

void Engine::fail(int rc) const {
  if (rc == SQLITE_AUTH && isMaster(database_))
    throw Error(
        QStringLiteral("The master database holds the engine's logins only: create a database and USE it first."));
  if (rc == SQLITE_AUTH) throw Error(deniedMessage(access_));
  throw Error(QString::fromUtf8(sqlite3_errmsg(handle_)));
}

sqlite3_stmt* Engine::prepare(const QString& text, qsizetype& pos) {
  refreshRights();
  access_.denial = {};
  access_.writing.clear();
  const auto* start = reinterpret_cast<const char16_t*>(text.utf16()) + pos;
  const void* tail = nullptr;
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare16_v2(handle_, start, int((text.size() - pos) * 2), &st, &tail);
  if (rc != SQLITE_OK) fail(rc);
  pos = tail ? pos + (static_cast<const char16_t*>(tail) - start) : text.size();
  return st;
}

void Engine::bind(sqlite3_stmt* st, const Params& params) {
  const int n = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(st, i);
    if (!raw) throw Error(QStringLiteral("Statement parameters must be named, as :name."));
    bindValue(st, i, paramValue(params, QString::fromUtf8(raw + 1)));
  }
}

void Engine::step(sqlite3_stmt* st, Outcome& out, const ResultSink& onResult) {
  const int ncol = sqlite3_column_count(st);
  // Rows are read in any case; they are kept when someone takes them: the
  // first set for the outcome, every set for a sink.
  const bool collect = ncol > 0 && (onResult || !out.hasResult);
  Result result;
  if (collect) {
    for (int c = 0; c < ncol; ++c) {
      const auto* name = static_cast<const char16_t*>(sqlite3_column_name16(st, c));
      result.columns.append(QString::fromUtf16(name));
      result.types.append(typeOfDecl(sqlite3_column_decltype(st, c)));
    }
  }
  while (true) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail(sqlite3_reset(st));
    if (collect) {
      QVariantList row;
      row.reserve(ncol);
      for (int c = 0; c < ncol; ++c) row.append(columnValue(st, c, result.types[c]));
      result.rows.append(std::move(row));
    }
  }
  if (changesRows(st)) out.rowsAffected += sqlite3_changes64(handle_);
  if (collect) deliver(std::move(result), out, onResult);
}

void Engine::deliver(Result result, Outcome& out, const ResultSink& onResult) {
  if (onResult) onResult(result);
  if (!out.hasResult) {
    out.result = std::move(result);
    out.hasResult = true;
  }
}

Outcome Engine::run(const QString& sqlText, const Params& params, const ResultSink& onResult) {
  Outcome out;
  runText(sql::adaptForEmbedded(sqlText), params, out, onResult);
  return out;
}

void Engine::runText(const QString& text, const Params& params, Outcome& out, const ResultSink& onResult) {
  qsizetype pos = 0;
  while (!sql::atEnd(text, pos)) {
    if (runServerCommand(text, pos, params, out, onResult)) continue;
    sqlite3_stmt* st = prepare(text, pos);
    if (!st) continue;
    try {
      if (!cursors_.isEmpty() && (!sqlite3_stmt_readonly(st) || controlsTransaction(st))) drainCursors();
      bind(st, params);
      step(st, out, onResult);
    } catch (...) {
      sqlite3_finalize(st);
      throw;
    }
    sqlite3_finalize(st);
  }
}

QVariant Engine::insert(const QString& sql, const Params& params) {
  const Outcome out = run(sql, params);
  if (out.rowsAffected < 1) throw Error(QStringLiteral("The statement inserted no row."));
  return qlonglong(sqlite3_last_insert_rowid(handle_));
}

void Engine::beginTransaction() {
  // Taking the write lock at once: a transaction that read first and wrote
  // later could not be upgraded while another connection writes.
  run(QStringLiteral("BEGIN IMMEDIATE"), {});
}

}  // namespace db::embedded
