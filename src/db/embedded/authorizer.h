#pragma once
// What a connection to a database may do, decided statement by statement
// while SQLite prepares it (its authorizer), and the words of a refusal.
//
// Every connection: no ATTACH or DETACH (no statement reaches another file
// past the engine's checks), and the catalog's tables (catalog.h) are read,
// never written, by ordinary SQL. The engine's administrator may do
// everything else. Any other login needs the permission of its user or one
// of the user's roles: SELECT to read a table or view, INSERT, UPDATE and
// DELETE to write one. Schema changes and pragmas that change something are
// the administrator's. What a trigger does is not checked (its table's
// owner made it, as a server's ownership chain has it); what a view reads
// is allowed by SELECT on the view; the reads that check a foreign key of a
// table the statement may write need no SELECT (the referenced key, or the
// column of another table that refers to the written one). The engine's own
// statements run unchecked, inside an InternalScope.

#include <QByteArray>
#include <QSet>
#include <QString>

#include "db/embedded/catalog.h"

namespace db::embedded {

// The first refusal while one statement was prepared.
struct Denial {
  int action = 0;           // SQLite's action code; 0: none
  QByteArray object;        // the table, view, index, trigger or pragma
  unsigned permission = 0;  // the missing permission on a table or view
  bool catalog = false;     // a write to the catalog
};

// The authorizer's view of one connection.
struct Access {
  bool administrator = false;
  int internal = 0;  // > 0 while the engine runs statements of its own
  QString database;
  Rights rights;
  // PRAGMA data_version when `rights` were read; -1: not read yet.
  qint64 dataVersion = -1;
  // Of the statement being prepared: its first refusal, and the tables it
  // may write (by objectKey).
  Denial denial;
  QSet<QString> writing;
};

class InternalScope {
 public:
  explicit InternalScope(Access& access) : access_(access) { ++access_.internal; }
  ~InternalScope() { --access_.internal; }
  InternalScope(const InternalScope&) = delete;
  InternalScope& operator=(const InternalScope&) = delete;

 private:
  Access& access_;
};

// The authorizer of a database connection; its user data is the Access.
int databaseAuthorizer(void* access, int action, const char* a, const char* b, const char* database, const char* inner);

// What a statement that the authorizer refused fails with, worded as the
// server words it where it has such a refusal.
QString deniedMessage(const Access& access);

}  // namespace db::embedded
