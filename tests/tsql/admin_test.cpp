// The administration on a T-SQL server, through its windows and the ODBC
// backend: categories, persons and contacts at the lengths of their columns,
// sign-in accounts (logins, users and role memberships) with awkward names
// and passwords, a role change that the administrator may or may not carry
// to the server's roles, the change-log viewer, and the backup and restore.

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <ostream>

#include "../admin/userswindowcontrols.h"
#include "admin/backup.h"
#include "admin/categorydialog.h"
#include "admin/departmentswindow.h"
#include "admin/logwindow.h"
#include "admin/registersettings.h"
#include "admin/statements.h"
#include "admin/userswindow.h"
#include "db/connection.h"
#include "db/error.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "lang/strings.h"
#include "platform/itemroles.h"
#include "platform/ui/messagebox.h"
#include "rights/rights.h"
#include "testsupport.h"
#include "tsqlserver.h"

// Readable texts in test failures.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using platform::MessageBox;
using rights::Role;

QString q(const char* s) { return QString::fromUtf8(s); }
std::string s(const QString& text) { return text.toStdString(); }

constexpr const char* kHead = "Кузнецова Марина Олеговна";  // signs in as demo_head, head of department
constexpr const char* kGusev = "Гусев Артём Николаевич";    // a contact, responsible for records

// A name and passwords that end a name, a literal or a statement wherever
// they were pasted into statement text unquoted.
const QString kLogin = QStringLiteral("a]b'c;d");
const QString kFirstPassword = QStringLiteral("p'w]d;--1Aa");
const QString kSecondPassword = QStringLiteral("вт0рой;'пароль]Zz");

class AdminOnServer : public tsqltest::TsqlWindowTest, protected userswindowtest::UsersWindowControls {
 protected:
  // A statement as the server's administrator, on a connection of its own.
  db::Result sql(const QString& text, const db::Params& params = {}) const {
    db::Connection c;
    open(c);
    return c.run(text, params).result;
  }
  QVariant person(const char* name, const char* column) const {
    const db::Result r =
        sql(QStringLiteral("select %1 from licworkersContacts where FIO = :n").arg(q(column)), {{"n", q(name)}});
    return r.rows.isEmpty() ? QVariant() : r.rows[0][0];
  }
  // The database roles of the register that `user` is a member of, as the
  // server's administrator sees them.
  QStringList rolesOf(const QString& user) const {
    QStringList roles;
    for (const char* role : {"QuorixReaders", "QuorixEditors", "QuorixAdmins"})
      if (sql(QStringLiteral("select CAST(IS_ROLEMEMBER(:r, :u) AS int)"), {{"r", q(role)}, {"u", user}})
              .rows.value(0)
              .value(0)
              .toInt() == 1)
        roles << q(role);
    return roles;
  }
  static QStringList rolesFor(Role role) {
    QStringList roles{q("QuorixReaders")};
    if (rights::mayChangeRecords(role)) roles << q("QuorixEditors");
    if (rights::mayAdminister(role)) roles << q("QuorixAdmins");
    return roles;
  }
  // The longest text a column holds, as the server says.
  int columnLength(const char* table, const char* column) const {
    return sql(q("select CHARACTER_MAXIMUM_LENGTH from INFORMATION_SCHEMA.COLUMNS "
                 "where TABLE_NAME = :t and COLUMN_NAME = :c"),
               {{"t", q(table)}, {"c", q(column)}})
        .rows.value(0)
        .value(0)
        .toInt();
  }
  // Signs in with a SQL login; answers the register role of its person.
  int signInRole(const QString& login, const QString& password) const {
    db::Connection c;
    open(c, login, password);
    return c.query(q("select RoleID from licworkersContacts where login = SUSER_NAME()"))
        .rows.value(0)
        .value(0)
        .toInt();
  }

  // The users window as the main window shows it, on `connection`, for a
  // user whom the register makes an administrator.
  std::unique_ptr<admin::UsersWindow> usersWindow(db::Connection& connection) {
    administrator_.login = connection.login();
    auto w = std::make_unique<admin::UsersWindow>();
    w->setConnection(&connection);
    w->setUser(&administrator_);
    w->show();
    return w;
  }
  rights::RoleRecord administrator_{true, Role::Administrator, q("Администратор"), 1, {}};

  static QString shown() { return MessageBox::shown().join(u'\n'); }
};

TEST_F(AdminOnServer, CategoriesAreAddedWithinTheColumnAndDeletedSoftly) {
  ASSERT_EQ(columnLength("licCategories", "catName"), 50);
  db::Connection head;
  open(head, q("demo_head"), tsqltest::kDemoPassword);
  const rights::RoleRecord headRole{true, Role::DepartmentHead, q("Руководитель отдела"), 1, q("demo_head")};
  admin::CategoryDialog fcat;
  fcat.setConnection(&head);
  fcat.setUser(&headRole);

  const QString fifty = QString(48, QChar(u'Ж')) + q("»'");
  const struct {
    QString typed, stored;
  } cases[] = {
      {q("Лицензии «Север» & Co's"), q("Лицензии «Север» & Co's")},
      {fifty, fifty},
      // Longer than the column: the field takes no more, and the server is
      // never asked to cut it.
      {fifty + q("ЮЯ") + QString(200, QChar(u'x')), fifty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(s(c.typed));
    MessageBox::clearShown();
    const int next = sql(q("select max(catID) + 1 from licCategories")).rows[0][0].toInt();
    testsupport::onNextModal([&](QDialog* d) {
      type(*d, "Edit1", c.typed);
      child<QPushButton>(*d, "Button1")->click();
    });
    EXPECT_EQ(fcat.exec(), QDialog::Accepted) << s(shown());
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << s(shown());
    EXPECT_EQ(sql(q("select catName from licCategories where catID = :id"), {{"id", next}}).rows.value(0).value(0),
              c.stored);
  }

  // Renamed in the dialog's rename mode; a category deleted meanwhile is not.
  fcat.setRenaming(6, q("Облачные сервисы"));
  testsupport::onNextModal([&](QDialog* d) {
    type(*d, "Edit1", q("Облако «Север»'s"));
    child<QPushButton>(*d, "Button1")->click();
  });
  EXPECT_EQ(fcat.exec(), QDialog::Accepted) << s(shown());
  EXPECT_EQ(sql(q("select catName from licCategories where catID = 6")).rows.value(0).value(0), q("Облако «Север»'s"));
  sql(q("update licCategories set dtdelete = getdate() where catID = 1"));
  fcat.setRenaming(1, q("Операционные системы"));
  testsupport::onNextModal([&](QDialog* d) {
    type(*d, "Edit1", q("Поздно"));
    child<QPushButton>(*d, "Button1")->click();
  });
  EXPECT_EQ(fcat.exec(), QDialog::Rejected);
  EXPECT_EQ(MessageBox::shown().value(0), lang::TranslateText(lang::kMsgCategoryGone).arg(q("Операционные системы")));
  fcat.setAdding();

  // Deleted as the main window does: the records lose it, it keeps its row
  // with the time of deletion, and the change log has a row per record.
  const int records = sql(q("select count(*) from licenses where category = 6")).rows[0][0].toInt();
  ASSERT_GT(records, 0);
  const int logged = sql(q("select count(*) from LicLogs")).rows[0][0].toInt();
  {
    db::Transaction t(head);
    head.execute(admin::QDelCat().text(head.dialect()), {{"id", 6}});
    t.commit();
  }
  EXPECT_EQ(sql(q("select count(*) from licenses where category = 6")).rows[0][0].toInt(), 0);
  EXPECT_FALSE(sql(q("select dtdelete from licCategories where catID = 6")).rows[0][0].isNull());
  EXPECT_EQ(sql(q("select count(*) from LicLogs")).rows[0][0].toInt(), logged + records);
}

TEST_F(AdminOnServer, DepartmentsAreAddedRenamedAndKeptWhileInUse) {
  ASSERT_EQ(columnLength("licDeparts", "DeptName"), 100);
  db::Connection admin;
  open(admin, q("demo_admin"), tsqltest::kDemoPassword);
  administrator_.login = admin.login();
  auto refused = [&](const std::function<void()>& write) {
    try {
      write();
    } catch (const lang::Refusal& e) {
      return e.message();
    }
    return QString();
  };

  // Numbered by the table after the others, the name whole at the column's
  // length, quotes and all.
  const int highest = sql(q("select max(ID) from licDeparts")).rows[0][0].toInt();
  const QString hundred = QString(97, QChar(u'Щ')) + q("»'&");
  const int id = admin::addDepartment(admin, &administrator_, q("  ") + hundred + q(" "));
  EXPECT_GT(id, highest);
  EXPECT_EQ(sql(q("select DeptName from licDeparts where ID = :id"), {{"id", id}}).rows.value(0).value(0), hundred);
  admin::renameDepartment(admin, &administrator_, {id, hundred}, q("Отдел «Север» & Co's"));
  EXPECT_EQ(sql(q("select DeptName from licDeparts where ID = :id"), {{"id", id}}).rows.value(0).value(0),
            q("Отдел «Север» & Co's"));
  EXPECT_EQ(refused([&] { admin::addDepartment(admin, &administrator_, q("БУХГАЛТЕРИЯ")); }),
            lang::TranslateText(lang::kMsgDepartmentExists).arg(q("Бухгалтерия")));

  // Department 1 has persons and records: the counts are the server's.
  const int persons = sql(q("select count(*) from licWorkersContacts where DeptID = 1")).rows[0][0].toInt();
  const int records = sql(q("select count(*) from licenses where DeptID = 1")).rows[0][0].toInt();
  ASSERT_GT(persons * records, 0);
  const QString it = sql(q("select DeptName from licDeparts where ID = 1")).rows[0][0].toString();
  EXPECT_EQ(refused([&] {
              admin::deleteDepartment(admin, &administrator_, {1, it});
            }),
            lang::TranslateText(lang::kMsgDepartmentInUse).arg(it).arg(persons).arg(records));
  EXPECT_EQ(sql(q("select count(*) from licDeparts where ID = 1")).rows[0][0].toInt(), 1);
  admin::deleteDepartment(admin, &administrator_, {id, q("Отдел «Север» & Co's")});
  EXPECT_EQ(sql(q("select count(*) from licDeparts where ID = :id"), {{"id", id}}).rows[0][0].toInt(), 0);
  EXPECT_EQ(refused([&] {
              admin::deleteDepartment(admin, &administrator_, {id, q("Север")});
            }),
            lang::TranslateText(lang::kMsgDepartmentGone).arg(q("Север")));
}

TEST_F(AdminOnServer, PersonsAreAddedChangedAndDeletedWithinTheirColumns) {
  db::Connection admin;
  open(admin, q("demo_admin"), tsqltest::kDemoPassword);
  auto w = usersWindow(admin);
  ASSERT_TRUE(MessageBox::shown().isEmpty()) << s(shown());

  // Each editor takes what its column holds and no more.
  const struct {
    const char* editor;
    const char* column;
  } fields[] = {{"DBEdit1", "FIO"},       {"DBEdit2", "Position"}, {"DBEdit3", "phone"},
                {"DBEdit4", "WorkPhone"}, {"DBEdit5", "Email"},    {"LoginEdit", "login"}};
  for (const auto& f : fields)
    EXPECT_EQ(child<QLineEdit>(*w, f.editor)->maxLength(), columnLength("licworkersContacts", f.column)) << f.column;

  // A new contact, every field typed longer than its column.
  const QString name = q("Зайцева Анна Петровна ") + QString(300, QChar(u'ё'));
  press(*w, "nbInsert");
  for (const auto& f : fields) {
    if (q(f.editor) == q("LoginEdit")) continue;
    type(*w, f.editor, q(f.editor) == q("DBEdit1") ? name : QString(300, QChar(u'7')));
  }
  choose(*w, "DBLookupComboBox1", "Ответственный");
  choose(*w, "DBLookupComboBox2", "Бухгалтерия");
  press(*w, "nbPost");
  ASSERT_TRUE(MessageBox::shown().isEmpty()) << s(shown());
  const QString stored = name.left(255);
  const db::Result r = sql(q("select len(FIO), len(Position), len(phone), len(WorkPhone), len(Email), RoleID, DeptID "
                             "from licworkersContacts where FIO = :n"),
                           {{"n", stored}});
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(r.rows[0], (QVariantList{255, 100, 50, 50, 255, 3, 2}));

  // Changed: the grid and the table agree.
  select(*w, kGusev);
  type(*w, "DBEdit3", q("+7 900 555-55-55"));
  press(*w, "nbPost");
  EXPECT_EQ(person(kGusev, "phone").toString(), q("+7 900 555-55-55"));

  // Deleted: a contact nobody refers to goes; one with records stays.
  for (const auto& [who, goes] : {std::pair{stored, true}, std::pair{q(kGusev), false}}) {
    SCOPED_TRACE(s(who));
    select(*w, who.toUtf8().constData());
    MessageBox::clearShown();
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    press(*w, "nbDelete");
    EXPECT_EQ(person(who.toUtf8().constData(), "workerID").isValid(), !goes) << s(shown());
  }
}

TEST_F(AdminOnServer, RegisterSettingsAndTheDigestChoiceAreWrittenByTheAdministratorAlone) {
  db::Connection admin, head;
  open(admin, q("demo_admin"), tsqltest::kDemoPassword);
  open(head, q("demo_head"), tsqltest::kDemoPassword);
  EXPECT_EQ(db::readRegisterSettings(head), db::RegisterSettings());
  // The head is refused even when the sign-in said administrator; the
  // administrator writes both settings.
  const db::RegisterSettings wanted{q("EUR"), 10};
  EXPECT_EQ(testsupport::errorOf([&] { admin::saveRegisterSettings(head, &administrator_, wanted); }),
            lang::TranslateText(lang::kMsgNoRightToRegisterSettings));
  admin::saveRegisterSettings(admin, &administrator_, wanted);
  EXPECT_EQ(db::readRegisterSettings(head), wanted);

  // The digest choice of a contact, saved with the person.
  auto w = usersWindow(admin);
  select(*w, kGusev);
  choose(*w, "DigestBox", "Ежедневно");
  press(*w, "nbPost");
  ASSERT_TRUE(MessageBox::shown().isEmpty()) << s(shown());
  EXPECT_EQ(person(kGusev, "DigestDay").toInt(), 0);
  EXPECT_FALSE(person(kGusev, "DigestDay").isNull());
  select(*w, kHead);
  choose(*w, "DigestBox", "Еженедельно, пт");
  press(*w, "nbPost");
  EXPECT_EQ(person(kHead, "DigestDay").toInt(), 5);
}

// Sign-ins need a login that may create logins: on both servers only a
// server administrator (demo_admin may not, and is told so by the server).
TEST_F(AdminOnServer, ASignInIsGivenChangedAndTakenAwayWithItsLoginUserAndRoles) {
  loginsMade_ << kLogin;
  db::Connection server;
  open(server);
  auto w = usersWindow(server);
  select(*w, kGusev);
  type(*w, "LoginEdit", kLogin);
  answerPassword(kFirstPassword);
  child<QPushButton>(*w, "PasswordButton")->click();
  ASSERT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgSignInSaved).arg(kLogin)});
  EXPECT_EQ(person(kGusev, "login").toString(), kLogin);
  EXPECT_EQ(signInRole(kLogin, kFirstPassword), 3);
  EXPECT_EQ(rolesOf(kLogin), rolesFor(Role::Responsible));

  // A new password: only it signs in.
  MessageBox::clearShown();
  answerPassword(kSecondPassword);
  child<QPushButton>(*w, "PasswordButton")->click();
  ASSERT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgSignInSaved).arg(kLogin)});
  EXPECT_EQ(signInRole(kLogin, kSecondPassword), 3);
  EXPECT_THROW(signInRole(kLogin, kFirstPassword), db::Error);

  // Another role: the memberships follow with the same save.
  MessageBox::clearShown();
  choose(*w, "DBLookupComboBox1", "Наблюдатель");
  press(*w, "nbPost");
  ASSERT_TRUE(MessageBox::shown().isEmpty()) << s(shown());
  EXPECT_EQ(person(kGusev, "RoleID").toInt(), 4);
  EXPECT_EQ(rolesOf(kLogin), rolesFor(Role::Observer));

  // Taken away: no login, no user, no sign-in.
  MessageBox::clearShown();
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  child<QPushButton>(*w, "RemoveLoginButton")->click();
  EXPECT_TRUE(person(kGusev, "login").isNull()) << s(shown());
  EXPECT_TRUE(sql(q("select SUSER_ID(:n)"), {{"n", kLogin}}).rows[0][0].isNull());
  EXPECT_TRUE(sql(q("select DATABASE_PRINCIPAL_ID(:n)"), {{"n", kLogin}}).rows[0][0].isNull());
  EXPECT_THROW(signInRole(kLogin, kSecondPassword), db::Error);

  // The register's own administrator is no server administrator: the server
  // refuses the login, and the person keeps having none.
  db::Connection demoAdmin;
  open(demoAdmin, q("demo_admin"), tsqltest::kDemoPassword);
  auto own = usersWindow(demoAdmin);
  select(*own, kGusev);
  type(*own, "LoginEdit", kLogin);
  MessageBox::clearShown();
  answerPassword(kFirstPassword);
  child<QPushButton>(*own, "PasswordButton")->click();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(shown().contains(q("permission"), Qt::CaseInsensitive)) << s(shown());
  EXPECT_FALSE(shown().contains(kFirstPassword)) << s(shown());
  EXPECT_TRUE(person(kGusev, "login").isNull());
  EXPECT_TRUE(sql(q("select SUSER_ID(:n)"), {{"n", kLogin}}).rows[0][0].isNull());
}

// A role change of a person who signs in, saved by the register's
// administrator demo_admin, who is no server administrator: the register's
// role and the server's role memberships change together or not at all.
TEST_F(AdminOnServer, ARoleChangeReachesTheServersRolesOrIsRefusedWhole) {
  // As deployed, and with demo_admin taken out of QuorixEditors (and, on
  // SQL Server, the administrators' ALTER on that role taken back), so that
  // it may not move that role's members on any server.
  for (const bool demoAdminEdits : {true, false}) {
    SCOPED_TRACE(demoAdminEdits ? "as deployed" : "demo_admin outside QuorixEditors");
    if (!demoAdminEdits) {
      sql(q("ALTER ROLE QuorixEditors DROP MEMBER demo_admin"));
      sql(q("IF SERVERPROPERTY('Babelfish') IS NULL EXEC (N'REVOKE ALTER ON ROLE::QuorixEditors FROM QuorixAdmins')"));
      sql(q("update licworkersContacts set RoleID = 2 where login = 'demo_head'"));
      sql(q("ALTER ROLE QuorixEditors ADD MEMBER demo_head"));
    }
    ASSERT_EQ(rolesOf(q("demo_head")), rolesFor(Role::DepartmentHead));
    db::Connection admin;
    open(admin, q("demo_admin"), tsqltest::kDemoPassword);
    auto w = usersWindow(admin);
    MessageBox::clearShown();
    select(*w, kHead);
    choose(*w, "DBLookupComboBox1", "Наблюдатель");
    press(*w, "nbPost");

    const int role = person(kHead, "RoleID").toInt();
    const QStringList roles = rolesOf(q("demo_head"));
    if (MessageBox::shown().isEmpty()) {
      // Both changed.
      EXPECT_EQ(role, 4);
      EXPECT_EQ(roles, rolesFor(Role::Observer));
    } else {
      // Neither changed, and the server's words say why.
      EXPECT_EQ(role, 2) << s(shown());
      EXPECT_EQ(roles, rolesFor(Role::DepartmentHead)) << s(shown());
      EXPECT_TRUE(shown().contains(q("permission"), Qt::CaseInsensitive)) << s(shown());
      EXPECT_EQ(w->qEmploee().state(), db::Dataset::State::Edit) << "the change stays to be cancelled";
    }
    if (!demoAdminEdits) {
      EXPECT_FALSE(MessageBox::shown().isEmpty()) << "the server let demo_admin move a role it is not in";
    }
    // The register's role still says what the server grants.
    EXPECT_EQ(roles, rolesFor(rights::roleFromId(role)));
  }
}

TEST_F(AdminOnServer, TheChangeLogViewerShowsTheTriggersRowsNewestFirst) {
  db::Connection head;
  open(head, q("demo_head"), tsqltest::kDemoPassword);
  head.execute(q("update licenses set notes = :n where id = 8"), {{"n", q("Проверка журнала «1»")}});

  db::Connection admin;
  open(admin, q("demo_admin"), tsqltest::kDemoPassword);
  QStringList titles, newest;
  testsupport::onNextModal([&](QDialog* d) {
    QAbstractItemModel* m = d->findChild<QTableView*>(q("Grid"))->model();
    for (int c = 0; c < m->columnCount(); ++c) {
      titles << m->headerData(c, Qt::Horizontal).toString();
      newest << m->data(m->index(0, c)).toString();
    }
    d->reject();
  });
  admin::viewLogs(nullptr, admin);
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << s(shown());
  ASSERT_EQ(titles.size(), 14);
  EXPECT_EQ(titles.mid(1, 3), (QStringList{q("Дата"), q("Пользователь"), q("Роль")}));
  ASSERT_EQ(newest.size(), 14);
  EXPECT_EQ(newest.mid(2, 6),
            (QStringList{q("demo_head"), q("Руководитель отдела"), q("Отдел информационных технологий"), q("Изменение"),
                         q("licenses"), q("8")}));
  // The changes field by field, the old value and the new.
  EXPECT_TRUE(newest[10].contains(q("→ Проверка журнала «1»"))) << s(newest[10]);

  // The filters as the server reads them: by record number or text, user
  // and days.
  const auto count = [&](const admin::LogFilter& filter) {
    db::Params params;
    const db::Result r = admin.query(admin::logListFiltered(admin.dialect(), filter, params), params);
    return r.rows.size();
  };
  const QDate today = QDate::currentDate();
  struct Case {
    const char* what;
    admin::LogFilter filter;
    bool found;
  };
  const Case cases[] = {
      {"record 8 by demo_head today", {8, {}, q("demo_head"), today, today}, true},
      {"a text no licence name holds", {std::nullopt, q("Нет такой лицензии"), {}, {}, {}}, false},
      {"another user", {8, {}, q("demo_observer"), {}, {}}, false},
      {"only yesterday", {8, {}, {}, today.addDays(-1), today.addDays(-1)}, false},
      {"from today on", {std::nullopt, {}, {}, today, {}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(count(c.filter) > 0, c.found) << c.what;
  EXPECT_FALSE(admin.query(admin::logUsers().text(admin.dialect())).rows.isEmpty());
}

// Babelfish has neither BACKUP nor RESTORE DATABASE: both are refused with a
// message that says so, before anything is made or replaced. SQL Server
// writes the backup into its own folder for them.
TEST_F(AdminOnServer, BackupAndRestoreWhereTheServerHasThem) {
  db::Connection admin;
  open(admin);
  const bool babelfish = tsqltest::isBabelfish(admin);
  const QString folder = admin::backupFolder(admin);
  if (babelfish) {
    EXPECT_EQ(folder, admin::backupFolder());
    testsupport::TempDir out;
    const QString target = out.file(q("Backup"));
    for (db::Connection* c : {&admin}) {
      const QString backup = testsupport::errorOf([&] { admin::QuorixBackup::BackupDatabase(c, target, database_); });
      const QString restore = testsupport::errorOf([&] { admin::restoreDatabase(*c, out.file(q("x.bak"))); });
      for (const QString& error : {backup, restore}) {
        EXPECT_TRUE(error.startsWith(lang::TranslateText(lang::kMsgBackupNotOnServer).section(u'%', 0, 0))) << s(error);
        EXPECT_TRUE(error.contains(q("Babelfish"))) << s(error);
      }
      EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is made for a refused backup";
      EXPECT_EQ(c->database().toLower(), database_.toLower());
    }
    return;
  }
  const QString serverFolder =
      sql(q("select CAST(SERVERPROPERTY('InstanceDefaultBackupPath') AS nvarchar(4000))")).rows[0][0].toString();
  if (!serverFolder.isEmpty()) {
    EXPECT_EQ(folder, serverFolder);
  }
  const QString path = admin::QuorixBackup::BackupDatabase(&admin, folder, database_);
  EXPECT_TRUE(path.startsWith(folder)) << s(path);
  EXPECT_TRUE(path.endsWith(q(".bak")));
  // A file the server cannot read: its own words, and the connection is
  // back in its database.
  const QString missing = testsupport::errorOf([&] { admin::restoreDatabase(admin, path + q(".none")); });
  EXPECT_FALSE(missing.isEmpty());
  EXPECT_EQ(admin.database(), database_);
}

}  // namespace
