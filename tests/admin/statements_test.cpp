// The embedded editions of the administration windows' statements, run
// against the demo database.

#include <gtest/gtest.h>

#include "admin/statements.h"
#include "db/connection.h"
#include "testsupport.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

TEST(AdminStatements, ResultColumns) {
  testsupport::DemoDatabase demo;
  db::Connection c;
  c.open(demo.osLogin());
  const struct {
    const db::Statement& s;
    const char* columns;
  } cases[] = {
      {admin::qEmploee(),
       "workerID|RoleName|Deptname|FIO|Position|phone|WorkPhone|Email|roleid|deptid|login|DigestDay"},
      {admin::qRoles(), "ID|RoleName"},
      {admin::qDepts(), "ID|DeptName"},
      {admin::personUses(), "count(*)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.s.name);
    const bool person = k.s.embedded.contains(q(":id"));
    const db::Result r = c.query(k.s.embedded, person ? db::Params{{q("id"), 5}} : db::Params{});
    EXPECT_EQ(r.columns.join(u'|'), q(k.columns));
    EXPECT_FALSE(r.rows.isEmpty());
  }
}

TEST(AdminStatements, EnsureRolesAddsOnlyMissingRoles) {
  testsupport::DemoDatabase demo;
  db::Connection c;
  c.open(demo.osLogin(QStringLiteral("master")));
  c.execute(QStringLiteral("CREATE DATABASE RolesOnly"));
  c.execute(QStringLiteral("USE RolesOnly"));
  c.execute(QStringLiteral("create table licUserRoles (ID INTEGER PRIMARY KEY, RoleName NVARCHAR(50) COLLATE CI_AS)"));
  c.execute(QStringLiteral("insert into licUserRoles values (2, 'Свой руководитель')"));
  for (int i = 0; i < 2; ++i) c.execute(admin::ensureRoles().embedded);
  const db::Result r = c.query(QStringLiteral("select ID, RoleName from licUserRoles order by ID"));
  ASSERT_EQ(r.rows.size(), 4);
  const QStringList names = {q("Администратор"), q("Свой руководитель"), q("Ответственный"), q("Наблюдатель")};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.rows[i][0].toInt(), i + 1);
    EXPECT_EQ(r.rows[i][1].toString(), names[i]);
  }
}

}  // namespace
