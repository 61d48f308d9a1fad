#pragma once

// The installer's view of a local database server: which data source the
// client is to use, and how a server is set up silently where none is found.

#include <QDir>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace installer {

// The instance the installer sets up, and the one it prefers when several are
// installed.
inline constexpr QLatin1String kSqlExpressInstance{"SQLEXPRESS"};
// The default instance, reached as "." rather than by its name.
inline constexpr QLatin1String kDefaultInstance{"MSSQLSERVER"};
// The services of those two instances; a service is there even when stopped.
inline constexpr QLatin1String kSqlExpressService{"MSSQL$SQLEXPRESS"};
inline constexpr QLatin1String kDefaultInstanceService{"MSSQLSERVER"};
// The program's own engine, which the data layer opens for this data source.
inline constexpr QLatin1String kEmbeddedDataSource{"(embedded)"};

// Where the Windows installer downloads the silent server setup from, and the
// name the downloaded file is given.
inline constexpr char kSqlSetupUrl[] = "https://go.microsoft.com/fwlink/?linkid=2216019";
inline constexpr char kSqlSetupFileName[] = "SQLEXPR_x64_ENU.exe";

// Whether the data source names the embedded engine (kEmbeddedDataSource,
// ignoring letter case and outer blanks) rather than a SQL Server, as the
// data layer decides it (db::dataSourceDialect).
bool isEmbeddedDataSource(const QString& dataSource);

// The data source of a local instance: "." for the default instance (its name
// compared ignoring case), ".\<name>" for a named one.
QString sqlDataSource(const QString& instanceName);

// The choice among the instance names the registry lists, in its order: the
// SQLEXPRESS instance wherever it stands, otherwise the first name only.
// Clears dataSource first; false when the list is empty.
bool findSqlInstance(const QStringList& instanceNames, QString& dataSource);

// What the detection asks of the machine. Each platform answers the questions
// it knows and says no to the others.
struct SqlProbes {
  virtual ~SqlProbes() = default;
  // The value names of the registry key that lists the installed instances,
  // in enumeration order; nullopt when the key is missing or unreadable.
  virtual std::optional<QStringList> registryInstanceNames() = 0;
  // Whether a service of that name is installed, running or not.
  virtual bool serviceExists(const QString& name) = 0;
  // Whether the server for Linux is installed (its systemd unit is there).
  virtual bool linuxServerInstalled() = 0;
  // Whether the program's embedded engine serves when no server is found;
  // where it does not, the installer sets a server up instead.
  virtual bool embeddedEngineFallback() = 0;
};

// The data source of a local server, asked in this order: the registry's
// instance list, the SQLEXPRESS service, the default instance's service, the
// server for Linux ("."), and last the embedded engine where the probes allow
// it. Clears dataSource first; false when nothing is found.
bool DetectSqlServer(SqlProbes& probes, QString& dataSource);

// The probes of a Linux machine: the server's systemd unit file
// mssql-server.service under <root>/usr/lib/systemd/system,
// <root>/lib/systemd/system or <root>/etc/systemd/system; the embedded engine
// otherwise. The registry and services are not asked.
class LinuxSqlProbes : public SqlProbes {
 public:
  explicit LinuxSqlProbes(QString root = QStringLiteral("/"));
  std::optional<QStringList> registryInstanceNames() override;
  bool serviceExists(const QString& name) override;
  bool linuxServerInstalled() override;
  bool embeddedEngineFallback() override;

 private:
  QString root_;
};

// The probes of the machine the installer runs on: the registry and the
// service manager on Windows, the systemd unit elsewhere.
std::unique_ptr<SqlProbes> systemProbes();

// Writes the configuration file of the silent SQLEXPRESS setup into folder
// (the user's temporary folder unless told) under a new unique name, readable
// and writable by its owner only, and returns its path. The file holds the
// options of the setup and the sa password, generated anew for each call and
// kept nowhere else, so that no password is part of a command line.
// installingAccount ("DOMAIN\user") is made a sysadmin beside the local
// administrators, so that the database is later deployed under Windows
// authentication without elevation. Throws std::runtime_error when the
// account name cannot be written into the file or the file cannot be written.
QString writeSqlSetupConfig(const QString& installingAccount, const QString& folder = QDir::tempPath());

// The command line of the silent setup reading its options from configFile,
// one argument per item, quoted as the setup reads them; no password.
QStringList sqlSetupArguments(const QString& configFile);

// Deletes the setup's configuration file when it goes out of scope, whether
// the setup ended or was never started.
class SqlSetupConfigGuard {
 public:
  explicit SqlSetupConfigGuard(QString path);
  ~SqlSetupConfigGuard();
  SqlSetupConfigGuard(const SqlSetupConfigGuard&) = delete;
  SqlSetupConfigGuard& operator=(const SqlSetupConfigGuard&) = delete;

 private:
  QString path_;
};

// The path the setup program is downloaded to and run from: the folder of
// the environment variable TEMP (the system's temporary folder when it is
// not set) and kSqlSetupFileName.
QString sqlSetupPath();

// Downloads the server setup to setupPath (sqlSetupPath()) and checks that
// Microsoft signed it; false, with nothing left at the path, when the
// download or the check fails. Only Windows sets a server up: elsewhere
// always false.
bool DownloadSqlExpress(const QString& setupPath);

// Runs the setup at setupPath silently and elevated, making the SQLEXPRESS
// instance with the account running the installer among its administrators,
// and waits for it. True when the instance's service is there afterwards.
// Always false where no server is set up (other than Windows).
bool InstallSqlExpress(const QString& setupPath);

}  // namespace installer
