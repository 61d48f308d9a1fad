/*
 * Creates databases for the tests and builds their connection strings. An empty name passed to
 * osLogin stands for the scratch database itself, so the constructor names master, its own
 * database not existing yet.
 */
#include "dbtest.h"

#include <pwd.h>
#include <unistd.h>

#include "db/connection.h"
#include "db/connectionstring.h"

namespace dbtest {

ScratchDatabase::ScratchDatabase(const QString& name) : name_(name) {
  db::Connection c;
  c.open(osLogin(QStringLiteral("master")));
  c.execute(QStringLiteral("CREATE DATABASE ") + name);
}

QString ScratchDatabase::osLogin(const QString& database) const {
  return embedded(dataDir(), database.isEmpty() ? name_ : database);
}

QString embedded(const QString& dataDir, const QString& database, const QString& user, const QString& password) {
  db::ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", database);
  // An empty user selects the operating-system sign-in, and a password given with it is ignored.
  if (user.isEmpty()) {
    cs.set("Integrated Security", "SSPI");
  } else {
    cs.set("User ID", user);
    cs.set("Password", password);
  }
  cs.set("Data Directory", dataDir);
  return cs.toString();
}

QString osAccount() {
  const passwd* pw = getpwuid(geteuid());
  return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

}  // namespace dbtest
