// The demo database on a T-SQL server: deployed by the installer (the
// fixture does so for every test), and its demo logins signing in with their
// roles.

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

}  // namespace
