#include "dbtest.h"

#include <pwd.h>
#include <unistd.h>

#include <QRegularExpression>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/script.h"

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

bool ServerScriptRights::allows(const QString& user, const QString& permission, const QString& table) const {
  for (const QString& role : members.value(user))
    if (grants.value(role).contains(permission + u' ' + table)) return true;
  return false;
}

const ServerScriptRights& serverScriptRights() {
  static const ServerScriptRights rights = [] {
    ServerScriptRights r;
    const QString script =
        db::decodeScript(testsupport::readFile(testsupport::sourceDir() + "/sql/CreateQuorixDemo.sql"));
    static const QRegularExpression grant(QStringLiteral(R"(^GRANT (.+?)(?: ON (?:dbo\.)?(\w+))? TO (\w+);$)"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression member(QStringLiteral(R"(^ALTER ROLE (\w+) ADD MEMBER (\w+);$)"),
                                           QRegularExpression::MultilineOption);
    for (auto it = grant.globalMatch(script); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      for (const QString& permission : m.captured(1).split(u','))
        r.grants[m.captured(3)].insert((permission.trimmed() + u' ' + m.captured(2)).trimmed());
    }
    for (auto it = member.globalMatch(script); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      r.members[m.captured(2)].insert(m.captured(1));
    }
    return r;
  }();
  return rights;
}

const QStringList& registerTables() {
  static const QStringList tables{"licenses",     "licCategories", "licworkersContacts", "licDeparts",
                                  "licUserRoles", "LicLogs",       "LicNotices"};
  return tables;
}

}  // namespace dbtest
