#pragma once
// The catalog of a database's roles, users and permissions. It lives in the
// database file itself, in three tables of the engine's own, so that a
// backup and a restore carry it:
//
//   sys_database_principals    principal_id, name, type ('R' a role, 'S' the
//                              user of a SQL login), login_name (a user's
//                              login), create_date, modify_date
//   sys_database_role_members  role_principal_id, member_principal_id
//   sys_database_permissions   grantee_principal_id, permission_name
//                              (SELECT, INSERT, UPDATE, DELETE, ALTER or
//                              BACKUP DATABASE), object_name (NULL for the
//                              database)
//
// Every connection may read them; none may write them with ordinary SQL.
// They change through the server commands (security.cpp) and, for a
// register made before the catalog existed, at its first opening.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

struct sqlite3;

namespace db::embedded {

struct Session;

// Whether a table name is one of the catalog's, in any letter case.
bool isCatalogTable(const char* name);

// The permissions on an object, as bits.
enum Permission : unsigned { kSelect = 1, kInsert = 2, kUpdate = 4, kDelete = 8, kAlter = 16 };
// The bit of a permission's name (SELECT...), 0 for another word.
unsigned permissionOf(const QString& name);
QString permissionName(unsigned permission);
// The names of permissions as the catalog stores them: BACKUP DATABASE
// when `backupDatabase`, then those of the bits of `permissions`.
QStringList permissionNames(unsigned permissions, bool backupDatabase);

// Object names compared as the server compares them: without letter case.
QString objectKey(const QString& name);

// What one login may do in one database, as its user, the user's roles and
// their permissions give it.
struct Rights {
  QHash<QString, unsigned> objects;  // by objectKey
  bool backupDatabase = false;
  // The database's views (by objectKey): what a view reads is checked
  // against the view, what a trigger does is not checked.
  QSet<QString> views;
  // For each table (by objectKey), the columns that checking its foreign
  // keys reads when it is written (foreignKeyColumn): the keys its own
  // foreign keys refer to, and the columns of other tables that refer to it.
  QHash<QString, QSet<QString>> foreignKeyReads;
};

// A column of a table, as foreignKeyReads holds it.
QString foreignKeyColumn(const QString& table, const QString& column);

// A statement of the engine's own, with values bound in order to ?1, ?2...;
// answers its rows. Throws db::Error with SQLite's message.
QList<QVariantList> catalogQuery(sqlite3* handle, const char* sql, const QVariantList& values = {});

bool hasCatalog(sqlite3* handle);
// The catalog's tables, empty, where they are missing.
void createCatalog(sqlite3* handle);
// For a register made before the catalog: its three roles with the demo
// script's permissions (on the tables it has) and a user for every person
// with a login, in the roles that the person's register role needs.
void addRegisterRoles(sqlite3* handle);

Rights loadRights(sqlite3* handle, const QString& login);

// DATABASE_PRINCIPAL_ID([name]) and IS_ROLEMEMBER(role[, member]), read from
// the catalog; NULL where it has no answer.
void registerCatalogFunctions(sqlite3* handle, const Session* session);

// A row of sys_database_principals.
struct Principal {
  qint64 id = 0;
  QString name;
  bool role = false;
  QString login;
};
std::optional<Principal> findPrincipal(sqlite3* handle, const QString& name);
// The user of a login in this database, if it has one.
std::optional<Principal> userOfLogin(sqlite3* handle, const QString& login);

}  // namespace db::embedded
