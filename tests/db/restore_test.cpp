// Restores of the embedded engine: the lock that keeps a restore and the
// database's clients apart.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/embedded/clientlock.h"
#include "db/error.h"
#include "dbtest.h"
#include "testsupport.h"

namespace {

using dbtest::errorOf;

// A connection string with one more key.
QString withKey(const QString& connectionString, const QString& key, const QString& value) {
  db::ConnectionString cs = db::ConnectionString::parse(connectionString);
  cs.set(key, value);
  return cs.toString();
}

class Restore : public ::testing::Test {
 protected:
  QString file(const QString& name) const { return QDir(scratch.dataDir()).filePath(name); }

  dbtest::ScratchDatabase scratch{"Reg"};
};

TEST_F(Restore, ADatabaseUnderRestoreCannotBeOpened) {
  const QString impatient = withKey(scratch.osLogin(), "Lock Timeout", "50");
  const QString opened = QStringLiteral("Database 'Reg' cannot be opened. It is in the middle of a restore.");
  db::embedded::ClientLock restore;
  ASSERT_TRUE(restore.tryExclusive(file("Reg.sqlite")));
  db::Connection c;
  EXPECT_EQ(errorOf([&] { c.open(impatient); }), opened);
  EXPECT_FALSE(c.isOpen());
  c.open(withKey(scratch.osLogin("master"), "Lock Timeout", "50"));
  EXPECT_EQ(errorOf([&] { c.execute("USE Reg"); }), opened);
  EXPECT_EQ(c.database(), "master");

  restore.release();
  c.execute("USE Reg");
  EXPECT_EQ(c.database(), "Reg");
  // While a client has the database open, a restore does not get it.
  EXPECT_FALSE(restore.tryExclusive(file("Reg.sqlite")));
  c.execute("USE master");
  EXPECT_TRUE(restore.tryExclusive(file("Reg.sqlite")));

  EXPECT_TRUE(errorOf([&] { c.open(withKey(scratch.osLogin(), "Lock Timeout", "soon")); }).contains("Lock Timeout"));
}

}  // namespace
