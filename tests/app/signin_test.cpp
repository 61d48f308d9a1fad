// The sign-in dialog against the embedded demo database: the connection it
// builds, the main window it opens, what it saves and how it fails.

#include "app/signindialog.h"

#include "admin/categorydialog.h"
#include "admin/userswindow.h"
#include "app/passwordstore.h"
#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/error.h"
#include "db/registerscript.h"
#include "db/script.h"
#include "lang/language.h"
#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/system.h"
#include "platform/ui/messagebox.h"
#include "register/upgrade.h"
#include "registry/admincommands.h"
#include "registry/mainwindow.h"

#include "screenfit.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

// Readable failure output for texts and lists of texts.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using namespace app;
using platform::MessageBox;
using testsupport::TempDir;

namespace {

const QString kDemoPassword = QStringLiteral("Quorix-demo-1");
const QString kFailurePrefix = QStringLiteral("Ошибка подключения к демо-базе QuorixDemo:");
const QString kFailureAdvice =
    QStringLiteral("Выполните CreateQuorixDemo.sql на выбранном SQL Server и повторите вход.");

TEST(SignInConnectionString, QuotesWhatCouldSplitItAndLeavesOutCredentialsUnderWindowsAuth) {
  struct Case {
    LoginParams params;
    QString expected;
    platform::OdbcSettings odbc = {};
  };
  const QString head = "Provider=SQLOLEDB;Data Source=(embedded);Initial Catalog=QuorixDemo;";
  const Case cases[] = {
      {{"(embedded)", "QuorixDemo", "demo_head", "secret", false},
       head + "User ID=demo_head;Password=secret;Persist Security Info=False;"},
      {{"(embedded)", "QuorixDemo", "demo_head", "secret", true},
       head + "Integrated Security=SSPI;Persist Security Info=False;"},
      {{"(embedded)", "QuorixDemo", "", "", false}, head + "User ID=;Password=;Persist Security Info=False;"},
      {{"(embedded)", "QuorixDemo", "u", "a;Integrated Security=SSPI", false},
       head + "User ID=u;Password=\"a;Integrated Security=SSPI\";Persist Security Info=False;"},
      {{" srv ", "Db;x", "u\"v", "p", false},
       "Provider=SQLOLEDB;Data Source=\" srv \";Initial Catalog=\"Db;x\";User ID=\"u\"\"v\";Password=p;"
       "Persist Security Info=False;"},
      // The ODBC driver and its options that the settings name.
      {{"srv", "Db", "u", "p", true},
       "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=Db;Integrated Security=SSPI;Persist Security Info=False;"
       "Driver=ODBC Driver 18 for SQL Server;Driver Options=\"Encrypt=yes;TrustServerCertificate=no\";",
       {"ODBC Driver 18 for SQL Server", "Encrypt=yes;TrustServerCertificate=no"}},
      {{"srv", "Db", "u", "p", true},
       "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=Db;Integrated Security=SSPI;Persist Security Info=False;"
       "Driver=FreeTDS;",
       {"FreeTDS", ""}},
  };
  for (const Case& c : cases) {
    const QString s = signInConnectionString(c.params, c.odbc);
    EXPECT_EQ(s, c.expected);
    const db::ConnectionString parsed = db::ConnectionString::parse(s);
    EXPECT_EQ(parsed.value("Data Source"), c.params.server);
    EXPECT_EQ(parsed.integratedSecurity(), c.params.windowsAuth) << s.toStdString();
    EXPECT_EQ(parsed.value("Driver Options"), c.odbc.options) << s.toStdString();
  }
}

// The demo database in the engine's default data folder (which the test main
// points into a temporary home), so that the server field's "(embedded)"
// finds it as typed; a settings folder and a program folder of each test.
class SignIn : public testsupport::FreshFoldersTest {
 protected:
  static void SetUpTestSuite() {
    MessageBox::setTestMode(true);
    testsupport::createDemoDatabase(platform::embeddedDataDir());
  }

  void SetUp() override {
    FreshFoldersTest::SetUp();
    lang::resetLanguage();
    MessageBox::clearShown();
  }
  void TearDown() override {
    lang::resetLanguage();
    FreshFoldersTest::TearDown();
  }

  // A shown dialog whose last sign-in step only records the main window.
  std::unique_ptr<SignInDialog> dialog() {
    ran_ = nullptr;
    auto d = std::make_unique<SignInDialog>(store_, 0);
    d->setMainWindowRunner([this](registry::MainWindow& w) { ran_ = &w; });
    d->show();
    return d;
  }
  template <typename T>
  static T* control(QWidget* d, const char* name) {
    T* w = d->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static void signIn(QWidget* d, const QString& database, const QString& user, const QString& password) {
    control<QLineEdit>(d, "Edit2")->setText(database);
    control<QLineEdit>(d, "Edit3")->setText(user);
    control<QLineEdit>(d, "Edit4")->setText(password);
    control<QPushButton>(d, "Button1")->click();
  }
  static int liveMainWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<registry::MainWindow*>(w)) ++n;
    return n;
  }
  static void osAccountRuns(const QString& sql, const db::Params& params = {}) {
    db::ConnectionString cs;
    cs.set("Data Source", "(embedded)");
    cs.set("Initial Catalog", "master");
    cs.set("Integrated Security", "SSPI");
    db::Connection c;
    c.open(cs.toString());
    c.execute(sql, params);
  }
  QString settingsPath() const { return appData_.file("QuorixDesk/quorix.ini"); }
  QString saved(const char* key) const {
    return platform::readIniString(settingsPath(), "LOGIN", QString::fromLatin1(key), "<none>");
  }
  // Nothing shown, the runner ran on the dialog's one main window.
  void expectSignedIn(const SignInDialog& d) const {
    EXPECT_EQ(MessageBox::shown(), QStringList());
    ASSERT_NE(d.mainWindow(), nullptr);
    EXPECT_EQ(ran_, d.mainWindow());
    EXPECT_EQ(liveMainWindows(), 1);
    EXPECT_TRUE(d.isHidden());
  }
  void expectStillSigningIn(const SignInDialog& d) const {
    EXPECT_EQ(d.mainWindow(), nullptr);
    EXPECT_EQ(ran_, nullptr);
    EXPECT_EQ(liveMainWindows(), 0);
    EXPECT_TRUE(d.isVisible());
  }

  MemoryPasswordStore store_;
  registry::MainWindow* ran_ = nullptr;
};

TEST_F(SignIn, DialogLayoutShowsEverythingUnclipped) {
  const auto d = dialog();
  EXPECT_EQ(d->objectName(), "Form2");
  EXPECT_EQ(d->windowTitle(), "Quorix Desk ");
  EXPECT_EQ(d->size(), QSize(275, 377));
  EXPECT_TRUE(testsupport::resizable(d.get()));
  EXPECT_EQ(control<QLineEdit>(d.get(), "Edit1")->text(), "(embedded)");
  EXPECT_EQ(control<QLineEdit>(d.get(), "Edit2")->text(), "Quorix");
  EXPECT_EQ(control<QLineEdit>(d.get(), "Edit4")->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(control<QCheckBox>(d.get(), "CheckBox1")->isChecked());
  EXPECT_FALSE(control<QCheckBox>(d.get(), "CheckBox2")->isChecked());
  // Every field has its label.
  for (const auto& [label, field] :
       {std::pair{"Label1", "Edit1"}, {"Label2", "Edit2"}, {"Label3", "Edit3"}, {"Label4", "Edit4"}}) {
    EXPECT_TRUE(control<QLabel>(d.get(), label)->isVisible()) << label;
    EXPECT_EQ(control<QLabel>(d.get(), label)->buddy(), control<QWidget>(d.get(), field)) << label;
  }

  // Tab order among the controls that take focus.
  const QStringList order = {"Edit1", "Edit2", "Edit3", "Edit4", "Button1", "Button2", "CheckBox1", "CheckBox2"};
  QStringList seen;
  QWidget* w = control<QWidget>(d.get(), "Edit1");
  do {
    if (order.contains(w->objectName())) seen << w->objectName();
    w = w->nextInFocusChain();
  } while (w && w->objectName() != "Edit1");
  EXPECT_EQ(seen, order);

  // Every text fits its control with the platform's fonts, and no two
  // visible controls overlap.
  QList<QWidget*> shown;
  for (QWidget* c : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!c->isVisible()) continue;
    shown << c;
    if (qobject_cast<QLineEdit*>(c) || c->objectName() == "Image1") continue;
    EXPECT_LE(c->sizeHint().width(), c->width()) << c->objectName().toStdString();
    EXPECT_LE(c->fontMetrics().height(), c->height()) << c->objectName().toStdString();
  }
  EXPECT_EQ(shown.size(), 13);
  for (int i = 0; i < shown.size(); ++i)
    for (int j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << shown[i]->objectName().toStdString() << " / " << shown[j]->objectName().toStdString();

  // Windows authentication hides exactly the user's fields and labels.
  auto* windowsAuth = control<QCheckBox>(d.get(), "CheckBox2");
  for (const bool ticked : {true, false, true}) {
    windowsAuth->click();
    for (const char* name : {"Edit3", "Edit4", "Label3", "Label4"})
      EXPECT_EQ(control<QWidget>(d.get(), name)->isVisible(), !ticked) << name;
    EXPECT_TRUE(control<QWidget>(d.get(), "Label2")->isVisible());
  }

  control<QPushButton>(d.get(), "Button2")->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(liveMainWindows(), 0);
}

TEST_F(SignIn, EachDemoLoginOpensTheRegisterInItsRoleAndIsSaved) {
  using rights::Role;
  const std::pair<QString, Role> logins[] = {{"demo_admin", Role::Administrator},
                                             {"demo_head", Role::DepartmentHead},
                                             {"demo_resp", Role::Responsible},
                                             {"demo_observer", Role::Observer}};
  for (const auto& [login, role] : logins) {
    SCOPED_TRACE(login.toStdString());
    {
      const auto d = dialog();
      signIn(d.get(), "QuorixDemo", login, kDemoPassword);
      expectSignedIn(*d);
      registry::MainWindow* w = d->mainWindow();
      EXPECT_EQ(w->windowTitle(), "Quorix Desk - " + login);
      EXPECT_EQ(w->role().role, role);
      EXPECT_EQ(w->connection().login(), login);

      EXPECT_EQ(saved("Server"), "(embedded)");
      EXPECT_EQ(saved("Database"), "QuorixDemo");
      EXPECT_EQ(saved("User"), login);
      EXPECT_EQ(saved("Password"), "");
      EXPECT_EQ(saved("WindowsAuth"), "0");
      EXPECT_FALSE(testsupport::readFile(settingsPath()).contains(kDemoPassword.toUtf8()));
      EXPECT_EQ(store_.entries.value(passwordStoreKey("(embedded)", "QuorixDemo", login)), kDemoPassword);
    }
    // The next start offers the saved sign-in, password included.
    const auto next = dialog();
    EXPECT_EQ(next->loginParams().user, login);
    EXPECT_EQ(next->loginParams().password, kDemoPassword);
    EXPECT_EQ(next->loginParams().database, "QuorixDemo");
    EXPECT_TRUE(control<QCheckBox>(next.get(), "CheckBox1")->isChecked());
  }
}

TEST_F(SignIn, FailedAttemptsKeepTheDialogAndSaveNothingUntilOneSucceeds) {
  const QString refused =
      QStringLiteral("Сервер не принял имя пользователя или пароль: проверьте их и повторите вход.\n\nПодробности: ");
  const QString missing = QStringLiteral(
      "На сервере (embedded) нет базы данных «NoSuchDb», или этому пользователю не разрешено её открывать.\n\n"
      "Подробности: ");
  struct Case {
    QString database, user, password, explained;
    bool advice;  // to create the database: only when it is missing
  };
  const Case cases[] = {
      {"QuorixDemo", "demo_head", "wrong", refused + "Login failed for user 'demo_head'.", false},
      {"QuorixDemo", "", "", refused + "Login failed for user ''.", false},
      // A typed value never adds a key to the connection string.
      {"QuorixDemo", "demo_head", "x;Integrated Security=SSPI", refused + "Login failed for user 'demo_head'.", false},
      {"NoSuchDb", "demo_head", kDemoPassword,
       missing + "Cannot open database \"NoSuchDb\" requested by the login. The login failed.", true},
  };
  const auto d = dialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password.toStdString() + " @ " + c.database.toStdString());
    MessageBox::clearShown();
    signIn(d.get(), c.database, c.user, c.password);
    EXPECT_EQ(MessageBox::shown(),
              QStringList{kFailurePrefix + "\n" + c.explained + (c.advice ? "\n\n" + kFailureAdvice : QString())});
    expectStillSigningIn(*d);
    EXPECT_EQ(control<QLineEdit>(d.get(), "Edit4")->text(), c.password);
    // A refused password is to be typed again.
    if (!c.advice) {
      EXPECT_EQ(d->focusWidget(), control<QWidget>(d.get(), "Edit4"));
    }
  }
  EXPECT_FALSE(QFile::exists(settingsPath()));
  EXPECT_TRUE(store_.entries.isEmpty());

  MessageBox::clearShown();
  signIn(d.get(), "QuorixDemo", "demo_head", kDemoPassword);
  expectSignedIn(*d);
  EXPECT_EQ(d->mainWindow()->windowTitle(), "Quorix Desk - demo_head");
}

// A server other than "(embedded)" is reached through the ODBC driver that
// the settings file names, with the further keys it gives for the driver:
// here a driver that is not installed, then the SQLite driver told not to
// create a database file that is missing.
TEST_F(SignIn, TheSettingsNameTheOdbcDriverAndItsOptions) {
  TempDir server;
  const QString missing = server.file("missing.db");
  ASSERT_EQ(platform::GetSettingsPath(true), settingsPath());
  platform::writeIniString(settingsPath(), "ODBC", "Driver", "No Such Driver");
  const auto d = dialog();
  control<QLineEdit>(d.get(), "Edit1")->setText(missing);
  signIn(d.get(), "Db", "u", "p");
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].startsWith(kFailurePrefix)) << MessageBox::shown()[0].toStdString();
  EXPECT_TRUE(MessageBox::shown()[0].contains("No Such Driver")) << MessageBox::shown()[0].toStdString();
  expectStillSigningIn(*d);

  platform::writeIniString(settingsPath(), "ODBC", "Driver", " SQLite3 ");
  platform::writeIniString(settingsPath(), "ODBC", "Options", "NoCreat=1");
  MessageBox::clearShown();
  signIn(d.get(), "Db", "u", "p");
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].startsWith(kFailurePrefix)) << MessageBox::shown()[0].toStdString();
  expectStillSigningIn(*d);
  EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(SignIn, WithoutAPasswordStoreTheSignInSaysOnceThatThePasswordIsNotSaved) {
  store_.available = false;
  const QString notSaved =
      QStringLiteral("Пароль не сохранён: на этом компьютере нет хранилища паролей. Остальные данные входа сохранены.");
  // Windows authentication needs no password: a leftover one in the hidden
  // field is no loss worth a word.
  {
    const auto d = dialog();
    control<QCheckBox>(d.get(), "CheckBox2")->setChecked(true);
    signIn(d.get(), "QuorixDemo", "", "leftover");
    expectSignedIn(*d);
  }
  // The first SQL sign-in that loses its password says so and goes on; the
  // rest of the sign-in is saved.
  {
    const auto d = dialog();
    control<QCheckBox>(d.get(), "CheckBox2")->setChecked(false);
    signIn(d.get(), "QuorixDemo", "demo_head", kDemoPassword);
    EXPECT_EQ(MessageBox::shown(), QStringList{notSaved});
    MessageBox::clearShown();
    expectSignedIn(*d);
    EXPECT_EQ(saved("User"), "demo_head");
    EXPECT_EQ(saved("WindowsAuth"), "0");
    EXPECT_EQ(saved("Password"), "");
    EXPECT_TRUE(store_.entries.isEmpty());
  }
  // Later sign-ins of the same run do not repeat it.
  const auto d = dialog();
  signIn(d.get(), "QuorixDemo", "demo_resp", kDemoPassword);
  expectSignedIn(*d);
  EXPECT_EQ(saved("User"), "demo_resp");
}

TEST_F(SignIn, ClosingTheRegisterEndsTheApplication) {
  SignInDialog d(store_, 0);  // the real last step: modal register, then the end
  d.show();
  control<QLineEdit>(&d, "Edit2")->setText("QuorixDemo");
  control<QLineEdit>(&d, "Edit3")->setText("demo_observer");
  control<QLineEdit>(&d, "Edit4")->setText(kDemoPassword);

  // Only the dialog may end the loop here, not the last window closing.
  QApplication::setQuitOnLastWindowClosed(false);
  bool registerShown = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    registry::MainWindow* w = d.mainWindow();
    if (!w || !w->isVisible()) return;
    registerShown = true;
    EXPECT_TRUE(d.isHidden());
    EXPECT_EQ(w->windowTitle(), "Quorix Desk - demo_observer");
    w->close();
  });
  closer.start(20);
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  giveUp.start(30000);
  QTimer::singleShot(0, &d, [&] { control<QPushButton>(&d, "Button1")->click(); });
  EXPECT_EQ(QApplication::exec(), 0);
  QApplication::setQuitOnLastWindowClosed(true);

  EXPECT_TRUE(registerShown);
  EXPECT_EQ(d.mainWindow(), nullptr);
  EXPECT_EQ(liveMainWindows(), 0);
}

TEST_F(SignIn, InstallerSettingsSignInWithWindowsAuthentication) {
  testsupport::writeFile(settingsPath(),
                         "[LOGIN]\r\nServer=(embedded)\r\nDatabase=QuorixDemo\r\nUser=\r\nPassword=\r\n"
                         "WindowsAuth=1\r\n[LANGUAGE]\r\ncode=ru\r\n");
  const auto d = dialog();
  EXPECT_EQ(control<QLineEdit>(d.get(), "Edit1")->text(), "(embedded)");
  EXPECT_EQ(control<QLineEdit>(d.get(), "Edit2")->text(), "QuorixDemo");
  EXPECT_TRUE(control<QCheckBox>(d.get(), "CheckBox2")->isChecked());
  EXPECT_TRUE(control<QCheckBox>(d.get(), "CheckBox1")->isChecked());
  for (const char* name : {"Edit3", "Edit4", "Label3", "Label4"})
    EXPECT_FALSE(control<QWidget>(d.get(), name)->isVisible()) << name;

  control<QPushButton>(d.get(), "Button1")->click();
  expectSignedIn(*d);
  EXPECT_EQ(d->mainWindow()->connection().login(), platform::osUserName());
  EXPECT_EQ(d->mainWindow()->role().role, rights::Role::Administrator);
  // The title names the account signed in, not a name of the settings.
  EXPECT_EQ(d->mainWindow()->windowTitle(), QStringLiteral("Quorix Desk - ") + platform::osUserName());
  EXPECT_EQ(saved("WindowsAuth"), "1");
}

TEST_F(SignIn, PasswordWithSeparatorsAndQuotesSignsIn) {
  const QString password = QStringLiteral(" pa;ss=wo\"rd'; ");
  osAccountRuns("CREATE LOGIN IF NOT EXISTS [odd_password] WITH PASSWORD = :pw", {{"pw", password}});
  // A reader of the database whom the register knows as no person.
  osAccountRuns(
      "USE QuorixDemo; CREATE USER odd_password FOR LOGIN odd_password; "
      "ALTER ROLE QuorixReaders ADD MEMBER odd_password");
  const auto d = dialog();
  signIn(d.get(), "QuorixDemo", "odd_password", password);
  expectSignedIn(*d);
  EXPECT_EQ(d->mainWindow()->connection().login(), "odd_password");
  EXPECT_EQ(d->mainWindow()->role().role, rights::Role::Observer);  // a login the register does not know
  EXPECT_EQ(store_.entries.value(passwordStoreKey("(embedded)", "QuorixDemo", "odd_password")), password);
}

TEST_F(SignIn, AColleagueGivenASignInInTheUsersWindowComesInWithTheirRole) {
  // The process's users window, handed to the sign-in as the program does.
  admin::CategoryDialog fcat;
  admin::UsersWindow form3;
  auto admin = dialog();
  admin->setAdminWindows(&fcat, &form3);
  control<QCheckBox>(admin.get(), "CheckBox2")->setChecked(true);
  signIn(admin.get(), "QuorixDemo", "", "");
  expectSignedIn(*admin);
  registry::MainWindow& w = *admin->mainWindow();
  w.show();

  const QString name = QStringLiteral("a.gusev"), password = QStringLiteral("Kollega-2026");
  testsupport::onNextModal([&](QDialog* shown) {
    ASSERT_EQ(shown, &form3);
    db::Dataset& people = form3.qEmploee();
    ASSERT_TRUE(people.locate(QStringLiteral("FIO"), QString::fromUtf8("Гусев Артём Николаевич")));
    control<QLineEdit>(&form3, "LoginEdit")->setText(name);
    testsupport::onNextModal([&](QDialog* ask) {
      control<QLineEdit>(ask, "Edit1")->setText(password);
      control<QLineEdit>(ask, "Edit2")->setText(password);
      control<QPushButton>(ask, "Button1")->click();
    });
    control<QPushButton>(&form3, "PasswordButton")->click();
    form3.reject();
  });
  control<QPushButton>(&w, "Button13")->click();
  ASSERT_EQ(MessageBox::shown().size(), 1);  // the sign-in is ready

  MessageBox::clearShown();
  const auto colleague = dialog();
  control<QCheckBox>(colleague.get(), "CheckBox2")->setChecked(false);
  signIn(colleague.get(), "QuorixDemo", name, password);
  EXPECT_EQ(MessageBox::shown(), QStringList());
  ASSERT_NE(colleague->mainWindow(), nullptr);
  EXPECT_EQ(colleague->mainWindow()->connection().login(), name);
  EXPECT_EQ(colleague->mainWindow()->role().role, rights::Role::Responsible);
}

TEST_F(SignIn, LaterStepFailuresShowTheErrorAndKeepTheDialog) {
  // A database without the register's tables: the role query fails.
  osAccountRuns("DROP DATABASE IF EXISTS NoRegister; CREATE DATABASE NoRegister");
  auto d = dialog();
  control<QCheckBox>(d.get(), "CheckBox2")->setChecked(true);
  signIn(d.get(), "NoRegister", "", "");
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_FALSE(MessageBox::shown()[0].startsWith(kFailurePrefix)) << MessageBox::shown()[0].toStdString();
  expectStillSigningIn(*d);
  EXPECT_FALSE(QFile::exists(settingsPath()));

  // A settings file that cannot be written: signing in without saving goes
  // on, with saving it stops before the main window.
  QDir().mkpath(settingsPath());
  MessageBox::clearShown();
  d = dialog();
  control<QCheckBox>(d.get(), "CheckBox1")->setChecked(false);
  signIn(d.get(), "QuorixDemo", "demo_resp", kDemoPassword);
  expectSignedIn(*d);

  d = dialog();
  MessageBox::clearShown();
  signIn(d.get(), "QuorixDemo", "demo_resp", kDemoPassword);
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].startsWith("Unable to write to")) << MessageBox::shown()[0].toStdString();
  expectStillSigningIn(*d);
}

// A register made by the previous version is never opened as it is: its
// administrator on the engine (the account that owns the data folder) is
// asked and, on Yes, it is brought up to date and opened; the register's
// administrator signed in with a SQL login is told to ask for it; either way
// the dialog stays open until the register is up to date.
TEST_F(SignIn, AnEarlierRegisterIsUpgradedOnlyByOneWhoMayAndOnlyWhenAsked) {
  const QString name = QStringLiteral("Earlier");
  {
    db::ConnectionString cs;
    cs.set("Data Source", "(embedded)");
    cs.set("Initial Catalog", "master");
    cs.set("Integrated Security", "SSPI");
    db::Connection master;
    master.open(cs.toString());
    master.execute("DROP DATABASE IF EXISTS " + name);
    const QString previous = db::decodeScript(
        testsupport::readFile(testsupport::sourceDir() + "/tests/sql/fixtures/embedded/CreateQuorixDemo.sql"));
    db::createRegister(master, db::registerScript(previous, name, db::RegisterContent::Demo), name);
  }
  auto needsUpgrade = [&] {
    db::Connection c;
    c.open(signInConnectionString({"(embedded)", name, "", "", true}, {}));
    return registry::registerNeedsUpgrade(c);
  };
  // The creation script beside the program, as installed, or none.
  auto placeScript = [&](bool there) {
    QFile::remove(program_.file("embedded/CreateQuorixDemo.sql"));
    QDir().mkpath(program_.file("embedded"));
    if (there)
      QFile::copy(testsupport::sourceDir() + "/sql/embedded/CreateQuorixDemo.sql",
                  program_.file("embedded/CreateQuorixDemo.sql"));
  };
  const QString askAdministrator = lang::TranslateText(lang::kMsgUpgradeAskAdministrator).arg(name);
  const QString ask = lang::TranslateText(lang::kMsgUpgradeAsk);
  struct Case {
    const char* who;
    bool windowsAuth;
    std::optional<MessageBox::Answer> answer;  // to the question, when asked
    bool scriptThere;
    QStringList shown;
  };
  const Case cases[] = {
      {"the register's administrator", false, std::nullopt, true, {askAdministrator}},
      {"the engine's administrator, No", true, MessageBox::Answer::No, true, {ask}},
      {"the engine's administrator, no script", true, MessageBox::Answer::Yes, false, {ask, "<error>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    MessageBox::clearShown();
    placeScript(c.scriptThere);
    if (c.answer) MessageBox::setNextAnswer(*c.answer);
    const auto d = dialog();
    control<QCheckBox>(d.get(), "CheckBox2")->setChecked(c.windowsAuth);
    signIn(d.get(), name, "demo_admin", kDemoPassword);
    ASSERT_EQ(MessageBox::shown().size(), c.shown.size()) << MessageBox::shown().join(" | ").toStdString();
    for (qsizetype i = 0; i < c.shown.size(); ++i)
      if (c.shown[i] != "<error>") {
        EXPECT_EQ(MessageBox::shown()[i], c.shown[i]);
      }
    expectStillSigningIn(*d);
    EXPECT_TRUE(needsUpgrade());
  }

  MessageBox::clearShown();
  placeScript(true);
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  auto d = dialog();
  control<QCheckBox>(d.get(), "CheckBox2")->setChecked(true);
  signIn(d.get(), name, "", "");
  ASSERT_EQ(MessageBox::shown(), QStringList{ask});
  MessageBox::clearShown();
  expectSignedIn(*d);
  EXPECT_FALSE(needsUpgrade());

  // Up to date, the register opens for everyone without a question.
  d = dialog();
  control<QCheckBox>(d.get(), "CheckBox2")->setChecked(false);
  signIn(d.get(), name, "demo_admin", kDemoPassword);
  expectSignedIn(*d);
  EXPECT_EQ(d->mainWindow()->role().role, rights::Role::Administrator);
}

// The driver's and the engine's words, as FreeTDS, unixODBC and the embedded
// engine say them, explained in the user's language; what says nothing known
// is left to the driver's words alone.
TEST(ConnectFailure, TheDriversWordsAreExplainedInTheUsersLanguage) {
  lang::LoadLanguage("en");
  const QString unreachable =
      "The server db.example.org,1433 could not be reached: check its name and that it accepts TCP connections.";
  const QString refused = "The server did not accept the user name or the password: check both and sign in again.";
  const QString noDriver =
      "The ODBC driver named in the settings is not installed: check Driver in section [ODBC] of the settings file.";
  struct Case {
    QString message;
    db::Error::Kind kind;
    bool windowsAuth;
    QString explanation;
  };
  using K = db::Error::Kind;
  const Case cases[] = {
      {"Unable to connect: Adaptive Server is unavailable or does not exist\nUnable to connect to data source",
       K::Other, false, unreachable},
      {"Unable to connect to data source\nUnexpected EOF from the server\nAdaptive Server connection failed", K::Other,
       false, unreachable},
      {"Adaptive Server connection timed out", K::Other, false, unreachable},
      {"Unable to connect to data source\nUnknown host machine name.", K::Other, false,
       "No computer named db.example.org,1433 was found on the network: check the server name."},
      {"Login failed for user 'demo_head'.", K::LoginFailed, false, refused},
      {"Login failed for user 'demo_head'.", K::Other, false, refused},
      {"Login failed for user 'CORP\\ivanov'.", K::LoginFailed, true,
       "The server did not accept your Windows account: ask an administrator to let it sign in."},
      {"Cannot open database \"Register\" requested by the login. The login failed.", K::DatabaseMissing, false,
       "The database \"Register\" does not exist on the server db.example.org,1433, or this login may not open it."},
      {"[unixODBC]Data source name not found and no default driver specified", K::Other, false, noDriver},
      {"Can't open lib 'No Such Driver' : file not found", K::Other, false, noDriver},
      {"Deadlock victim", K::Other, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    const LoginParams params{"db.example.org,1433", "Register", "demo_head", "pw", c.windowsAuth};
    const db::Error error(c.message, c.kind);
    EXPECT_EQ(explainConnectFailure(error, params), c.explanation);
    // The message keeps the driver's words below the explanation.
    const QString text = connectFailureText(error, params);
    EXPECT_TRUE(text.startsWith("Could not connect to the QuorixDemo sample database:\n" + c.explanation))
        << text.toStdString();
    EXPECT_TRUE(text.contains((c.explanation.isEmpty() ? "\n" : "\n\nDetails: ") + c.message)) << text.toStdString();
    EXPECT_EQ(text.contains("CreateQuorixDemo.sql"), c.kind == K::DatabaseMissing) << text.toStdString();
  }
  lang::resetLanguage();
}

// The cursor waits in the first field left to fill.
TEST_F(SignIn, TheCursorStartsInTheFirstEmptyField) {
  struct Case {
    QByteArray login;  // section LOGIN of the settings file; none: the dialog's defaults
    QString focused;
  };
  const Case cases[] = {
      {"", "Edit3"},
      {"Server=\r\nDatabase=QuorixDemo\r\nUser=demo_head\r\n", "Edit1"},
      {"Server=(embedded)\r\nDatabase=QuorixDemo\r\nUser=demo_head\r\n", "Edit4"},
      {"Server=(embedded)\r\nDatabase=QuorixDemo\r\nUser=\r\nWindowsAuth=1\r\n", "Button1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login.toStdString());
    QFile::remove(settingsPath());
    if (!c.login.isEmpty()) testsupport::writeFile(settingsPath(), "[LOGIN]\r\n" + c.login);
    const auto d = dialog();
    ASSERT_NE(d->focusWidget(), nullptr);
    EXPECT_EQ(d->focusWidget()->objectName(), c.focused);
  }
}

}  // namespace
