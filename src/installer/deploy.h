#pragma once
// The demo database on the server the installer found: the creation script
// run batch by batch in the context of master, signed in as the account that
// runs the installer.

#include <QString>

#include "db/result.h"

namespace installer {

// The database the script makes.
inline constexpr QLatin1String kDemoDatabase{"QuorixDemo"};

// What became of the database.
enum class DeployResult {
  Created,  // the script ran to its end
  Skipped,  // QuorixDemo was there already and was left as it was
};

// The connection string that signs in to master of the data source with the
// account running the installer: on SQL Server Windows authentication, on
// the embedded engine ("(embedded)") the operating-system account, which is
// the engine's administrator as the owner of the data folder.
QString deployConnectionString(const QString& dataSource);

// The dialect of the server a data source names, known before connecting:
// "(embedded)" is the embedded engine, any other name a SQL Server.
db::Dialect dataSourceDialect(const QString& dataSource);

// Creates QuorixDemo on the data source by the script of its dialect
// (scriptPath(target, dialect)). A QuorixDemo that exists already is kept
// with its data and the script is not run (Skipped). Each batch runs as one
// command; the first batch that fails ends the script, the batches before it
// stay done, and a QuorixDemo that this call created is dropped again, so
// that the next installation starts afresh.
//
// Throws InstallError: with the text of MissingScript in the language of
// `languageCode` when the script is not found (before any connection); with
// the engine's words when the connection fails; with the batch's number, its
// first line and the engine's words when a batch fails.
DeployResult DeployDatabase(const QString& dataSource, const QString& target, const QString& languageCode);

}  // namespace installer
