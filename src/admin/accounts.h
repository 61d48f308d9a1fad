#pragma once
// Sign-in accounts of the register's persons: the server login of a person,
// its password, its database user and the database roles that its register
// role needs, kept in step with the person's login column.
//
// A login name and a password cannot be parameters of the login commands:
// the statements of db::SqlDialect quote them; every other value (the
// person's number, login values compared or stored) is a bound parameter. A
// password never appears in an error these functions throw.

#include <QString>
#include <QStringList>

#include "db/result.h"
#include "rights/rights.h"

namespace db {
class Connection;
}

namespace admin {

// Whether two login names are the same login: the servers compare them
// without letter case.
bool sameLogin(const QString& a, const QString& b);

// The workerID of the person whose login is `login`, compared as the server
// compares logins (without letter case); 0 when no person has it.
int personWithLogin(db::Connection& connection, const QString& login);

// Gives person `workerId`, who holds `currentLogin` (empty: none), the
// sign-in `name` with `password`. The same name, in any letter case, only
// changes the password. Another name becomes the person's login, is created
// as a new server login (an existing login of that name is never taken
// over: the server refuses it), and the previous login is dropped. The
// database user and the memberships of the database roles follow `role`.
// All of it happens or none of it: throws db::ConflictError when the person
// no longer holds `currentLogin`, else the engine's error.
void setSignIn(db::Connection& connection, int workerId, const QString& currentLogin, const QString& name,
               const QString& password, rights::Role role);

// Takes the sign-in away from person `workerId`, who holds `currentLogin`:
// clears the person's login and drops its database user and the server
// login. Nothing to do when `currentLogin` is empty. All or
// nothing, as setSignIn.
void removeSignIn(db::Connection& connection, int workerId, const QString& currentLogin);

// Brings the database role memberships of `login` in line with register
// role `role`. Runs in the connection's open transaction, if any, else in
// one of its own.
void syncDatabaseRoles(db::Connection& connection, const QString& login, rights::Role role);

// The statement texts of the functions above that touch the register, one
// dialect at a time (the login commands are db::SqlDialect's). The :id,
// :login and :old parameters are the person's workerID, the login to store
// and the login the person must still hold.
namespace statements {

// The workerID of the person with login :login, without letter case.
QString personWithLogin();
// Stores :login as the person's login provided the person still holds :old
// (compared exactly, letter case included), or has no login when `hadLogin`
// is false. Changes no row when the person no longer does.
QString setLogin(db::Dialect dialect, bool hadLogin);
// Clears the person's login provided the person still holds :old exactly.
QString clearLogin(db::Dialect dialect);
// Counts (0 or 1) whether the person still holds :old exactly; on SQL
// Server the row stays locked until the transaction ends.
QString holdsLogin(db::Dialect dialect);
// One statement per database role of the register: adds the user to the
// roles `role` needs and takes it out of the others, each only when the
// database has that role.
QStringList databaseRoles(db::Dialect dialect, const QString& name, rights::Role role);
// Drops the login's database user, then the login; nothing when they do
// not exist.
QStringList dropLogin(db::Dialect dialect, const QString& name);

}  // namespace statements

}  // namespace admin
