// The server's commands that the embedded engine carries out itself, as
// they act on the data folder and the master catalog rather than on one
// database: USE, CREATE / DROP DATABASE, BACKUP DATABASE, RESTORE, and
// CREATE / ALTER / DROP LOGIN. The commands of a database's roles, users
// and permissions are in security.cpp.

#include "db/embedded/engine.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/embedded/catalog.h"
#include "db/embedded/commandtext.h"
#include "db/embedded/databasefiles.h"
#include "db/error.h"
#include "db/sqltext.h"
#include "platform/system.h"

namespace db::embedded {

using sql::Lexer;
using sql::Token;

void Engine::requireAdministrator() const {
  if (!administrator_) throw Error(QStringLiteral("User does not have permission to perform this action."));
}

bool Engine::runServerCommand(const QString& text, qsizetype& pos, const Params& params, Outcome& out,
                              const ResultSink& onResult) {
  Lexer lex(text, pos);
  const Token first = lex.next();
  const Token second = lex.next();
  if (first.isWord("IF")) {
    runIf(text, pos, params, out, onResult);
    return true;
  }
  const bool security = ((first.isWord("CREATE") || first.isWord("ALTER") || first.isWord("DROP")) &&
                         (second.isWord("ROLE") || second.isWord("USER"))) ||
                        first.isWord("GRANT") || first.isWord("REVOKE") || first.isWord("DENY");
  const bool known =
      security || (first.isWord("CREATE") && (second.isWord("DATABASE") || second.isWord("LOGIN"))) ||
      (first.isWord("DROP") && (second.isWord("DATABASE") || second.isWord("LOGIN"))) ||
      (first.isWord("ALTER") && second.isWord("LOGIN")) || (first.isWord("BACKUP") && second.isWord("DATABASE")) ||
      (first.isWord("RESTORE") && (second.isWord("DATABASE") || second.isWord("VERIFYONLY"))) || first.isWord("USE");
  if (!known) return false;
  drainCursors();

  Command cmd = Command::read(text, pos);
  if (security) {
    runSecurityCommand(cmd);
    return true;
  }
  if (cmd.accept("USE")) {
    const QString name = cmd.name();
    cmd.end();
    useDatabase(name);
  } else if (cmd.accept("CREATE")) {
    if (cmd.accept("DATABASE")) {
      const QString name = cmd.name();
      if (cmd.accept("COLLATE")) cmd.name();
      cmd.end();
      createDatabase(name);
    } else {
      cmd.expect("LOGIN");
      bool ifNotExists = false;
      if (cmd.accept("IF")) {
        cmd.expect("NOT");
        cmd.expect("EXISTS");
        ifNotExists = true;
      }
      const QString name = cmd.name();
      const QString password = cmd.password(params);
      requireAdministrator();
      logins_.create(name, password, ifNotExists);
    }
  } else if (cmd.accept("ALTER")) {
    cmd.expect("LOGIN");
    const QString name = cmd.name();
    const QString password = cmd.password(params);
    requireAdministrator();
    logins_.setPassword(name, password);
  } else if (cmd.accept("DROP")) {
    const bool database = cmd.accept("DATABASE");
    if (!database) cmd.expect("LOGIN");
    const bool ifExists = cmd.ifExists();
    const QString name = cmd.name();
    cmd.end();
    requireAdministrator();
    if (database)
      dropDatabase(name, ifExists);
    else
      logins_.drop(name, ifExists);
  } else if (cmd.accept("RESTORE")) {
    const bool verifyOnly = cmd.accept("VERIFYONLY");
    QString name;
    if (!verifyOnly) {
      cmd.expect("DATABASE");
      name = cmd.name();
    }
    cmd.expect("FROM");
    cmd.expect("DISK");
    cmd.expectSymbol('=');
    const QString path = cmd.value(params);
    const bool replace = cmd.options({"REPLACE"});
    cmd.end();
    if (verifyOnly) {
      verifyBackupDevice(path);
    } else {
      const QString kept = restoreDatabase(name, path, replace);
      Result result;
      result.columns = {QStringLiteral("KeptFile")};
      result.types = {QMetaType(QMetaType::QString)};
      result.rows = {{kept.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(kept)}};
      deliver(std::move(result), out, onResult);
    }
  } else {
    cmd.expect("BACKUP");
    cmd.expect("DATABASE");
    const QString name = cmd.name();
    cmd.expect("TO");
    cmd.expect("DISK");
    cmd.expectSymbol('=');
    const QString path = cmd.value(params);
    // INIT and FORMAT replace an existing file.
    const bool overwrite = cmd.options({"INIT", "FORMAT"});
    cmd.end();
    backupDatabase(name, path, overwrite);
  }
  return true;
}

void Engine::createDatabase(const QString& name) {
  requireAdministrator();
  checkDatabaseName(name);
  const QString path = databasePath(name);
  if (isMaster(name) || QFileInfo::exists(path))
    throw Error(QStringLiteral("Database '%1' already exists. Choose a different database name.").arg(name));
  // The file is made private and empty before SQLite opens it; a database
  // that someone else made meanwhile is left alone.
  QString reason;
  if (!platform::createPrivateFile(path, &reason)) {
    if (QFileInfo::exists(path))
      throw Error(QStringLiteral("Database '%1' already exists. Choose a different database name.").arg(name));
    throw Error(QStringLiteral("CREATE DATABASE failed: the file '%1' cannot be created: %2")
                    .arg(QDir::toNativeSeparators(path), reason));
  }
  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
  // A new database starts with an empty catalog: SQL logins may do nothing
  // in it until they are granted something.
  char* err = nullptr;
  if (rc == SQLITE_OK) {
    registerFunctions(h, &session_);
    rc = sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, &err);
  }
  if (rc == SQLITE_OK) {
    try {
      createCatalog(h);
    } catch (const Error& e) {
      err = sqlite3_mprintf("%s", e.message().toUtf8().constData());
      rc = SQLITE_ERROR;
    }
  }
  if (rc != SQLITE_OK) {
    const QString msg = err ? QString::fromUtf8(err) : h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
    sqlite3_free(err);
    sqlite3_close_v2(h);
    QFile::remove(path);
    for (const char* suffix : {"-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
    throw Error(QStringLiteral("CREATE DATABASE failed: %1").arg(msg));
  }
  sqlite3_close_v2(h);
}

void Engine::dropDatabase(const QString& name, bool ifExists) {
  if (isMaster(name))
    throw Error(QStringLiteral("Cannot drop the database '%1' because it is a system database.").arg(name));
  checkDatabaseName(name);
  if (compareCi(name, database_) == 0)
    throw Error(QStringLiteral("Cannot drop database \"%1\" because it is currently in use.").arg(name));
  const QString path = databasePath(name);
  if (!QFileInfo::exists(path)) {
    if (ifExists) return;
    throw Error(
        QStringLiteral("Cannot drop the database '%1', because it does not exist or you do not have permission.")
            .arg(name));
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
  if (!QFile::remove(path))
    throw Error(QStringLiteral("Cannot drop the database '%1': the file cannot be removed.").arg(name));
}

QString Engine::devicePath(const QString& pathText) const {
  const QString path = QDir::fromNativeSeparators(pathText.trimmed());
  if (path.isEmpty()) throw Error(QStringLiteral("Cannot open backup device ''. The path is empty."));
  return QFileInfo(path).isRelative() ? QDir(dataDir_).filePath(path) : path;
}

void Engine::backupDatabase(const QString& name, const QString& pathText, bool overwrite) {
  checkDatabaseName(name);
  // The connection's own database needs the BACKUP DATABASE permission
  // there; any other, and the master catalog with its password hashes, the
  // administrator.
  if (!administrator_) {
    const bool own = !isMaster(name) && !isMaster(database_) && compareCi(name, database_) == 0;
    if (own) refreshRights();
    if (!own || !access_.rights.backupDatabase)
      throw Error(QStringLiteral("BACKUP DATABASE permission denied in database '%1'.").arg(name));
  }
  const QString source = databasePath(name);
  if (!QFileInfo::exists(source))
    throw Error(QStringLiteral("Database '%1' does not exist. Make sure that the name is entered correctly.").arg(name),
                Error::Kind::DatabaseMissing);
  const QString path = devicePath(pathText);
  const QFileInfo target(path);
  if (!target.absoluteDir().exists())
    throw Error(QStringLiteral("Cannot open backup device '%1'. The folder does not exist.").arg(pathText));
  if (target.isDir()) throw Error(QStringLiteral("Cannot open backup device '%1'. It is a folder.").arg(pathText));
  // The engine's own files are never a backup device, nor is a database
  // that a restore kept.
  if (QFileInfo(target.absolutePath()).canonicalFilePath() == QFileInfo(dataDir_).canonicalFilePath() &&
      (isEngineFileName(target.fileName()) || isKeptFileName(target.fileName())))
    throw Error(QStringLiteral("Cannot open backup device '%1'. It is a database file.").arg(pathText));
  if (target.exists()) {
    if (!overwrite)
      throw Error(
          QStringLiteral("Backup device '%1' already holds a backup; use WITH INIT to replace it.").arg(pathText));
  }

  // Write beside the target, then put the copy in its place: a failed backup
  // leaves the previous file as it was.
  const QString part = path + QStringLiteral(".part");
  QFile::remove(part);
  // A backup is as private as the database: the empty part file is made so
  // before VACUUM INTO fills it (it takes an empty file as its target).
  createPrivateFile(part, QStringLiteral("BACKUP DATABASE is terminating abnormally"));
  sqlite3* h = handle_;
  bool own = false;
  if (compareCi(name, database_) != 0 || isMaster(name)) {
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      const QString msg = QString::fromUtf8(sqlite3_errmsg(h));
      sqlite3_close_v2(h);
      QFile::remove(part);
      throw Error(QStringLiteral("Cannot read database '%1': %2").arg(name, msg));
    }
    sqlite3_busy_timeout(h, lockTimeoutMs_);
    // The collation that its indexes are built with.
    registerFunctions(h, &session_);
    own = true;
  }
  // VACUUM INTO attaches the new file itself, which the connection's guard
  // against ATTACH would refuse; the statement here is the engine's own.
  // It runs its own statements as it goes, each checked then.
  sqlite3_stmt* st = nullptr;
  int rc = SQLITE_OK;
  QString msg;
  {
    InternalScope internal(access_);
    rc = sqlite3_prepare_v2(h, "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      const QByteArray p = QFile::encodeName(part);
      sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
      rc = sqlite3_step(st);
    }
    msg = QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(st);
  }
  if (own) sqlite3_close_v2(h);
  if (rc != SQLITE_DONE && rc != SQLITE_OK) {
    QFile::remove(part);
    throw Error(QStringLiteral("BACKUP DATABASE is terminating abnormally: %1").arg(msg));
  }
  if (QFileInfo::exists(path) && !QFile::remove(path)) {
    QFile::remove(part);
    throw Error(QStringLiteral("Cannot open backup device '%1'. The file cannot be replaced.").arg(pathText));
  }
  if (!QFile::rename(part, path)) {
    QFile::remove(part);
    throw Error(QStringLiteral("Cannot open backup device '%1'. The file cannot be written.").arg(pathText));
  }
}

}  // namespace db::embedded
