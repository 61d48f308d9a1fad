#include "installer/deploy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/backend.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/error.h"
#include "db/registerscript.h"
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
  QString script;
  try {
    script = db::registerScript(readScript(path), options.database, options.content);
  } catch (const db::Error& e) {
    throw InstallError(
        QStringLiteral("The database script '%1' cannot make the register: %2").arg(shown(path), e.message()));
  }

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

  try {
    if (db::databaseExists(connection, options.database)) return DeployResult::Skipped;
  } catch (const db::Error& e) {
    throw InstallError(QStringLiteral("%1 (on '%2')").arg(e.message(), dataSource));
  }

  try {
    db::createRegister(connection, script, options.database);
  } catch (const db::ScriptError& e) {
    throw InstallError(QStringLiteral("The database script '%1' failed in batch %2 (line %3): %4")
                           .arg(shown(path), QString::number(e.batch()), QString::number(e.firstLine()), e.message()));
  }
  return DeployResult::Created;
}

}  // namespace installer
