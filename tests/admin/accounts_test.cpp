// Sign-in accounts against the embedded demo database: what a change leaves
// in the engine's logins and in the persons' login column, what it refuses,
// and what a failing step leaves behind; and the statement text that SQL
// Server receives.

#include "admin/accounts.h"

#include <gtest/gtest.h>

#include <QMap>
#include <memory>
#include <ostream>

#include "db/backend.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/error.h"
#include "testsupport.h"

// Readable texts in test failures.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using rights::Role;

const QString kDemoPassword = QStringLiteral("Quorix-demo-1");

// The message of the db::Error that f throws; empty when it throws none.
template <typename F>
QString errorOf(F&& f) {
  try {
    f();
  } catch (const db::Error& e) {
    return e.message();
  }
  return {};
}

// Everything a change could touch: every person's row, every login of the
// engine with its dates, and the database's users with their roles.
struct State {
  QList<QVariantList> persons;
  QMap<QString, QVariantList> logins;  // by name: created, changed
  QMap<QString, QString> users;        // by name: its login and roles
  bool operator==(const State&) const = default;
};

// A user's entry in State::users.
QString userEntry(const QString& login, Role role) {
  QStringList roles{"QuorixReaders"};
  if (rights::mayChangeRecords(role)) roles << "QuorixEditors";
  if (rights::mayAdminister(role)) roles << "QuorixAdmins";
  roles.sort();
  return login + " in " + roles.join(u',');
}

void PrintTo(const State& s, std::ostream* os) {
  for (const QVariantList& row : s.persons) {
    QStringList values;
    for (const QVariant& v : row) values << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    *os << "\n  " << values.join(u'|').toStdString();
  }
  for (auto it = s.logins.cbegin(); it != s.logins.cend(); ++it)
    *os << "\n  login " << it.key().toStdString() << ' ' << it->value(0).toString().toStdString() << ' '
        << it->value(1).toString().toStdString();
  for (auto it = s.users.cbegin(); it != s.users.cend(); ++it)
    *os << "\n  user " << it.key().toStdString() << " for " << it->toStdString();
}

// A stand-in engine. In front of the real one it fails the first statement
// that starts with `failOn`, with an error that quotes the statement as a
// careless driver would. Alone it plays a SQL Server that records what it
// is sent and answers every statement with one changed row.
class StandIn : public db::Backend {
 public:
  explicit StandIn(std::unique_ptr<db::Backend> real = {}) : real_(std::move(real)) {}
  QString failOn;
  QStringList sent;

  db::Dialect dialect() const override { return real_ ? real_->dialect() : db::Dialect::TSql; }
  QString login() const override { return real_ ? real_->login() : QStringLiteral("sa"); }
  QString database() const override { return real_ ? real_->database() : QStringLiteral("Quorix Demo]"); }
  db::Outcome run(const QString& sql, const db::Params& params, const db::ResultSink& onResult) override {
    sent << sql;
    if (!failOn.isEmpty() && sql.startsWith(failOn)) {
      failOn.clear();
      throw db::Error(QStringLiteral("Incorrect syntax near '%1'.").arg(sql));
    }
    if (real_) return real_->run(sql, params, onResult);
    db::Outcome out;
    out.rowsAffected = 1;
    if (sql.startsWith(QLatin1String("select count(*)"))) {
      out.hasResult = true;
      out.result.columns = QStringList{QStringLiteral("n")};
      out.result.rows = {QVariantList{1}};
    }
    return out;
  }
  QVariant insert(const QString& sql, const db::Params& params) override { return real_->insert(sql, params); }
  void beginTransaction() override { real_ ? real_->beginTransaction() : void(sent << "BEGIN"); }
  void commit() override { real_ ? real_->commit() : void(sent << "COMMIT"); }
  void rollback() override { real_ ? real_->rollback() : void(sent << "ROLLBACK"); }

 private:
  std::unique_ptr<db::Backend> real_;
};

// Gives or takes away a sign-in: `name` empty takes it away.
void change(db::Connection& c, int worker, const QString& current, const QString& name, const QString& password,
            Role role = Role::Responsible) {
  if (name.isEmpty())
    admin::removeSignIn(c, worker, current);
  else
    admin::setSignIn(c, worker, current, name, password, role);
}

class Accounts : public ::testing::Test {
 protected:
  void SetUp() override {
    admin_.open(demo_.osLogin());
    db::Connection master;
    master.open(demo_.osLogin(QStringLiteral("master")));
    // A login of the engine that no person holds.
    master.execute(QStringLiteral("CREATE LOGIN [stranger] WITH PASSWORD = 'Stranger-1'"));
  }

  State state() {
    State s;
    s.persons = admin_.query(QStringLiteral("select * from licworkersContacts order by workerID")).rows;
    db::Connection master;
    master.open(demo_.osLogin(QStringLiteral("master")));
    for (const QVariantList& row : master.query(QStringLiteral("select name, created, changed from logins")).rows)
      s.logins.insert(row[0].toString(), row.mid(1));
    const db::Result users =
        admin_.query(QStringLiteral("select u.name, u.login_name, r.name from sys_database_principals u"
                                    " left join sys_database_role_members m on m.member_principal_id = u.principal_id"
                                    " left join sys_database_principals r on r.principal_id = m.role_principal_id"
                                    " where u.type = 'S' order by u.name, r.name"));
    for (const QVariantList& row : users.rows) {
      QString& entry = s.users[row[0].toString()];
      entry += entry.isEmpty() ? row[1].toString() + " in " : QStringLiteral(",");
      entry += row[2].toString();
    }
    return s;
  }

  QVariant valueOf(const char* column, int worker) {
    const QString sql = QStringLiteral("select %1 from licworkersContacts where workerID = :id").arg(column);
    return admin_.query(sql, {{"id", worker}}).rows.value(0).value(0);
  }

  int addPerson(Role role) {
    return admin_
        .insert(
            QStringLiteral("insert into licworkersContacts (FIO, RoleID, DeptID) values ('Новый сотрудник', :r, 1)"),
            {{"r", int(role)}})
        .toInt();
  }

  // Signs in and answers the engine's error; when the sign-in succeeds,
  // checks who the connection is and the role the register finds for it
  // (which needs a user in the database with the roles that let it read
  // persons; `expectedRole` 0: a login without one, which may read none).
  QString signIn(const QString& name, const QString& password, const QString& expectedLogin = {},
                 int expectedRole = 0) {
    db::Connection c;
    const QString error = errorOf([&] { c.open(demo_.sqlLogin(name, password)); });
    if (!error.isEmpty()) return error;
    EXPECT_EQ(c.query(QStringLiteral("select SUSER_NAME()")).rows[0][0].toString(), expectedLogin);
    const QString role = QStringLiteral("select RoleID from licworkersContacts where login = SUSER_NAME()");
    if (expectedRole == 0)
      EXPECT_TRUE(errorOf([&] { c.query(role); }).startsWith("The SELECT permission was denied"));
    else
      EXPECT_EQ(c.query(role).rows.value(0).value(0).toInt(), expectedRole);
    return {};
  }

  static QString loginFailed(const QString& name) { return QStringLiteral("Login failed for user '%1'.").arg(name); }

  testsupport::DemoDatabase demo_;
  db::Connection admin_;
};

// Every change, then the same checks: the person's login column, the
// engine's logins and the database's users (the others untouched), the new
// credentials sign in as the person with the database roles of the
// person's role, the old ones no longer do, and every other person is as
// before.
TEST_F(Accounts, ChangesTakeEffectAndTouchNothingElse) {
  struct Case {
    const char* what;
    int worker;  // 0: a person added without a login
    QString current, name, password;
    QString column;  // the login afterwards; empty: NULL
    QStringList added, dropped;
  };
  const Case cases[] = {
      {"a new person's first sign-in", 0, "", "ivanov", "Ivanov-pass-1", "ivanov", {"ivanov"}, {}},
      {"quotes, brackets and semicolons", 0, "", "o'brien];x", "p'w]d;--", "o'brien];x", {"o'brien];x"}, {}},
      {"same name in other letters: password", 4, "demo_observer", "DEMO_Observer", "Pass-2", "demo_observer", {}, {}},
      {"another name", 3, "demo_resp", "belov", "Belov-pass-1", "belov", {"belov"}, {"demo_resp"}},
      {"taken away", 2, "demo_head", "", "", "", {}, {"demo_head"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int worker = c.worker ? c.worker : addPerson(Role::Responsible);
    const int role = valueOf("RoleID", worker).toInt();
    const State before = state();
    change(admin_, worker, c.current, c.name, c.password, rights::roleFromId(role));

    const QVariant login = valueOf("login", worker);
    EXPECT_EQ(login.isNull(), c.column.isEmpty());
    EXPECT_EQ(login.toString(), c.column);
    State after = state();
    State expected = before;
    for (const QString& name : c.added) {
      EXPECT_EQ(after.logins.remove(name), 1) << name.toStdString();
      EXPECT_EQ(after.users.take(name), userEntry(name, rights::roleFromId(role))) << name.toStdString();
    }
    for (const QString& name : c.dropped) {
      EXPECT_EQ(expected.logins.remove(name), 1) << name.toStdString();
      EXPECT_EQ(expected.users.remove(name), 1) << name.toStdString();
    }
    // A new password moves the login's date of change; the sign-in shows it.
    if (c.added.isEmpty() && c.dropped.isEmpty()) after.logins[c.current] = expected.logins[c.current];
    for (qsizetype i = 0; i < expected.persons.size(); ++i)
      if (expected.persons[i].value(0).toInt() == worker) expected.persons[i] = after.persons.value(i);
    EXPECT_EQ(after, expected);

    if (!c.name.isEmpty()) {
      EXPECT_EQ(signIn(c.name, c.password, c.column, role), "");
      EXPECT_EQ(signIn(c.name, c.password + "x"), loginFailed(c.name));
    }
    if (!c.current.isEmpty()) {
      EXPECT_EQ(signIn(c.current, kDemoPassword), loginFailed(c.current));
    }
  }
}

// A change that the register or the engine refuses changes nothing at all.
TEST_F(Accounts, RefusedChangesLeaveEverythingAsItWas) {
  const int contact = addPerson(Role::Observer);
  // The window refuses a name that another person holds, in any letters.
  EXPECT_EQ(admin::personWithLogin(admin_, "DEMO_Head"), 2);
  EXPECT_EQ(admin::personWithLogin(admin_, "stranger"), 0);

  db::Connection demoAdmin;  // a register administrator, but not the engine's
  demoAdmin.open(demo_.sqlLogin("demo_admin"));
  const QString noPermission = QStringLiteral("User does not have permission to perform this action.");
  const QString changedMeanwhile = QStringLiteral("changed or deleted by another user");
  struct Case {
    const char* what;
    db::Connection& connection;
    int worker;
    QString current, name;  // name empty: taken away
    QString error;          // the message, or a part of it
  };
  const Case cases[] = {
      // Had the window not refused it: the unique index.
      {"a name another person holds", admin_, contact, "", "demo_head", "UNIQUE"},
      // Never taken over: the engine's own refusal.
      {"a login of the engine that no person holds", admin_, contact, "", "STRANGER",
       "The server principal 'STRANGER' already exists."},
      // Another user changed the person's login meanwhile; letter case counts.
      {"new password, login changed meanwhile", admin_, 3, "Demo_Resp", "Demo_Resp", changedMeanwhile},
      {"rename, login changed meanwhile", admin_, 3, "Demo_Resp", "belov", changedMeanwhile},
      {"removal, login changed meanwhile", admin_, 3, "Demo_Resp", "", changedMeanwhile},
      {"removal, login cleared meanwhile", admin_, contact, "ghost", "", changedMeanwhile},
      {"first sign-in, by a user who is not the engine's administrator", demoAdmin, contact, "", "ivanov",
       noPermission},
      {"new password, by the same", demoAdmin, 3, "demo_resp", "demo_resp", noPermission},
      {"rename, by the same", demoAdmin, 3, "demo_resp", "belov", noPermission},
      {"removal, by the same", demoAdmin, 3, "demo_resp", "", noPermission},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const State before = state();
    const QString error = errorOf([&] { change(c.connection, c.worker, c.current, c.name, "New-pass-1"); });
    EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
    EXPECT_FALSE(c.connection.inTransaction());
    EXPECT_EQ(state(), before);
  }
  // The passwords are the ones they were.
  EXPECT_EQ(signIn("demo_resp", kDemoPassword, "demo_resp", 3), "");
  EXPECT_EQ(signIn("stranger", "Stranger-1", "stranger", 0), "");
}

// The embedded engine carries out its login commands at once, whatever the
// transaction: a step that fails after one of them must still leave nothing
// changed. And an error that quotes the statement never shows the password.
TEST_F(Accounts, AFailingStepUndoesTheEarlierOnesAndKeepsThePasswordOut) {
  const QString password = QStringLiteral("Sec'ret-1");
  struct Case {
    const char* what;
    const char* failOn;
    int worker;             // 0: a person added without a login
    QString current, name;  // name empty: taken away
  };
  const Case cases[] = {
      {"first sign-in, the login", "CREATE LOGIN", 0, "", "ivanov"},
      {"rename, the login", "CREATE LOGIN", 3, "demo_resp", "belov"},
      {"rename, dropping the previous login", "DROP LOGIN", 3, "demo_resp", "belov"},
      {"new password", "ALTER LOGIN", 3, "demo_resp", "demo_resp"},
      {"removal, dropping the login", "DROP LOGIN", 3, "demo_resp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int worker = c.worker ? c.worker : addPerson(Role::Responsible);
    const State before = state();
    auto standIn = std::make_unique<StandIn>(db::openBackend(db::ConnectionString::parse(demo_.osLogin())));
    standIn->failOn = QString::fromLatin1(c.failOn);
    db::Connection connection;
    connection.open(std::move(standIn));
    const QString error = errorOf([&] { change(connection, worker, c.current, c.name, password); });
    EXPECT_TRUE(error.startsWith("Incorrect syntax near '" + QString::fromLatin1(c.failOn))) << error.toStdString();
    EXPECT_FALSE(error.contains("Sec")) << error.toStdString();
    EXPECT_EQ(state(), before);
  }
  EXPECT_EQ(signIn("demo_resp", kDemoPassword, "demo_resp", 3), "");
}

// A person's new register role moves the user between the database roles,
// and the engine applies it at the user's next statement; a database
// without the register's roles is left as it is.
TEST_F(Accounts, ARoleChangeMovesTheUserBetweenDatabaseRoles) {
  db::Connection resp;
  resp.open(demo_.sqlLogin("demo_resp"));
  const QString update = QStringLiteral("update licenses set notes = notes where 1 = 0");
  struct Step {
    Role role;
    bool mayUpdate;
  } const steps[] = {{Role::Observer, false}, {Role::Administrator, true}, {Role::Responsible, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(int(step.role));
    admin::syncDatabaseRoles(admin_, "demo_resp", step.role);
    EXPECT_EQ(state().users.value("demo_resp"), userEntry("demo_resp", step.role));
    EXPECT_EQ(errorOf([&] { resp.execute(update); }).isEmpty(), step.mayUpdate);
  }

  db::Connection other;
  other.open(demo_.osLogin(QStringLiteral("master")));
  other.execute(QStringLiteral("CREATE DATABASE NoRoles; USE NoRoles; CREATE USER demo_resp"));
  EXPECT_NO_THROW(admin::syncDatabaseRoles(other, "demo_resp", Role::Administrator));
  EXPECT_EQ(other.query(QStringLiteral("select count(*) from sys_database_principals")).rows[0][0].toInt(), 1);
}

// SQL Server cannot run in the tests: what it is sent is checked as text, in
// the order setSignIn and removeSignIn send it.
TEST(AccountStatements, SqlServerReceivesTheLoginItsUserAndItsRoles) {
  const QString name = QStringLiteral("o'brien];x");
  const QString u = QStringLiteral("\"o'brien];x\""), n = QStringLiteral("N'o''brien];x'");
  auto roles = [&](bool editor, bool admin) {
    // A membership or role the server cannot show the caller (NULL) is
    // changed all the same: it takes effect or the server refuses it.
    auto line = [&](const char* role, bool member) {
      return QStringLiteral("IF COALESCE(IS_ROLEMEMBER(N'%1', %2), -1) <> %3 ALTER ROLE \"%1\" %4 %5")
          .arg(QLatin1String(role), n, member ? QStringLiteral("1") : QStringLiteral("0"),
               member ? QStringLiteral("ADD MEMBER") : QStringLiteral("DROP MEMBER"), u);
    };
    return QStringList{line("QuorixReaders", true), line("QuorixEditors", editor), line("QuorixAdmins", admin)};
  };
  const struct {
    Role role;
    QStringList lines;
  } roleCases[] = {
      {Role::Administrator, roles(true, true)},
      {Role::DepartmentHead, roles(true, false)},
      {Role::Responsible, roles(true, false)},
      {Role::Observer, roles(false, false)},
  };
  for (const auto& c : roleCases)
    EXPECT_EQ(admin::statements::databaseRoles(db::Dialect::TSql, name, c.role), c.lines) << int(c.role);

  const QString user = QStringLiteral(
                           "IF DATABASE_PRINCIPAL_ID(%1) IS NULL CREATE USER %2 FOR LOGIN %2 WITH DEFAULT_SCHEMA = dbo"
                           " ELSE IF NOT EXISTS (SELECT 1 FROM sys.database_principals WHERE name = %1 AND sid = "
                           "SUSER_SID(%1)) ALTER USER %2 WITH LOGIN = %2")
                           .arg(n, u);
  const QString create = "CREATE LOGIN " + u + " WITH PASSWORD = N'p''w]d;--', DEFAULT_DATABASE = \"Quorix Demo]\"";
  const QString alter = "ALTER LOGIN " + u + " WITH PASSWORD = N'p''w]d;--'";
  const QStringList dropOld = {"IF DATABASE_PRINCIPAL_ID(N'old''one') IS NOT NULL DROP USER \"old'one\"",
                               "IF SUSER_ID(N'old''one') IS NOT NULL DROP LOGIN \"old'one\""};
  const QString exactOld = QStringLiteral("login = :old COLLATE Latin1_General_BIN2");
  const struct {
    const char* what;
    QString current, name;  // name empty: taken away
    QStringList sent;
  } cases[] = {
      {"first sign-in", "", name,
       QStringList{"BEGIN", "update dbo.licworkersContacts set login = :login where workerID = :id and login is null",
                   create, user} +
           roles(true, false) + QStringList{"COMMIT"}},
      {"rename", "old'one", name,
       QStringList{"BEGIN", "update dbo.licworkersContacts set login = :login where workerID = :id and " + exactOld,
                   create, user} +
           roles(true, false) + dropOld + QStringList{"COMMIT"}},
      {"new password, the name in other letters", name, name.toUpper(),
       QStringList{
           "BEGIN",
           "select count(*) from dbo.licworkersContacts with (updlock, holdlock) where workerID = :id and " + exactOld,
           user} +
           roles(true, false) + QStringList{alter, "COMMIT"}},
      {"taken away", "old'one", "",
       QStringList{"BEGIN", "update dbo.licworkersContacts set login = NULL where workerID = :id and " + exactOld} +
           dropOld + QStringList{"COMMIT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto standIn = std::make_unique<StandIn>();
    const StandIn& server = *standIn;
    db::Connection connection;
    connection.open(std::move(standIn));
    change(connection, 7, c.current, c.name, "p'w]d;--");
    EXPECT_EQ(server.sent, c.sent);
  }
}

}  // namespace
