// The users and contacts window, signed in as the administrator of the demo
// database: the roles it puts back, persons added, changed and deleted
// through its editors and navigator, a second user changing the same person,
// and the sign-in it gives and takes away.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "admin/userswindow.h"
#include "db/connection.h"
#include "db/error.h"
#include "lang/language.h"
#include "platform/itemroles.h"
#include "platform/ui/messagebox.h"
#include "testsupport.h"
#include "userswindowcontrols.h"

namespace {

using admin::Navigator;
using platform::MessageBox;

QString q(const char* s) { return QString::fromUtf8(s); }

constexpr const char* kPetrov = "Петров Игорь Семёнович";   // responsible for records, no sign-in
constexpr const char* kGusev = "Гусев Артём Николаевич";    // responsible for records
constexpr const char* kHead = "Кузнецова Марина Олеговна";  // signs in as demo_head

class UsersWindowTest : public ::testing::Test, protected userswindowtest::UsersWindowControls {
 protected:
  void SetUp() override {
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    lang::resetLanguage();
    connection_.open(demo_.osLogin());
  }
  void TearDown() override { MessageBox::clearShown(); }

  // The window as the main window shows it, on the administrator's connection.
  std::unique_ptr<admin::UsersWindow> open() {
    auto w = std::make_unique<admin::UsersWindow>();
    w->setConnection(&connection_);
    w->setUser(&administrator_);
    w->show();
    return w;
  }
  // The role record of the signed-in administrator, as the main window
  // hands it over.
  rights::RoleRecord administrator_{true, rights::Role::Administrator, q("Администратор"), 1, {}};
  // Runs a statement on a connection of its own, as another user would.
  db::Result sql(const QString& text, const db::Params& params = {}) {
    db::Connection c;
    c.open(demo_.osLogin());
    return c.run(text, params).result;
  }
  QVariant person(const char* name, const char* column) {
    const db::Result r =
        sql(QStringLiteral("select %1 from licworkersContacts where FIO = :n").arg(q(column)), {{"n", q(name)}});
    return r.rows.isEmpty() ? QVariant() : r.rows[0][0];
  }

  // What the grid shows in a column of the current row.
  static QString cell(admin::UsersWindow& w, const char* field) {
    QAbstractItemModel* m = child<QTableView>(w, "DBGrid1")->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal, platform::kFieldNameRole).toString() == q(field))
        return m->data(m->index(w.qEmploee().recNo(), c)).toString();
    ADD_FAILURE() << "no column " << field;
    return {};
  }
  // Signs in with a SQL login; answers the role the register gives it, or
  // throws the engine's error.
  int signInRole(const QString& login, const QString& password) {
    db::Connection c;
    c.open(demo_.sqlLogin(login, password));
    const db::Result r = c.query(q("select RoleID from licworkersContacts where login = SUSER_NAME()"));
    return r.rows.isEmpty() ? 0 : r.rows[0][0].toInt();
  }

  testsupport::DemoDatabase demo_;
  db::Connection connection_;
};

TEST_F(UsersWindowTest, OpeningPutsBackOnlyMissingRoles) {
  sql(q("update licworkersContacts set RoleID = null where RoleID = 4"));
  sql(q("delete from licUserRoles where ID = 4"));
  sql(q("update licUserRoles set RoleName = 'Шеф отдела' where ID = 2"));
  auto w = open();
  const db::Result roles = sql(q("select ID, RoleName from licUserRoles order by ID"));
  ASSERT_EQ(roles.rows.size(), 4);
  EXPECT_EQ(roles.rows[1][1].toString(), q("Шеф отдела"));
  EXPECT_EQ(roles.rows[3][1].toString(), q("Наблюдатель"));
  // The role box in the order of the roles' numbers, after "none".
  auto* box = child<QComboBox>(*w, "DBLookupComboBox1");
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items.append(box->itemText(i));
  EXPECT_EQ(items, QStringList({"", q("Администратор"), q("Шеф отдела"), q("Ответственный"), q("Наблюдатель")}));
  // A person without role or department shows empty cells.
  select(*w, kPetrov);
  sql(q("update licworkersContacts set RoleID = null, DeptID = null where FIO = :n"), {{"n", q(kPetrov)}});
  press(*w, "nbRefresh");
  EXPECT_EQ(cell(*w, "RoleName"), QString());
  EXPECT_EQ(cell(*w, "Deptname"), QString());
}

TEST_F(UsersWindowTest, ANewPersonShowsTheNamesAtOnceAndStaysCurrent) {
  auto w = open();
  const int before = w->qEmploee().recordCount();
  press(*w, "nbInsert");
  type(*w, "DBEdit1", q("Зайцева Анна Петровна"));
  type(*w, "DBEdit2", q("Экономист"));
  choose(*w, "DBLookupComboBox1", "Ответственный");
  choose(*w, "DBLookupComboBox2", "Бухгалтерия");
  // Before the save the grid already names the choices.
  EXPECT_EQ(cell(*w, "RoleName"), q("Ответственный"));
  EXPECT_EQ(cell(*w, "Deptname"), q("Бухгалтерия"));
  press(*w, "nbPost");
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  EXPECT_EQ(w->qEmploee().recordCount(), before + 1);
  EXPECT_EQ(w->qEmploee().value(q("FIO")).toString(), q("Зайцева Анна Петровна"));
  EXPECT_EQ(cell(*w, "RoleName"), q("Ответственный"));
  EXPECT_EQ(cell(*w, "Deptname"), q("Бухгалтерия"));
  EXPECT_EQ(person("Зайцева Анна Петровна", "RoleID").toInt(), 3);
  EXPECT_EQ(person("Зайцева Анна Петровна", "DeptID").toInt(), 2);
  EXPECT_EQ(person("Зайцева Анна Петровна", "Position").toString(), q("Экономист"));
  EXPECT_TRUE(person("Зайцева Анна Петровна", "phone").isNull());
}

TEST_F(UsersWindowTest, ChangesAreSavedWhenMovingOnOrClosing) {
  auto w = open();
  select(*w, kPetrov);
  type(*w, "DBEdit3", q("+7 900 555-55-55"));
  select(*w, kGusev);  // moving on saves
  EXPECT_EQ(person(kPetrov, "phone").toString(), q("+7 900 555-55-55"));
  EXPECT_EQ(w->qEmploee().value(q("FIO")).toString(), q(kGusev));

  // Closing asks: No drops the change, Yes saves it.
  type(*w, "DBEdit2", q("Старший бухгалтер"));
  MessageBox::setNextAnswer(MessageBox::Answer::No);
  w->reject();
  EXPECT_EQ(person(kGusev, "Position").toString(), q("Бухгалтер"));
  w->show();
  select(*w, kGusev);
  type(*w, "DBEdit2", q("Старший бухгалтер"));
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  w->reject();
  EXPECT_EQ(person(kGusev, "Position").toString(), q("Старший бухгалтер"));
  EXPECT_FALSE(w->isVisible());
}

TEST_F(UsersWindowTest, EveryWriteIsTheAdministratorsAtTheMomentItIsMade) {
  sql(q("insert into licworkersContacts (FIO, phone) values ('Временный контакт', '1')"));
  auto w = open();
  const rights::RoleRecord head{true, rights::Role::DepartmentHead, q("Руководитель отдела"), 1, q("demo_head")};
  const QString refused = lang::TranslateText(lang::kMsgNoRightToUsers);
  for (const rights::RoleRecord* user : {&head, static_cast<const rights::RoleRecord*>(nullptr)}) {
    SCOPED_TRACE(user ? "head of department" : "nobody signed in");
    w->setUser(user);
    select(*w, kPetrov);
    // A save by the navigator, or by closing with Yes.
    type(*w, "DBEdit3", q("+7 000"));
    MessageBox::clearShown();
    press(*w, "nbPost");
    EXPECT_EQ(MessageBox::shown(), QStringList{refused});
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    w->reject();
    EXPECT_TRUE(w->isVisible());  // the window stays with the change
    EXPECT_NE(person(kPetrov, "phone").toString(), q("+7 000"));
    press(*w, "nbCancel");
    // A person deleted, a sign-in given or taken away.
    select(*w, "Временный контакт");
    MessageBox::clearShown();
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    press(*w, "nbDelete");
    EXPECT_TRUE(person("Временный контакт", "workerID").isValid());
    child<QLineEdit>(*w, "LoginEdit")->setText(q("temp.login"));
    child<QPushButton>(*w, "PasswordButton")->click();
    select(*w, kHead);
    child<QPushButton>(*w, "RemoveLoginButton")->click();
    EXPECT_EQ(person(kHead, "login").toString(), q("demo_head"));
    EXPECT_FALSE(person("Временный контакт", "login").toBool());
    EXPECT_EQ(MessageBox::shown(),
              (QStringList{lang::TranslateText(lang::kMsgDeleteRecord), refused, refused, refused}));
  }
}

TEST_F(UsersWindowTest, AnotherUserChangedOrDeletedThePerson) {
  struct Case {
    const char* name;
    const char* meanwhile;
  };
  const Case cases[] = {
      {"changed", "update licworkersContacts set phone = 'чужой' where FIO = :n"},
      {"deleted", "delete from licworkersContacts where FIO = :n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    sql(q("insert into licworkersContacts (FIO, phone) values ('Временный контакт', '1')"));
    auto w = open();
    select(*w, "Временный контакт");
    type(*w, "DBEdit3", q("мой"));
    sql(q(k.meanwhile), {{"n", q("Временный контакт")}});
    MessageBox::clearShown();
    press(*w, "nbPost");
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgChangedMeanwhile)});
    // Nothing overwritten; what was typed is still there to copy or drop.
    EXPECT_NE(person("Временный контакт", "phone").toString(), q("мой"));
    EXPECT_TRUE(w->qEmploee().isPending());
    press(*w, "nbCancel");
    press(*w, "nbRefresh");
    sql(q("delete from licworkersContacts where FIO = 'Временный контакт'"));
  }
}

TEST_F(UsersWindowTest, DeletingAPerson) {
  sql(q("insert into licworkersContacts (FIO) values ('Лишний контакт')"));
  auto w = open();
  struct Case {
    const char* person;
    QString message;  // empty: asked, then deleted
  };
  const Case cases[] = {
      {kPetrov, lang::TranslateText(lang::kMsgPersonInUse).arg(q(kPetrov)).arg(4)},
      {kHead, lang::TranslateText(lang::kMsgPersonHasSignIn).arg(q(kHead))},
      {"Лишний контакт", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.person);
    MessageBox::setTestMode(true);
    select(*w, k.person);
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    press(*w, "nbDelete");
    if (k.message.isEmpty()) {
      EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgDeleteRecord)});
      EXPECT_FALSE(person(k.person, "workerID").isValid());
    } else {
      ASSERT_EQ(MessageBox::shown().size(), 1);
      EXPECT_EQ(MessageBox::shown()[0].section(u'(', 0, 0), k.message.section(u'(', 0, 0));
      EXPECT_TRUE(person(k.person, "workerID").isValid());
    }
  }
}

TEST_F(UsersWindowTest, GivingChangingAndTakingAwayASignIn) {
  // Names and passwords with brackets, quotes and semicolons go through as
  // they are and touch nobody else.
  const QString name = q("o'brien];x"), first = q("p'w]d;--1"), second = q("вт0рой;'пароль]");
  const db::Result othersBefore =
      sql(q("select workerID, login from licworkersContacts where FIO <> :n order by 1"), {{"n", q(kGusev)}});
  auto w = open();
  select(*w, kGusev);
  type(*w, "LoginEdit", name);
  answerPassword(first);
  child<QPushButton>(*w, "PasswordButton")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgSignInSaved).arg(name)});
  EXPECT_EQ(person(kGusev, "login").toString(), name);
  EXPECT_EQ(signInRole(name, first), 3);  // Гусев is a responsible person
  EXPECT_EQ(cell(*w, "login"), name);

  // A new password: the old one no longer signs in.
  answerPassword(second);
  child<QPushButton>(*w, "PasswordButton")->click();
  EXPECT_EQ(signInRole(name, second), 3);
  EXPECT_THROW(signInRole(name, first), db::Error);

  // Taken away: the next sign-in fails with the engine's words.
  MessageBox::clearShown();
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  child<QPushButton>(*w, "RemoveLoginButton")->click();
  EXPECT_TRUE(person(kGusev, "login").isNull());
  try {
    signInRole(name, second);
    ADD_FAILURE() << "signed in without a sign-in";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Login failed for user '%1'.").arg(name));
  }
  EXPECT_EQ(
      sql(q("select workerID, login from licworkersContacts where FIO <> :n order by 1"), {{"n", q(kGusev)}}).rows,
      othersBefore.rows);
}

TEST_F(UsersWindowTest, SignInRefusals) {
  auto w = open();
  // A name another person holds: refused before any password is asked.
  select(*w, kGusev);
  type(*w, "LoginEdit", q("DEMO_HEAD"));
  child<QPushButton>(*w, "PasswordButton")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgSignInTaken).arg(q("DEMO_HEAD"), q(kHead))});
  EXPECT_TRUE(person(kGusev, "login").isNull());
  // No name.
  MessageBox::clearShown();
  type(*w, "LoginEdit", q("   "));
  child<QPushButton>(*w, "PasswordButton")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgSignInNameRequired)});
  // One's own sign-in stays.
  MessageBox::clearShown();
  const QString own = connection_.login();
  const db::Result me = sql(q("select FIO from licworkersContacts where login = :l"), {{"l", own}});
  ASSERT_EQ(me.rows.size(), 1);
  select(*w, me.rows[0][0].toString().toUtf8().constData());
  child<QPushButton>(*w, "RemoveLoginButton")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgOwnSignIn)});
  EXPECT_EQ(person(me.rows[0][0].toString().toUtf8().constData(), "login").toString(), own);
}

TEST_F(UsersWindowTest, TheDigestChoiceIsSavedWithThePersonAndShownInTheGrid) {
  // A person who signs in and a contact who does not, each through the
  // choices: weekly, daily, and back to the mail run's schedule.
  const struct {
    const char* name;
    const char* item;
    QVariant stored;
  } cases[] = {
      {kHead, "Еженедельно, ср", 3},
      {kPetrov, "Ежедневно", 0},
      {kPetrov, "Еженедельно, вс", 7},
      {kHead, "По расписанию", QVariant()},
  };
  auto w = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.item);
    select(*w, c.name);
    choose(*w, "DigestBox", c.item);
    press(*w, "nbPost");
    EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
    const QVariant stored = person(c.name, "DigestDay");
    EXPECT_EQ(stored.isNull(), c.stored.isNull());
    if (!c.stored.isNull()) {
      EXPECT_EQ(stored.toInt(), c.stored.toInt());
    }
    EXPECT_EQ(cell(*w, "DigestDay"), q(c.item));
    // Read back: the box shows the stored choice after another person.
    select(*w, kGusev);
    EXPECT_EQ(child<QComboBox>(*w, "DigestBox")->currentText(), q("По расписанию"));
    select(*w, c.name);
    EXPECT_EQ(child<QComboBox>(*w, "DigestBox")->currentText(), q(c.item));
  }
}

TEST(UsersWindowDigest, ChoicesReadInTheUsersLanguage) {
  lang::LoadLanguage(QStringLiteral("en"));
  const std::pair<QVariant, const char*> cases[] = {
      {QVariant(), "As scheduled"}, {0, "Daily"}, {1, "Weekly, Mon"}, {7, "Weekly, Sun"}, {9, "9"}};
  for (const auto& [day, text] : cases) EXPECT_EQ(admin::digestChoiceText(day), q(text)) << text;
  lang::resetLanguage();
}

}  // namespace
