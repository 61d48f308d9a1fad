#include "admin/accounts.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/sqldialect.h"

namespace admin {
namespace {

using db::Dialect;

// The database roles of the register, and whether a register role needs
// each.
struct DatabaseRole {
  const char* name;
  bool (*needed)(rights::Role);
};
const DatabaseRole kDatabaseRoles[] = {
    {"QuorixReaders", [](rights::Role) { return true; }},
    {"QuorixEditors", rights::mayChangeRecords},
    {"QuorixAdmins", rights::mayAdminister},
};

// The exact comparison of a login with :old: a change of letter case is a
// change.
QString exactOld(Dialect dialect) { return QStringLiteral("login = :old") + db::sqlDialect(dialect).exactCollation(); }

QString table(Dialect dialect) { return db::sqlDialect(dialect).table(QStringLiteral("licworkersContacts")); }

void executeAll(db::Connection& connection, const QStringList& sql) {
  for (const QString& s : sql) connection.execute(s);
}

void requireRow(qint64 rowsChanged) {
  if (rowsChanged < 1) throw db::ConflictError();
}

// A password is statement text; a null character would end that text early
// at the ODBC driver, leaving the rest of the password outside the literal.
void checkPassword(const QString& password) {
  if (password.contains(QChar(0))) throw db::Error(QStringLiteral("A password cannot contain a null character."));
}

}  // namespace

bool sameLogin(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

namespace statements {

QString personWithLogin() {
  return QStringLiteral("select workerID from licworkersContacts where UPPER(login) = UPPER(:login) order by workerID");
}

QString setLogin(Dialect dialect, bool hadLogin) {
  return QStringLiteral("update %1 set login = :login where workerID = :id and %2")
      .arg(table(dialect), hadLogin ? exactOld(dialect) : QStringLiteral("login is null"));
}

QString clearLogin(Dialect dialect) {
  return QStringLiteral("update %1 set login = NULL where workerID = :id and %2")
      .arg(table(dialect), exactOld(dialect));
}

QString holdsLogin(Dialect dialect) {
  return QStringLiteral("select count(*) from %1%2 where workerID = :id and %3")
      .arg(table(dialect), db::sqlDialect(dialect).lockedRead(), exactOld(dialect));
}

QStringList databaseRoles(Dialect dialect, const QString& name, rights::Role role) {
  QStringList sql;
  for (const DatabaseRole& r : kDatabaseRoles)
    sql << db::sqlDialect(dialect).roleMembership(QString::fromLatin1(r.name), name, r.needed(role));
  return sql;
}

QStringList dropLogin(Dialect dialect, const QString& name) {
  const db::SqlDialect& d = db::sqlDialect(dialect);
  return {d.dropUser(name), d.dropLogin(name)};
}

}  // namespace statements

int personWithLogin(db::Connection& connection, const QString& login) {
  const db::Result r = connection.query(statements::personWithLogin(), {{QStringLiteral("login"), login}});
  return r.rows.isEmpty() ? 0 : r.rows[0][0].toInt();
}

void syncDatabaseRoles(db::Connection& connection, const QString& login, rights::Role role) {
  const QStringList sql = statements::databaseRoles(connection.dialect(), login, role);
  if (connection.inTransaction()) {
    executeAll(connection, sql);
    return;
  }
  db::Transaction tx(connection);
  executeAll(connection, sql);
  tx.commit();
}

// The embedded engine carries out its login commands at once, outside the
// transaction of the database: a rollback does not undo them (its users and
// role memberships live in the database and go with the transaction). So
// the steps come in an order that a failure can undo: first the person's row
// (in the transaction), then the new login (which is dropped again when a
// later step fails), then the database user and its roles, and last the
// commands that cannot be undone (a new password, the previous login
// dropped), right before the commit. On SQL Server the transaction holds the
// login commands as well.
void setSignIn(db::Connection& connection, int workerId, const QString& currentLogin, const QString& name,
               const QString& password, rights::Role role) {
  checkPassword(password);
  const Dialect dialect = connection.dialect();
  const db::SqlDialect& sql = db::sqlDialect(dialect);
  const db::Params person{{QStringLiteral("id"), workerId}, {QStringLiteral("old"), currentLogin}};

  if (!currentLogin.isEmpty() && sameLogin(currentLogin, name)) {
    db::Transaction tx(connection);
    if (connection.query(statements::holdsLogin(dialect), person).rows.value(0).value(0).toInt() < 1)
      throw db::ConflictError();
    connection.execute(sql.databaseUser(currentLogin));
    syncDatabaseRoles(connection, currentLogin, role);
    connection.executeWithSecret(sql.alterPassword(currentLogin, password), password);
    tx.commit();
    return;
  }

  bool created = false;
  try {
    db::Transaction tx(connection);
    db::Params update = person;
    update.insert(QStringLiteral("login"), name);
    requireRow(connection.execute(statements::setLogin(dialect, !currentLogin.isEmpty()), update));
    connection.executeWithSecret(sql.createLogin(name, password, connection.database()), password);
    created = true;
    connection.execute(sql.databaseUser(name));
    syncDatabaseRoles(connection, name, role);
    if (!currentLogin.isEmpty()) executeAll(connection, statements::dropLogin(dialect, currentLogin));
    tx.commit();
  } catch (...) {
    // The transaction is rolled back by now; the login it created may not be.
    if (created) {
      try {
        connection.execute(sql.dropLogin(name));
      } catch (...) {
        // The error that ended the change is the one to report.
      }
    }
    throw;
  }
}

void removeSignIn(db::Connection& connection, int workerId, const QString& currentLogin) {
  if (currentLogin.isEmpty()) return;
  const Dialect dialect = connection.dialect();
  db::Transaction tx(connection);
  requireRow(connection.execute(statements::clearLogin(dialect),
                                {{QStringLiteral("id"), workerId}, {QStringLiteral("old"), currentLogin}}));
  // The drop comes last: on the embedded engine it cannot be undone.
  executeAll(connection, statements::dropLogin(dialect, currentLogin));
  tx.commit();
}

}  // namespace admin
