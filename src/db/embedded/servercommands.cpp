// The server's commands that the embedded engine carries out itself, as
// they act on the data folder and the master catalog rather than on one
// database: USE, CREATE / DROP DATABASE, BACKUP DATABASE, RESTORE, and
// CREATE / ALTER / DROP LOGIN.

#include "db/embedded/engine.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <initializer_list>

#include "db/embedded/databasefiles.h"
#include "db/error.h"
#include "db/sqltext.h"

namespace db::embedded {
namespace {

using sql::Lexer;
using sql::Token;

// The tokens of one server command, up to its ';' or the end of the text.
struct Command {
  QList<Token> tokens;
  int at = 0;

  const Token& peek(int ahead = 0) const {
    static const Token end;
    return at + ahead < tokens.size() ? tokens[at + ahead] : end;
  }
  [[noreturn]] void syntax() const {
    const Token& t = peek();
    throw Error(t.kind == Token::End ? QStringLiteral("Incorrect syntax near the end of the command.")
                                     : QStringLiteral("Incorrect syntax near '%1'.").arg(t.text));
  }
  bool accept(const char* word) {
    if (!peek().isWord(word)) return false;
    ++at;
    return true;
  }
  void expect(const char* word) {
    if (!accept(word)) syntax();
  }
  void expectSymbol(char c) {
    if (!peek().isSymbol(c)) syntax();
    ++at;
  }
  QString name() {
    if (!peek().isName()) syntax();
    return tokens[at++].text;
  }
  QString value(const Params& params) {
    const Token& t = peek();
    if (t.kind == Token::String) {
      ++at;
      return t.text;
    }
    if (t.kind == Token::Parameter) {
      ++at;
      return paramValue(params, t.text).toString();
    }
    syntax();
  }
  void end() const {
    if (at != tokens.size()) syntax();
  }
  // The WITH options of BACKUP and RESTORE, to the end of the command:
  // whether one of `words` is among them. The other options of the server's
  // syntax mean nothing for a file copy.
  bool options(std::initializer_list<const char*> words) {
    bool found = false;
    if (accept("WITH"))
      for (; peek().kind != Token::End; ++at)
        for (const char* word : words) found = found || peek().isWord(word);
    return found;
  }
  // WITH PASSWORD = 'secret' of a login command. Further options of the
  // server's syntax (CHECK_POLICY = OFF, ...) mean nothing here.
  QString password(const Params& params) {
    expect("WITH");
    expect("PASSWORD");
    expectSymbol('=');
    return value(params);
  }
};

}  // namespace

void Engine::requireAdministrator() const {
  if (!administrator_) throw Error(QStringLiteral("User does not have permission to perform this action."));
}

bool Engine::runServerCommand(const QString& text, qsizetype& pos, const Params& params, Outcome& out,
                              const ResultSink& onResult) {
  Lexer lex(text, pos);
  const Token first = lex.next();
  const Token second = lex.next();
  const bool known =
      (first.isWord("CREATE") && (second.isWord("DATABASE") || second.isWord("LOGIN"))) ||
      (first.isWord("DROP") && (second.isWord("DATABASE") || second.isWord("LOGIN"))) ||
      (first.isWord("ALTER") && second.isWord("LOGIN")) || (first.isWord("BACKUP") && second.isWord("DATABASE")) ||
      (first.isWord("RESTORE") && (second.isWord("DATABASE") || second.isWord("VERIFYONLY"))) || first.isWord("USE");
  if (!known) return false;
  drainCursors();

  Command cmd;
  Lexer all(text, pos);
  Token t = all.next();
  for (; t.kind != Token::End && !t.isSymbol(';'); t = all.next()) cmd.tokens.append(t);
  pos = t.kind == Token::End ? text.size() : t.end;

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
    bool ifExists = false;
    if (cmd.accept("IF")) {
      cmd.expect("EXISTS");
      ifExists = true;
    }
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
  sqlite3* h = nullptr;
  const int rc =
      sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    char* err = nullptr;
    if (sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, &err) != SQLITE_OK) {
      const QString msg = QString::fromUtf8(err ? err : "");
      sqlite3_free(err);
      sqlite3_close_v2(h);
      QFile::remove(path);
      throw Error(QStringLiteral("CREATE DATABASE failed: %1").arg(msg));
    }
  }
  const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
  sqlite3_close_v2(h);
  if (rc != SQLITE_OK) throw Error(QStringLiteral("CREATE DATABASE failed: %1").arg(msg));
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
  // A copy of the master catalog holds the password hashes.
  if (isMaster(name)) requireAdministrator();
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
  sqlite3* h = handle_;
  bool own = false;
  if (compareCi(name, database_) != 0 || isMaster(name)) {
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      const QString msg = QString::fromUtf8(sqlite3_errmsg(h));
      sqlite3_close_v2(h);
      throw Error(QStringLiteral("Cannot read database '%1': %2").arg(name, msg));
    }
    sqlite3_busy_timeout(h, lockTimeoutMs_);
    own = true;
  }
  // VACUUM INTO attaches the new file itself, which the connection's guard
  // against ATTACH would refuse; the statement here is the engine's own.
  if (!own) sqlite3_set_authorizer(h, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(h, "VACUUM INTO ?1", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    const QByteArray p = QFile::encodeName(part);
    sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(st);
  }
  const QString msg = QString::fromUtf8(sqlite3_errmsg(h));
  sqlite3_finalize(st);
  if (own)
    sqlite3_close_v2(h);
  else
    sqlite3_set_authorizer(h, databaseAuthorizer, nullptr);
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
