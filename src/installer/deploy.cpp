#include "installer/deploy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "db/backend.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/error.h"
#include "db/script.h"
#include "db/sqldialect.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/sqlserver.h"

namespace installer {
namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString readScript(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw InstallError(QStringLiteral("Cannot read the database script '%1': %2").arg(shown(path), file.errorString()));
  return db::decodeScript(file.readAll());
}

// Whether QuorixDemo is there: the connection can make it its current
// database. The connection is back in master afterwards.
bool demoExists(db::Connection& connection, const QString& dataSource, const QString& database) {
  try {
    connection.execute(QStringLiteral("USE [%1]").arg(database));
    connection.execute(QStringLiteral("USE master"));
    return true;
  } catch (const db::Error& e) {
    if (e.kind() == db::Error::Kind::DatabaseMissing) return false;
    throw InstallError(QStringLiteral("Cannot tell whether the database %1 exists on '%2': %3")
                           .arg(database, dataSource, e.message()));
  }
}

// Drops QuorixDemo, which the failed script made, from master. A batch that
// failed may have left its transaction open, in which no database can be
// dropped.
void dropDemo(db::Connection& connection, const QString& database) {
  if (const QString abandon = db::sqlDialect(connection.dialect()).abandonTransaction(); !abandon.isEmpty())
    connection.execute(abandon);
  connection.execute(QStringLiteral("USE master"));
  connection.execute(QStringLiteral("DROP DATABASE IF EXISTS [%1]").arg(database));
}

// The script names its database QuorixDemo; another name replaces it
// everywhere it stands as a name.
QString scriptForDatabase(QString script, const QString& database) {
  if (database == kDemoDatabase) return script;
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,99}$"));
  if (!plain.match(database).hasMatch())
    throw InstallError(QStringLiteral("'%1' is not a database name the installer makes").arg(database));
  static const QRegularExpression demo(QStringLiteral("\\bQuorixDemo\\b"));
  return script.replace(demo, database);
}

}  // namespace

QString deployConnectionString(const QString& dataSource, const std::optional<SqlLogin>& login) {
  db::ConnectionString cs;
  cs.set(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB"));
  cs.set(QStringLiteral("Data Source"), dataSource);
  cs.set(QStringLiteral("Initial Catalog"), QStringLiteral("master"));
  // What the server lists as the program connected, whatever the program's
  // name shown to the user.
  cs.set(QStringLiteral("Application Name"), QStringLiteral("QuorixInstaller"));
  if (login) {
    cs.set(QStringLiteral("User ID"), login->name);
    cs.set(QStringLiteral("Password"), login->password);
  } else {
    cs.set(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
  }
  return cs.toString();
}

QString authenticationShown(const std::optional<SqlLogin>& login, const QString& languageCode) {
  return login ? messageText(QStringLiteral("AuthSqlLogin"), languageCode).arg(login->name)
               : messageText(QStringLiteral("AuthWindows"), languageCode);
}

DeployResult DeployDatabase(const QString& dataSource, const QString& target, const QString& languageCode,
                            const DeployOptions& options) {
  // The script is looked for and read before the server is asked anything.
  const QString path = scriptPath(absoluteTarget(target), db::dataSourceDialect(dataSource));
  if (!QFileInfo(path).isFile()) throw InstallError(messageText(QStringLiteral("MissingScript"), languageCode));
  const QString script = scriptForDatabase(readScript(path), options.database);

  db::Connection connection;
  try {
    connection.open(deployConnectionString(dataSource, options.login));
  } catch (const db::Error& e) {
    // One arg() call for all the values: none of them is read for markers.
    if (isEmbeddedDataSource(dataSource))
      throw InstallError(messageText(QStringLiteral("ConnectEmbeddedFail"), languageCode).arg(dataSource, e.message()));
    throw InstallError(messageText(QStringLiteral("ConnectFail"), languageCode)
                           .arg(dataSource, authenticationShown(options.login, languageCode), e.message()));
  }

  if (demoExists(connection, dataSource, options.database)) return DeployResult::Skipped;

  try {
    db::runScript(connection, script);
  } catch (const db::ScriptError& e) {
    QString message = QStringLiteral("The database script '%1' failed in batch %2 (line %3): %4")
                          .arg(shown(path), QString::number(e.batch()), QString::number(e.firstLine()), e.message());
    // QuorixDemo was not there before the script, so a QuorixDemo there now
    // is the work of its earlier batches. When the first batch fails, nothing
    // of this run is there to drop: a database of that name that appeared
    // meanwhile is someone else's.
    if (e.batch() > 1) {
      try {
        dropDemo(connection, options.database);
      } catch (const db::Error& dropError) {
        message += QStringLiteral("\nThe database %1 that the script began could not be removed: %2")
                       .arg(options.database, dropError.message());
      }
    }
    throw InstallError(message);
  }
  return DeployResult::Created;
}

}  // namespace installer
