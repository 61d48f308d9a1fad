#pragma once
// Helpers of the data-access tests.

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

#include <gtest/gtest.h>

#include "db/error.h"
#include "testsupport.h"

namespace dbtest {

// An empty database of the embedded engine in a data folder of its own,
// created by the account running the test (the engine's administrator
// there). Cheap: no login is created.
class ScratchDatabase {
 public:
  explicit ScratchDatabase(const QString& name = QStringLiteral("Scratch"));
  QString dataDir() const { return dir_.path(); }
  QString name() const { return name_; }
  // Operating-system sign-in to this database (or another one of the folder).
  QString osLogin(const QString& database = QString()) const;

 private:
  testsupport::TempDir dir_;
  QString name_;
};

// A connection string of the embedded engine.
QString embedded(const QString& dataDir, const QString& database, const QString& user = QString(),
                 const QString& password = QString());

// The operating-system account running the test.
QString osAccount();

// The database roles, permissions and memberships that the SQL Server
// edition of the demo script (sql/CreateQuorixDemo.sql) gives, read from its
// GRANT and ALTER ROLE ... ADD MEMBER lines.
struct ServerScriptRights {
  // "PERMISSION table" (or "BACKUP DATABASE") by role, in the script's
  // spelling of names.
  QMap<QString, QSet<QString>> grants;
  // The roles of each user.
  QMap<QString, QSet<QString>> members;
  // Whether `user` holds `permission` on `table` through one of its roles.
  bool allows(const QString& user, const QString& permission, const QString& table) const;
};
const ServerScriptRights& serverScriptRights();

// The register's tables, as the scripts spell them.
const QStringList& registerTables();

using testsupport::errorOf;

}  // namespace dbtest

// Readable values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant& v, std::ostream* os) {
  *os << v.metaType().name() << '(' << (v.isNull() ? std::string("NULL") : v.toString().toStdString()) << ')';
}
