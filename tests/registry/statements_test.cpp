// The embedded editions of the register's fixed statements, run against the
// demo database as each kind of user.

#include <gtest/gtest.h>

#include <QSet>
#include <map>
#include <memory>

#include "db/connection.h"
#include "db/error.h"
#include "platform/system.h"
#include "register/listquery.h"
#include "register/statements.h"
#include "testsupport.h"

using db::Statement;

namespace {

testsupport::DemoDatabase* demo = nullptr;

class Statements : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo = new testsupport::DemoDatabase;
    db::Connection admin;
    admin.open(demo->osLogin(QStringLiteral("master")));
    // A login the register does not know: a reader of the database with no
    // person of the register.
    admin.execute(QStringLiteral("CREATE LOGIN [stranger] WITH PASSWORD = 'Stranger-1'"));
    db::Connection register_;
    register_.open(demo->osLogin());
    register_.execute(
        QStringLiteral("CREATE USER stranger FOR LOGIN stranger; ALTER ROLE QuorixReaders ADD MEMBER stranger"));
  }
  static void TearDownTestSuite() {
    delete demo;
    demo = nullptr;
  }
  void TearDown() override { signedIn_.clear(); }

  // The statement as `user` runs it (empty: the account that built the
  // database). Each login signs in once per test: a sign-in checks a slow
  // password hash.
  static db::Result run(const db::Statement& s, const QString& user) {
    std::unique_ptr<db::Connection>& c = signedIn_[user];
    if (!c) {
      auto opened = std::make_unique<db::Connection>();
      opened->open(user.isEmpty() ? demo->osLogin()
                                  : demo->sqlLogin(user, user == u"stranger" ? QStringLiteral("Stranger-1")
                                                                             : QStringLiteral("Quorix-demo-1")));
      c = std::move(opened);
    }
    return c->query(s.text(c->dialect()));
  }
  static inline std::map<QString, std::unique_ptr<db::Connection>> signedIn_;

  static QSet<qlonglong> column(const db::Result& r, int c) {
    QSet<qlonglong> out;
    for (const auto& row : r.rows) out.insert(row.at(c).toLongLong());
    return out;
  }

  static QSet<qlonglong> ids(const QString& sql) {
    db::Connection c;
    c.open(demo->osLogin());
    return column(c.query(sql), 0);
  }
};

TEST_F(Statements, ResultColumnsAreTheOnesTheClientAddresses) {
  const struct {
    const db::Statement& s;
    QStringList columns;
  } cases[] = {
      {registry::qRole(), {"RoleID", "RoleName", "deptid"}},
      {registry::qContacts(), {"WorkerID", "FIO"}},
      {registry::qAlowedDepts(), {"ID", "DeptName"}},
      {registry::qDepts(), {"ID", "DeptName"}},
      {registry::qCat(), {"CatID", "catName"}},
  };
  // Fields are looked up without regard to letter case.
  for (const auto& c : cases) {
    QStringList got = run(c.s, "demo_admin").columns;
    for (QString& g : got) g = g.toLower();
    QStringList want = c.columns;
    for (QString& w : want) w = w.toLower();
    EXPECT_EQ(got, want) << c.s.name;
  }
}

TEST_F(Statements, RoleRecordPerLogin) {
  const struct {
    QString user;  // empty: the account that built the database
    int role;
    QString name;
    int dept;
  } cases[] = {
      {"demo_admin", 1, "Администратор", 1}, {"demo_head", 2, "Руководитель отдела", 1},
      {"demo_resp", 3, "Ответственный", 1},  {"demo_observer", 4, "Наблюдатель", 3},
      {"", 1, "Администратор", 1},           {"stranger", 4, "Наблюдатель", 0},
  };
  for (const auto& c : cases) {
    const db::Result r = run(registry::qRole(), c.user);
    ASSERT_EQ(r.rows.size(), 1) << c.user.toStdString();
    EXPECT_EQ(r.rows[0][0].toInt(), c.role) << c.user.toStdString();
    EXPECT_EQ(r.rows[0][1].toString(), c.name) << c.user.toStdString();
    EXPECT_EQ(r.rows[0][2].toInt(), c.dept) << c.user.toStdString();
  }
}

TEST_F(Statements, PersonsAndDepartmentsPerRole) {
  const QSet<qlonglong> everybody = ids("select workerID from licworkersContacts");
  const QSet<qlonglong> allDepts = ids("select ID from licDeparts");
  auto own = [](const char* login) {
    return ids(QStringLiteral("select workerID from licworkersContacts where login = '%1'").arg(login));
  };
  auto ownDept = [](const char* login) {
    return ids(QStringLiteral("select DeptID from licworkersContacts where login = '%1'").arg(login));
  };
  const struct {
    const char* user;
    QSet<qlonglong> persons;
    QSet<qlonglong> depts;
  } cases[] = {
      {"demo_admin", everybody, allDepts},
      {"demo_head", everybody, ownDept("demo_head")},
      {"demo_resp", own("demo_resp"), ownDept("demo_resp")},
      {"demo_observer", own("demo_observer"), ownDept("demo_observer")},
      {"stranger", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(column(run(registry::qContacts(), c.user), 0), c.persons) << c.user;
    EXPECT_EQ(column(run(registry::qAlowedDepts(), c.user), 0), c.depts) << c.user;
    EXPECT_EQ(column(run(registry::qDepts(), c.user), 0), allDepts) << c.user;
  }
  EXPECT_GT(everybody.size(), 4);
  EXPECT_EQ(allDepts.size(), 4);
}

TEST_F(Statements, LiveCategoriesOnly) {
  db::Connection c;
  c.open(demo->osLogin());
  const qsizetype before = c.query(registry::qCat().embedded).rows.size();
  ASSERT_GT(before, 1);
  c.execute(QStringLiteral(
      "update licCategories set dtdelete = GETDATE() where catID = (select max(catID) from licCategories)"));
  EXPECT_EQ(c.query(registry::qCat().embedded).rows.size(), before - 1);
  c.execute(QStringLiteral("update licCategories set dtdelete = null"));
}

// Changes the demo database; restores what it changed.
TEST_F(Statements, NullDepartmentAndLongRoleName) {
  db::Connection c;
  c.open(demo->osLogin());
  c.execute(QStringLiteral("update licworkersContacts set DeptID = null where login = 'demo_head'"));
  c.execute(QStringLiteral("update licUserRoles set RoleName = 'Руководитель отдела продаж и закупок' where ID = 2"));
  const db::Result r = run(registry::qRole(), "demo_head");
  const bool noDepartments = column(run(registry::qAlowedDepts(), "demo_head"), 0).isEmpty();
  c.execute(QStringLiteral("update licworkersContacts set DeptID = 1 where login = 'demo_head'"));
  c.execute(QStringLiteral("update licUserRoles set RoleName = 'Руководитель отдела' where ID = 2"));
  EXPECT_EQ(r.rows[0][0].toInt(), 2);
  EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("Руководитель отдела "));  // cut to 20 characters
  EXPECT_EQ(r.rows[0][2].toInt(), 0);
  EXPECT_TRUE(noDepartments);
}

// The list answers its 29 columns in their fixed order (the export takes
// them by position); its template answers the same, and its text ends with
// the type condition so that search can append " and ...".
TEST_F(Statements, ListQueryAndTemplate) {
  const QStringList columns =
      QString::fromUtf8(
          "id|№|Наименование|Дата начала|Дата окончания|Осталось дней|url|Описание|Стоимость|Ответственный|"
          "Категория|За 15 дней|За 30 дней|За 90 дней|Активная|Тип|Номер договора|Наименование контрагента|Отдел|"
          "Отказ до|Валюта|Срок уведомления|Автопродление|Срок продления|"
          "dtdelete|category|responsible|responsible|category|lastChangeUser|lastChange|login|DeptID|Количество|"
          "decision|decisionNote|decisionBy|decisionAt|decisionFor")
          .split(u'|');
  db::Connection c;
  c.open(demo->osLogin());
  const db::Params all =
      registry::listParams({QDateTime(QDate(2000, 1, 1), QTime()), QDateTime(QDate(2200, 1, 1), QTime()), 0, false});
  const db::Result list = c.query(registry::qLicList().text(c.dialect()), all);
  const db::Result tmpl = c.query(registry::qLicList0().text(c.dialect()), all);
  EXPECT_EQ(list.columns, columns);
  EXPECT_EQ(tmpl.columns, columns);
  EXPECT_EQ(list.rows, tmpl.rows);
  EXPECT_EQ(qlonglong(list.rows.size()), column(c.query("select id from licenses where dtdelete is null"), 0).size());
  for (const db::Statement* s : {&registry::qLicList0()}) {
    for (const QString& text : {s->tsql, s->embedded}) {
      EXPECT_TRUE(text.endsWith(QString::fromUtf8("l.[type] = 'Договор'  )\r\n"))) << text.right(40).toStdString();
    }
  }
  // The type filter sends the Russian values by index, whatever the items read.
  EXPECT_EQ(registry::typeFilterValue(1), QString::fromUtf8("Договоры"));
  EXPECT_EQ(registry::typeFilterValue(2), QString::fromUtf8("Лицензии"));
  for (int i : {0, -1, 3}) EXPECT_EQ(registry::typeFilterValue(i), QString::fromUtf8("Все типы"));
}

}  // namespace
