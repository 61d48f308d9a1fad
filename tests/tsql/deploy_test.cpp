// The demo database on a T-SQL server: deployed by the installer (the
// fixture does so for every test), and its demo logins signing in with their
// roles.

#include "admin/demologins.h"
#include "register/statements.h"
#include "rights/rights.h"
#include "tsqlserver.h"

namespace {

using tsqltest::TsqlTest;

class Deploy : public TsqlTest {};

TEST_F(Deploy, EachDemoLoginSignsInWithItsRoleAndDepartment) {
  struct Case {
    const char* login;
    int role;
    int dept;
  };
  for (const Case& c :
       {Case{"demo_admin", 1, 1}, Case{"demo_head", 2, 1}, Case{"demo_resp", 3, 1}, Case{"demo_observer", 4, 3}}) {
    SCOPED_TRACE(c.login);
    db::Connection connection;
    open(connection, QString::fromUtf8(c.login), tsqltest::kDemoPassword);
    EXPECT_EQ(connection.login(), QString::fromUtf8(c.login));
    const db::Result r = connection.query(registry::qRole().text(connection.dialect()));
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("RoleID")).toInt(), c.role);
    EXPECT_EQ(r.value(0, QStringLiteral("deptid")).toInt(), c.dept);
  }
}

// The demo-logins notice's questions, as the server answers them: the four
// logins are there and held by their persons; the server's administrator
// may change logins, demo_admin (the register's administrator) may not.
TEST_F(Deploy, TheDemoLoginsNoticeFindsTheLoginsAndWhoMayChangeThem) {
  db::Connection administrator;
  open(administrator);
  QStringList found;
  for (const admin::DemoLogin& l : admin::remainingDemoLogins(administrator)) found << l.login;
  EXPECT_EQ(found, admin::demoLoginNames());
  EXPECT_TRUE(admin::mayManageLogins(administrator));
  db::Connection demoAdmin;
  open(demoAdmin, QStringLiteral("demo_admin"), tsqltest::kDemoPassword);
  EXPECT_FALSE(admin::mayManageLogins(demoAdmin));
  EXPECT_EQ(admin::remainingDemoLogins(demoAdmin).size(), 4);
}

}  // namespace
