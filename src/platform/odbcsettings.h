#pragma once
// The ODBC driver that the settings file names for connections to a SQL
// Server: keys Driver and Options of its section (settingsfile.h), the
// latter further keys for the driver, as written. The client and quorixdb read it and put both into the
// connection strings they open; the data layer never reads settings.

#include <QString>

namespace platform {

struct OdbcSettings {
  QString driver;   // empty: the newest SQL Server driver installed serves
  QString options;  // empty: none
};

// Both values trimmed, from the settings file for reading.
OdbcSettings readOdbcSettings();

}  // namespace platform
