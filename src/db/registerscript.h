#pragma once
// The databases of a register, made from the creation script of the
// server's dialect: the demo register with its sample departments,
// categories, people, sign-ins and records, or an empty register with the
// same schema, roles and rights and the account that makes it as its
// administrator, nothing else.
//
// The script is written for the demo database QuorixDemo. Its sample data
// stands between lines that read "-- sample: begin" and "-- sample: end"
// (whole lines, blanks around them ignored); an empty register is the
// script without those lines and everything between them.

#include <QString>

#include "db/error.h"

namespace db {

class Connection;

// The database of the demo register and the name an empty register takes
// when none is given.
inline constexpr QLatin1String kDemoDatabase{"QuorixDemo"};
inline constexpr QLatin1String kEmptyRegisterDatabase{"QuorixRegister"};

enum class RegisterContent { Demo, Empty };

// "demo" or "empty" (any letter case) as a content; false for anything else.
bool parseRegisterContent(const QString& text, RegisterContent& content);

// Throws db::Error unless `name` can name a register's database anywhere:
// 1 to 100 characters and at most 120 bytes in UTF-8, no control
// characters, no blanks at either end, no leading '.', none of
// / \ : * ? " < > | (the embedded engine keeps it as a file name).
void checkRegisterName(const QString& name);
// checkRegisterName, and the rule of the connection's server: on Babelfish,
// which makes PostgreSQL names of it, a plain identifier (a letter or _,
// then letters, digits and _, ASCII only, at most 59 characters). Throws
// db::Error.
void checkRegisterNameOn(Connection& connection, const QString& name);

// The creation script of database `database` from the demo script: every
// QuorixDemo that stands as a name becomes the name quoted as one
// (quoteName); for RegisterContent::Empty the sample sections are left out.
// Throws db::Error for a name checkRegisterName refuses and for sample
// markers that do not pair up (naming the line).
QString registerScript(const QString& demoScript, const QString& database, RegisterContent content);

// Whether `database` is there: the connection (in master) can make it its
// current database. The connection is back in master afterwards. Throws
// db::Error when the server cannot tell (anything but a missing database).
bool databaseExists(Connection& connection, const QString& database);

// Runs `script` (registerScript's) on a connection in master, batch by
// batch, once checkRegisterNameOn allows the name. The first batch that fails ends it with its ScriptError; the
// database that the earlier batches began is dropped again, so that the
// next attempt starts afresh (when the first batch fails, nothing of this
// run is there to drop: a database of that name that appeared meanwhile is
// someone else's). When the drop fails too, its words follow the batch's in
// the error's message.
void createRegister(Connection& connection, const QString& script, const QString& database);

}  // namespace db
