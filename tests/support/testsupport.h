#pragma once
// Shared helpers of the test programs. Every test program runs with HOME,
// APPDATA and the XDG folders pointing into a temporary folder of its own
// (set up by the common main), so no test touches the real user folders.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// The source tree (for fixtures and sql/) and the folder the programs are
// built into.
QString sourceDir();
QString binDir();

// The temporary home of this test program.
QString homeDir();

// A fresh temporary folder for one test.
class TempDir {
 public:
  TempDir();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

// Reads or writes a whole file as bytes; failures fail the test.
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace testsupport

namespace db {
class Connection;
}

namespace testsupport {

// The demo database, built from sql/embedded/CreateQuorixDemo.sql in a data
// folder of the test's own by the account running the test (an
// administrator of the register and of the engine).
class DemoDatabase {
 public:
  DemoDatabase();
  QString dataDir() const { return dir_.path(); }
  // Connection strings for a SQL login or for the operating-system account.
  QString sqlLogin(const QString& user, const QString& password = QStringLiteral("Quorix-demo-1"),
                   const QString& database = QStringLiteral("QuorixDemo")) const;
  QString osLogin(const QString& database = QStringLiteral("QuorixDemo")) const;

 private:
  TempDir dir_;
};

}  // namespace testsupport

namespace testsupport {

// Builds the demo database in `dataDir` (created when missing) as the
// account running the test, unless a QuorixDemo is there already. With
// platform::embeddedDataDir() it is the database that "(embedded)" finds
// without a Data Directory key.
void createDemoDatabase(const QString& dataDir);

}  // namespace testsupport
