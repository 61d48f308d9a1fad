#pragma once
// From the client's connection string to what an ODBC driver needs: which
// driver serves a SQL Server, how a server name such as ".\SQLEXPRESS" or
// "server,1433" is written for it, and how each sign-in mode maps onto the
// driver's keys. Plain functions, no ODBC calls.

#include <QList>
#include <QString>

#include "db/connectionstring.h"

namespace db::odbc {

// The kinds of driver whose keys differ.
enum class DriverKind {
  SqlServer,  // the vendor's drivers ("ODBC Driver 18 for SQL Server", "SQL Server"...)
  FreeTds,    // FreeTDS (libtdsodbc)
  SQLite,     // the SQLite ODBC driver; its data source is a database file
};

// An installed driver: its name and the library its registration names.
struct InstalledDriver {
  QString name;
  QString library;
};

DriverKind driverKind(const QString& name, const QString& library = {});

// The SQL Server driver to use when none is configured: the vendor's newest
// ("ODBC Driver N for SQL Server" with the highest N, then its native clients,
// then "SQL Server"), else FreeTDS. Empty when none is installed.
QString chooseDriver(const QList<InstalledDriver>& installed);

// A SQL Server name split into its parts: "host", "host\instance",
// "host,port", with "." and "(local)" meaning this computer and an optional
// "tcp:" in front. Throws db::Error for a port that is not a number from 1
// to 65535.
struct ServerAddress {
  QString host;      // "localhost" for this computer
  QString instance;  // empty for the default instance
  int port = 0;      // 0 when not given
};
ServerAddress parseServerName(const QString& name);

// A value for an ODBC connection string: in braces, with "}" doubled, when
// it holds ";", braces, "=" or outer blanks.
QString odbcQuote(const QString& value);
// The same for FreeTDS, which ends a value in braces at the first "};" and
// takes "}}" as two braces: in braces as they stand. A value holding "};"
// cannot be given to it at all: db::Error says so, naming `key` only.
QString freeTdsQuote(const QString& key, const QString& value);

// The keys of the client's connection string that choose the driver:
// Driver names it (without it the backend takes chooseDriver() of the
// installed ones), and Driver Options holds further keys for the driver,
// appended to the driver's connection string as written.
inline const QString kDriverKey = QStringLiteral("Driver");
inline const QString kDriverOptionsKey = QStringLiteral("Driver Options");

// Puts the driver and its options into a connection string; an empty one
// leaves its key as it is.
void setDriver(ConnectionString& cs, const QString& driver, const QString& options);

// What the connection needs besides the client's connection string.
struct DriverChoice {
  QString driver;  // the driver's name as installed
  DriverKind kind = DriverKind::SqlServer;
  QString appName;  // reported to the server (APP_NAME())
  QString options;  // further driver keys, appended as given
};

// The ODBC connection string (DSN-less) for an OLE DB style one with Data
// Source, Initial Catalog, User ID and Password or Integrated Security.
QString driverConnectionString(const ConnectionString& cs, const DriverChoice& choice);

}  // namespace db::odbc
