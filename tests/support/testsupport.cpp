#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/script.h"

namespace testsupport {

QString sourceDir() { return QStringLiteral(QUORIX_SOURCE_DIR); }
QString binDir() { return QStringLiteral(QUORIX_BIN_DIR); }
QString homeDir() { return qEnvironmentVariable("HOME"); }

TempDir::TempDir() : dir_(QDir(homeDir()).filePath(QStringLiteral("tmp-XXXXXX"))) {
  EXPECT_TRUE(dir_.isValid());
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace testsupport

namespace testsupport {

DemoDatabase::DemoDatabase() {
  db::Connection c;
  c.open(osLogin(QStringLiteral("master")));
  db::runScript(c, db::decodeScript(readFile(sourceDir() + "/sql/embedded/CreateQuorixDemo.sql")));
}

QString DemoDatabase::sqlLogin(const QString& user, const QString& password, const QString& database) const {
  db::ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", database);
  cs.set("User ID", user);
  cs.set("Password", password);
  cs.set("Data Directory", dataDir());
  return cs.toString();
}

QString DemoDatabase::osLogin(const QString& database) const {
  db::ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", database);
  cs.set("Integrated Security", "SSPI");
  cs.set("Data Directory", dataDir());
  return cs.toString();
}

}  // namespace testsupport

namespace testsupport {

void createDemoDatabase(const QString& dataDir) {
  QDir().mkpath(dataDir);
  if (QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("QuorixDemo.sqlite")))) return;
  db::ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", "master");
  cs.set("Integrated Security", "SSPI");
  cs.set("Data Directory", dataDir);
  db::Connection c;
  c.open(cs.toString());
  db::runScript(c, db::decodeScript(readFile(sourceDir() + "/sql/embedded/CreateQuorixDemo.sql")));
}

}  // namespace testsupport
