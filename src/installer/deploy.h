#pragma once
// The demo database on the server the installer found: the creation script
// run batch by batch in the context of master, signed in as the account that
// runs the installer.

#include <QString>
#include <optional>

#include "db/registerscript.h"
#include "db/result.h"

namespace installer {

// The database the script makes.
using db::kDemoDatabase;
using db::kEmptyRegisterDatabase;

// What became of the database.
enum class DeployResult {
  Created,  // the script ran to its end
  Skipped,  // QuorixDemo was there already and was left as it was
};

// A SQL login of the server, for a server that does not take the account
// running the installer (a SQL Server for Linux, Babelfish).
struct SqlLogin {
  QString name;
  QString password;
};

// How to deploy: the login to sign in with (none: the account running the
// installer), the name of the database the script makes (the tests give
// each run a name of its own), and whether it is the demo or an empty
// register (db/registerscript.h).
struct DeployOptions {
  std::optional<SqlLogin> login;
  QString database = kDemoDatabase;
  db::RegisterContent content = db::RegisterContent::Demo;
};

// The connection string that signs in to master of the data source: with the
// SQL login when one is given; otherwise with the account running the
// installer, on SQL Server by Windows authentication, on the embedded engine
// ("(embedded)") the operating-system account, which is the engine's
// administrator as the owner of the data folder.
QString deployConnectionString(const QString& dataSource, const std::optional<SqlLogin>& login = std::nullopt);

// How the connection string of the login signs in, for the message of a
// failed sign-in, in the language of `languageCode`: the text of AuthWindows
// without a login, of AuthSqlLogin with its name otherwise.
QString authenticationShown(const std::optional<SqlLogin>& login, const QString& languageCode);

// Creates the register's database on the data source by the script of its
// dialect (scriptPath(target, db::dataSourceDialect(dataSource))), as the
// demo or empty (db::registerScript). A database of that name that exists
// already is kept with its data and the script is not run (Skipped). Each
// batch runs as one command; the first batch that fails ends the script, and
// the database this call began is dropped again (db::createRegister), so
// that the next installation starts afresh.
//
// Throws InstallError: with the text of MissingScript in the language of
// `languageCode` when the script is not found (before any connection); with
// ConnectFail (the server, authenticationShown() and the engine's words; on
// the embedded engine ConnectEmbeddedFail) when the connection fails; with
// the batch's number, its first line and the engine's words when a batch
// fails. No message holds the password.
DeployResult DeployDatabase(const QString& dataSource, const QString& target, const QString& languageCode,
                            const DeployOptions& options = {});

}  // namespace installer
