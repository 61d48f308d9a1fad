// The notice of the demo database's sign-ins with the public password,
// against the embedded demo database: for whom and how often it comes, and
// what its commands leave in the persons' rows and the engine's logins (who
// can still sign in, with which password), a failure part way included.

#include "admin/demologins.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <ostream>

#include "admin/passworddialog.h"
#include "db/connection.h"
#include "db/error.h"
#include "lang/language.h"
#include "lang/strings.h"
#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/ui/messagebox.h"
#include "screenfit.h"
#include "testsupport.h"

// Readable texts in test failures.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using platform::MessageBox;
using rights::Role;

const QString kDemoPassword = QStringLiteral("Quorix-demo-1");
const QStringList kAll{"demo_admin", "demo_head", "demo_resp", "demo_observer"};

class DemoLogins : public testsupport::FreshFoldersTest {
 protected:
  // The program's own folder: its language files.
  DemoLogins() : FreshFoldersTest(ProgramFolder::Real) {}

  void SetUp() override {
    FreshFoldersTest::SetUp();
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    lang::LoadLanguage(QStringLiteral("en"));
    os_.open(demo_.osLogin());
  }
  void TearDown() override {
    lang::resetLanguage();
    FreshFoldersTest::TearDown();
  }

  // Whether `login` signs in with `password`.
  bool signsIn(const QString& login, const QString& password) const {
    db::Connection c;
    try {
      c.open(demo_.sqlLogin(login, password));
    } catch (const db::Error&) {
      return false;
    }
    return true;
  }
  // The demo logins that sign in with the public password.
  QStringList openLogins() const {
    QStringList open;
    for (const QString& l : kAll)
      if (signsIn(l, kDemoPassword)) open << l;
    return open;
  }
  // Each person of the demo by name, with the login their row holds.
  QStringList persons() {
    QStringList rows;
    for (const QVariantList& r :
         os_.query(QStringLiteral("select FIO, login from licworkersContacts where workerID <= 4 order by workerID"))
             .rows)
      rows << r[0].toString() + u'|' + r[1].toString();
    return rows;
  }

  template <typename T>
  static T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }

  testsupport::DemoDatabase demo_;
  db::Connection os_;
  const rights::RoleRecord osAdmin_{true, Role::Administrator, QStringLiteral("Administrator"), 0, {}};
};

QStringList loginsOf(const QList<admin::DemoLogin>& logins) {
  QStringList names;
  for (const admin::DemoLogin& l : logins) names << l.login;
  return names;
}

// The notice comes for the administrators only, the operating-system
// account and demo_admin alike, and once per server and database.
TEST_F(DemoLogins, DueOnceForAdministratorsOnly) {
  struct Case {
    const char* login;  // empty: the operating-system account
    Role role;
    bool due;
  };
  const Case cases[] = {{"", Role::Administrator, true},
                        {"demo_admin", Role::Administrator, true},
                        {"demo_head", Role::DepartmentHead, false},
                        {"demo_resp", Role::Responsible, false},
                        {"demo_observer", Role::Observer, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login);
    db::Connection connection;
    connection.open(*c.login ? demo_.sqlLogin(QString::fromLatin1(c.login)) : demo_.osLogin());
    const rights::RoleRecord user{true, c.role, {}, 1, connection.login()};
    EXPECT_EQ(loginsOf(admin::demoLoginsNoticeDue(connection, user)), c.due ? kAll : QStringList());
  }

  // The persons' names come with the logins.
  const QList<admin::DemoLogin> due = admin::demoLoginsNoticeDue(os_, osAdmin_);
  ASSERT_EQ(due.size(), 4);
  EXPECT_EQ(due[1].person, QString::fromUtf8("Кузнецова Марина Олеговна"));
  EXPECT_EQ(due[1].role, Role::DepartmentHead);

  // Shown once: Later closes it, and the next sign-in finds it marked.
  testsupport::onNextModal([](QDialog* d) { child<QPushButton>(d, "LaterButton")->click(); });
  EXPECT_TRUE(admin::offerDemoLoginsNotice(nullptr, os_, osAdmin_));
  EXPECT_FALSE(admin::offerDemoLoginsNotice(nullptr, os_, osAdmin_));
  EXPECT_TRUE(admin::demoLoginsNoticeDue(os_, osAdmin_).isEmpty());
  EXPECT_EQ(openLogins(), kAll);  // Later changes nothing
  // The mark is the login's on the database: another server, database or
  // login is not marked.
  const QString me = os_.login();
  EXPECT_TRUE(admin::demonotice::shown(QString(), QStringLiteral("QuorixDemo"), me));
  EXPECT_FALSE(admin::demonotice::shown(QStringLiteral("host,1433"), QStringLiteral("QuorixDemo"), me));
  EXPECT_FALSE(admin::demonotice::shown(QString(), QStringLiteral("Other"), me));
  EXPECT_FALSE(admin::demonotice::shown(QString(), QStringLiteral("QuorixDemo"), QStringLiteral("demo_admin")));
}

// demo_admin administers the register but may not change logins (on the
// embedded engine only the owner of the data folder may): its notice says
// who can, without commands the engine would refuse, and the owner's own
// notice is still to come.
TEST_F(DemoLogins, ALoginThatMayNotChangeLoginsIsToldWhoCan) {
  db::Connection own;
  own.open(demo_.sqlLogin(QStringLiteral("demo_admin")));
  const rights::RoleRecord user{true, Role::Administrator, {}, 1, own.login()};
  EXPECT_FALSE(admin::mayManageLogins(own));
  EXPECT_TRUE(admin::mayManageLogins(os_));
  bool seen = false;
  testsupport::onNextModal([&](QDialog* d) {
    seen = true;
    EXPECT_FALSE(child<QPushButton>(d, "RemoveButton")->isVisible());
    EXPECT_FALSE(child<QPushButton>(d, "PasswordsButton")->isVisible());
    EXPECT_FALSE(child<QLabel>(d, "OwnLabel")->isVisible());
    QLabel* ask = child<QLabel>(d, "AskLabel");
    EXPECT_TRUE(ask->isVisible());
    EXPECT_EQ(ask->text(), lang::TranslateText(lang::kDemoLoginsAskAdministrator));
    EXPECT_TRUE(testsupport::controlsOffScreen(d).isEmpty());
    child<QPushButton>(d, "LaterButton")->click();
  });
  EXPECT_TRUE(admin::offerDemoLoginsNotice(nullptr, own, user));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(admin::demoLoginsNoticeDue(own, user).isEmpty());
  EXPECT_EQ(admin::demoLoginsNoticeDue(os_, osAdmin_).size(), 4);
}

// The notice's commands check the user's role as they write: called for a
// user who does not administer (or no longer does), they change nothing.
TEST_F(DemoLogins, TheCommandsRefuseAUserWhoDoesNotAdminister) {
  for (const Role role : {Role::DepartmentHead, Role::Responsible, Role::Observer}) {
    SCOPED_TRACE(int(role));
    const rights::RoleRecord user{true, role, {}, 1, os_.login()};
    admin::DemoLoginsDialog d(os_, user, admin::remainingDemoLogins(os_));
    d.show();
    for (const char* b : {"RemoveButton", "PasswordsButton"}) {
      MessageBox::clearShown();
      MessageBox::setNextAnswer(MessageBox::Answer::Yes);
      child<QPushButton>(&d, b)->click();
      EXPECT_TRUE(MessageBox::shown().contains(lang::TranslateText(lang::kMsgNoRightToUsers))) << b;
    }
    EXPECT_EQ(openLogins(), kAll);
  }
}

// A key names its server and database however they are spelt, and reads
// back from the file as it was written.
TEST_F(DemoLogins, TheMarkHoldsAnyServerAndDatabaseName) {
  const std::pair<QString, QString> names[] = {
      {"", "QuorixDemo"}, {".\\SQLEXPRESS", "Quorix Demo"}, {"host,1433", "a=b;[c]"}, {"сервер", "База «учёт»"}};
  const QString login = QStringLiteral("DOMAIN\\Anna");
  for (const auto& [server, database] : names) admin::demonotice::markShown(server, database, login);
  for (const auto& [server, database] : names) {
    SCOPED_TRACE(database.toStdString());
    EXPECT_TRUE(admin::demonotice::shown(server, database, login));
    EXPECT_TRUE(admin::demonotice::shown(server, database, login.toUpper())) << "logins ignore letter case";
    EXPECT_FALSE(admin::demonotice::shown(server, database + u'x', login));
  }
  EXPECT_EQ(admin::demonotice::key(QString(), QStringLiteral("QuorixDemo"), QStringLiteral("Demo_Admin")),
            "(embedded)/QuorixDemo/demo_admin");
  admin::demonotice::markShown(QString(), QStringLiteral("QuorixDemo"), QStringLiteral("demo_admin"));
  EXPECT_EQ(platform::readIniString(platform::GetSettingsPath(false), QStringLiteral("DEMOLOGINS"),
                                    QStringLiteral("(embedded)/QuorixDemo/demo_admin")),
            "1");
}

// Removing as the operating-system account: every demo login goes, its
// person stays as a contact, and the notice closes; with none left it is no
// longer due.
TEST_F(DemoLogins, RemoveLeavesThePersonsAsContacts) {
  const QStringList before = persons();
  admin::DemoLoginsDialog d(os_, osAdmin_, admin::remainingDemoLogins(os_));
  d.show();
  EXPECT_FALSE(child<QLabel>(&d, "OwnLabel")->isVisible());
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  child<QPushButton>(&d, "RemoveButton")->click();

  EXPECT_EQ(MessageBox::shown(),
            (QStringList{"Remove the sign-ins demo_admin, demo_head, demo_resp, demo_observer? Their persons stay in "
                         "the list as contacts without a sign-in.",
                         "Sign-ins removed: demo_admin, demo_head, demo_resp, demo_observer. Their persons stay in "
                         "the list as contacts without a sign-in."}));
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(openLogins(), QStringList());
  QStringList contacts;
  for (const QString& p : before) contacts << p.section(u'|', 0, 0) + u'|';
  EXPECT_EQ(persons(), contacts);
  EXPECT_TRUE(admin::remainingDemoLogins(os_).isEmpty());
  EXPECT_TRUE(admin::demoLoginsNoticeDue(os_, osAdmin_).isEmpty());
}

// Signed in as demo_admin, the removal leaves that login out and the
// notice says so. The engine lets only the owner of its data folder drop
// logins: demo_admin's removal is refused, and the message says what was
// not changed. Run by one who may, the removal keeps the login named as
// one's own; with only that left, the notice offers its password alone.
TEST_F(DemoLogins, RemoveKeepsTheAdministratorsOwnLogin) {
  db::Connection own;
  own.open(demo_.sqlLogin(QStringLiteral("demo_admin")));
  const rights::RoleRecord user{true, Role::Administrator, {}, 1, own.login()};
  {
    admin::DemoLoginsDialog d(own, user, admin::remainingDemoLogins(own));
    d.show();
    QLabel* ownLabel = child<QLabel>(&d, "OwnLabel");
    EXPECT_TRUE(ownLabel->isVisible());
    EXPECT_TRUE(ownLabel->text().contains("\"demo_admin\""));

    child<QPushButton>(&d, "RemoveButton")->click();  // answered No
    EXPECT_EQ(openLogins(), kAll);

    MessageBox::clearShown();
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    child<QPushButton>(&d, "RemoveButton")->click();
    EXPECT_EQ(MessageBox::shown(),
              (QStringList{"Remove the sign-ins demo_head, demo_resp, demo_observer? Their persons stay in the list "
                           "as contacts without a sign-in.",
                           "The sign-in \"demo_head\" was not changed:\n"
                           "User does not have permission to perform this action.\n\n"
                           "Not changed: demo_resp, demo_observer."}));
    EXPECT_EQ(openLogins(), kAll);
    EXPECT_EQ(loginsOf(d.logins()), kAll);
  }

  const admin::DemoLoginsOutcome out =
      admin::removeDemoLogins(os_, admin::remainingDemoLogins(os_), QStringLiteral("DEMO_ADMIN"));
  EXPECT_EQ(out.done, (QStringList{"demo_head", "demo_resp", "demo_observer"}));
  EXPECT_EQ(openLogins(), QStringList{"demo_admin"});
  EXPECT_EQ(persons().value(0).section(u'|', 1), "demo_admin");
  admin::DemoLoginsDialog d(own, user, admin::remainingDemoLogins(own));
  d.show();
  EXPECT_EQ(loginsOf(d.logins()), QStringList{"demo_admin"});
  EXPECT_FALSE(child<QPushButton>(&d, "RemoveButton")->isEnabled());
  EXPECT_TRUE(child<QPushButton>(&d, "PasswordsButton")->isEnabled());
}

// New passwords, one password dialog per login: the public password no
// longer signs in, the new one does; a cancel part way says what was set
// and what was not, and leaves the rest in the notice.
TEST_F(DemoLogins, SetNewPasswords) {
  admin::DemoLoginsDialog d(os_, osAdmin_, admin::remainingDemoLogins(os_));
  d.show();
  auto typePassword = [](const QString& password) {
    return [password](QDialog* dialog) {
      ASSERT_NE(qobject_cast<admin::PasswordDialog*>(dialog), nullptr);
      testsupport::typeKeys(child<QLineEdit>(dialog, "Edit1"), password);
      testsupport::typeKeys(child<QLineEdit>(dialog, "Edit2"), password);
      child<QPushButton>(dialog, "Button1")->click();
    };
  };
  // demo_admin gets one, demo_head's dialog is cancelled.
  testsupport::onNextModal([&](QDialog* first) {
    testsupport::onNextModal([](QDialog* second) { second->reject(); });
    typePassword(QStringLiteral("Admin-new-1"))(first);
  });
  child<QPushButton>(&d, "PasswordsButton")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{"New passwords set for: demo_admin.\n\n"
                                             "Not changed: demo_head, demo_resp, demo_observer."});
  EXPECT_EQ(openLogins(), (QStringList{"demo_head", "demo_resp", "demo_observer"}));
  EXPECT_TRUE(signsIn(QStringLiteral("demo_admin"), QStringLiteral("Admin-new-1")));
  EXPECT_EQ(loginsOf(d.logins()), (QStringList{"demo_head", "demo_resp", "demo_observer"}));

  // Cancelled at once: nothing to tell, the notice stays.
  MessageBox::clearShown();
  testsupport::onNextModal([](QDialog* dialog) { dialog->reject(); });
  child<QPushButton>(&d, "PasswordsButton")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList());
  EXPECT_TRUE(d.isVisible());

  // The rest: each signs in with its own, and the notice closes.
  const QStringList passwords{"Head-new-1", "Resp-new-1", "Obs-new-1"};
  testsupport::onNextModal([&](QDialog* a) {
    testsupport::onNextModal([&](QDialog* b) {
      testsupport::onNextModal(typePassword(passwords[2]));
      typePassword(passwords[1])(b);
    });
    typePassword(passwords[0])(a);
  });
  child<QPushButton>(&d, "PasswordsButton")->click();
  EXPECT_EQ(MessageBox::shown().value(0), "New passwords set for: demo_head, demo_resp, demo_observer.");
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(openLogins(), QStringList());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(signsIn(kAll[i + 1], passwords[i])) << kAll[i + 1].toStdString();
}

// A failure part way: what was removed before it, the login it stopped at
// with the engine's reason, and those not reached, all in one message.
TEST_F(DemoLogins, AFailurePartWaySaysWhatWasDone) {
  const QList<admin::DemoLogin> logins = admin::remainingDemoLogins(os_);
  // Meanwhile someone else took demo_head's login off its person.
  os_.execute(QStringLiteral("update licworkersContacts set login = NULL where login = 'demo_head'"));
  const admin::DemoLoginsOutcome out = admin::removeDemoLogins(os_, logins, os_.login());
  EXPECT_EQ(out.done, QStringList{"demo_admin"});
  EXPECT_EQ(out.stoppedAt, "demo_head");
  EXPECT_EQ(out.notReached, (QStringList{"demo_resp", "demo_observer"}));
  EXPECT_EQ(admin::outcomeText(out, lang::kDemoLoginsRemoved),
            "Sign-ins removed: demo_admin. Their persons stay in the list as contacts without a sign-in.\n\n"
            "The sign-in \"demo_head\" was not changed:\n" +
                lang::TranslateText(lang::kMsgChangedMeanwhile) + "\n\nNot changed: demo_resp, demo_observer.");
  EXPECT_EQ(openLogins(), (QStringList{"demo_head", "demo_resp", "demo_observer"}));
}

}  // namespace
