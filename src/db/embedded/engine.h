#pragma once
// The embedded engine: SQLite with the server's functions, logins, database
// roles and server commands (see sql/embedded/README.md).

#include <QString>

#include "db/backend.h"
#include "db/embedded/authorizer.h"
#include "db/embedded/clientlock.h"
#include "db/embedded/functions.h"
#include "db/embedded/logins.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db::embedded {

class StatementCursor;
struct Command;

class Engine : public Backend {
 public:
  explicit Engine(const ConnectionString& cs);
  ~Engine() override;

  Dialect dialect() const override { return Dialect::Embedded; }
  QString login() const override { return session_.login; }
  QString database() const override { return database_; }
  QString databaseFile() const override { return databasePath(database_); }
  Outcome run(const QString& sql, const Params& params, const ResultSink& onResult = {}) override;
  QVariant insert(const QString& sql, const Params& params) override;
  // A single SELECT reads its rows as they are asked for; any other text
  // runs at once.
  std::unique_ptr<Cursor> openCursor(const QString& sql, const Params& params) override;
  void beginTransaction() override;

  // The file of database `name` in the data folder.
  QString databasePath(const QString& name) const;
  bool isAdministrator() const { return administrator_; }

 private:
  void useDatabase(const QString& name);
  void closeHandle();
  // Runs text that sql::adaptForEmbedded has read already.
  void runText(const QString& text, const Params& params, Outcome& out, const ResultSink& onResult);
  [[noreturn]] void fail(int rc) const;
  sqlite3_stmt* prepare(const QString& text, qsizetype& pos);
  void bind(sqlite3_stmt* st, const Params& params);
  void step(sqlite3_stmt* st, Outcome& out, const ResultSink& onResult);
  void recomputeDaysLeft();
  void ensureListIndex();
  // Open cursors read all their remaining rows before a statement that
  // writes or a server command runs; closing the handle ends them.
  friend class StatementCursor;
  void drainCursors();
  void detachCursors();
  int daysLeftMark();

  // A result set for the outcome of run() and for its sink.
  static void deliver(Result result, Outcome& out, const ResultSink& onResult);

  // The server commands (servercommands.cpp). runServerCommand carries out
  // the command at `pos` and moves past it when it is one of them, and
  // answers whether it was; a command's result set goes to `out` and
  // `onResult`.
  bool runServerCommand(const QString& text, qsizetype& pos, const Params& params, Outcome& out,
                        const ResultSink& onResult);
  void requireAdministrator() const;
  void createDatabase(const QString& name);
  void dropDatabase(const QString& name, bool ifExists);
  // The file of a backup device as the command gives it: a relative path
  // lies in the data folder.
  QString devicePath(const QString& pathText) const;
  void backupDatabase(const QString& name, const QString& path, bool overwrite);

  // Roles, users and permissions (security.cpp). ensureCatalog gives the
  // database on `h` its catalog where it has none: at the first opening of a
  // database made before the catalog existed. refreshRights reads again
  // what this connection's login may do when another connection changed the
  // database since it last read it; prepare() calls it before every
  // statement.
  void ensureCatalog(sqlite3* h, const QString& name);
  void refreshRights();
  void runSecurityCommand(Command& cmd);
  // IF condition statement [ELSE statement], at `pos`.
  void runIf(const QString& text, qsizetype& pos, const Params& params, Outcome& out, const ResultSink& onResult);

  // Restores (restore.cpp). restoreDatabase answers the file it kept of the
  // database it replaced, or an empty text when there was none.
  QString verifyBackupDevice(const QString& pathText) const;
  QString restoreDatabase(const QString& name, const QString& pathText, bool replace);

  QString dataDir_;
  QString database_;
  Session session_;
  Logins logins_;
  bool administrator_ = false;
  // How long the connection waits for another client's lock: a write lock
  // of SQLite's, or a restore's hold on a database being opened.
  int lockTimeoutMs_;
  sqlite3* handle_ = nullptr;
  QList<StatementCursor*> cursors_;
  // Held as long as handle_ is open on a database other than master.
  ClientLock clientLock_;
  // What the login may do in the database: the authorizer's user data.
  Access access_;
  // PRAGMA data_version, kept prepared: it tells whether another connection
  // changed the database (its catalog among the rest) since the last look.
  sqlite3_stmt* dataVersion_ = nullptr;
};

}  // namespace db::embedded
