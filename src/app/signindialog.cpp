#include "app/signindialog.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <initializer_list>

#include "admin/demologins.h"
#include "app/maildialog.h"
#include "app/passwordstore.h"
#include "db/connectionstring.h"
#include "db/error.h"
#include "db/odbc/datasource.h"
#include "lang/errortext.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"
#include "register/upgrade.h"
#include "registry/aboutbox.h"
#include "registry/admincommands.h"
#include "registry/commands.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "ui_signindialog.h"

namespace app {

QString signInConnectionString(const LoginParams& params, const platform::OdbcSettings& odbc) {
  db::ConnectionString cs;
  cs.set(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB"));
  cs.set(QStringLiteral("Data Source"), params.server);
  cs.set(QStringLiteral("Initial Catalog"), params.database);
  if (params.windowsAuth) {
    cs.set(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
  } else {
    cs.set(QStringLiteral("User ID"), params.user);
    cs.set(QStringLiteral("Password"), params.password);
  }
  cs.set(QStringLiteral("Persist Security Info"), QStringLiteral("False"));
  db::odbc::setDriver(cs, odbc.driver, odbc.options);
  return cs.toString();
}

QString explainConnectFailure(const db::Error& error, const LoginParams& params) {
  if (error.kind() == db::Error::Kind::LoginFailed)
    return lang::TranslateText(params.windowsAuth ? lang::kMsgSignInAccountRefused : lang::kMsgSignInLoginRefused);
  if (error.kind() == db::Error::Kind::DatabaseMissing)
    return lang::TranslateText(lang::kMsgSignInNoDatabase).arg(params.database, params.server);
  // The words of FreeTDS, unixODBC and the embedded engine, as they say what
  // went wrong; the first that the message holds counts.
  struct Meaning {
    const char* words;
    const lang::Text& explanation;
  };
  static const Meaning meanings[] = {
      {"Unknown host machine name", lang::kMsgSignInUnknownHost},
      {"Adaptive Server is unavailable or does not exist", lang::kMsgSignInUnreachable},
      {"Adaptive Server connection failed", lang::kMsgSignInUnreachable},
      {"Adaptive Server connection timed out", lang::kMsgSignInUnreachable},
      {"Unexpected EOF from the server", lang::kMsgSignInUnreachable},
      {"Connection refused", lang::kMsgSignInUnreachable},
      {"Login failed", lang::kMsgSignInLoginRefused},
      {"Data source name not found", lang::kMsgSignInNoDriver},
      {"Can't open lib", lang::kMsgSignInNoDriver},
  };
  const QString message = error.message();
  for (const Meaning& m : meanings) {
    if (!message.contains(QLatin1String(m.words), Qt::CaseInsensitive)) continue;
    const QString text = lang::TranslateText(m.explanation);
    return text.contains(QLatin1String("%1")) ? text.arg(params.server) : text;
  }
  return {};
}

QString connectFailureText(const db::Error& error, const LoginParams& params) {
  QString text = lang::TranslateText(lang::kMsgConnectFailed) + u'\n';
  const QString explanation = explainConnectFailure(error, params);
  if (!explanation.isEmpty())
    text += explanation + QStringLiteral("\n\n") + lang::TranslateText(lang::kMsgSignInDetails) + u' ';
  text += lang::errorText(error);
  // The advice to create the database helps only when it is missing; a
  // wrong password or a busy or unreachable server it would mislead.
  if (error.kind() == db::Error::Kind::DatabaseMissing)
    text += QStringLiteral("\n\n") + lang::TranslateText(lang::kMsgCreateDemoDatabase);
  return text;
}

namespace {

// Without a credential store a saved sign-in goes without its password. The
// user hears of it once a run, not at every sign-in.
void tellPasswordNotSaved(QWidget* parent) {
  static bool told = false;
  if (told) return;
  told = true;
  platform::MessageBox::show(parent, lang::TranslateText(lang::kMsgPasswordNotSaved),
                             platform::MessageBox::Icon::Warning);
}

// A register made by an earlier version is never opened as it is: one who
// may change its tables is asked to bring it up to date, anyone else is
// told to ask its administrator. True when it may be opened now.
bool readyToOpen(QWidget* parent, db::Connection& connection) {
  if (!registry::registerNeedsUpgrade(connection)) return true;
  if (!registry::mayUpgradeRegister(connection)) {
    platform::MessageBox::show(parent,
                               lang::TranslateText(lang::kMsgUpgradeAskAdministrator).arg(connection.database()),
                               platform::MessageBox::Icon::Warning);
    return false;
  }
  if (!platform::MessageBox::ask(parent, lang::TranslateText(lang::kMsgUpgradeAsk))) return false;
  const QString script = registry::readCreationScript(connection);
  platform::WaitCursor wait;
  registry::upgradeRegister(connection, script);
  return true;
}

}  // namespace

SignInDialog::SignInDialog(PasswordStore& store, int splashMs, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::SignInDialog>()), store_(store) {
  ui->setupUi(this);
  // The designed size, larger where a language's captions need it; with no
  // parent, showing it centres it on the screen.
  resize(size().expandedTo(minimumSizeHint()));
  const QPixmap banner(QStringLiteral(":/quorix/banner.png"));
  if (!banner.isNull()) ui->Image1->setPixmap(banner);

  connect(ui->CheckBox2, &QCheckBox::toggled, this, &SignInDialog::CheckBox2Click);
  connect(ui->Button1, &QPushButton::clicked, this, &SignInDialog::Button1Click);
  connect(ui->Button2, &QPushButton::clicked, this, &SignInDialog::Button2Click);

  runMainWindow_ = [this](registry::MainWindow& w) {
    // Once the register is on the screen, its administrator hears of the
    // demo's sign-ins with the public password (tests that replace this
    // step do not).
    QTimer::singleShot(
        0, &w, [&w] { lang::guarded(&w, [&] { admin::offerDemoLoginsNotice(&w, w.connection(), w.role()); }); });
    w.showModal();
    form1_.reset();
    QCoreApplication::quit();
  };
  FormCreate(splashMs);
}

SignInDialog::~SignInDialog() = default;

void SignInDialog::setAboutHandler(std::function<void(QWidget*)> handler) { about_ = std::move(handler); }

void SignInDialog::setAdminWindows(admin::CategoryDialog* fcat, admin::UsersWindow* form3) {
  fcat_ = fcat;
  form3_ = form3;
}

void SignInDialog::setMainWindowRunner(std::function<void(registry::MainWindow&)> run) {
  runMainWindow_ = std::move(run);
}

registry::MainWindow* SignInDialog::mainWindow() const { return form1_.get(); }

LoginParams SignInDialog::loginParams() const {
  LoginParams p;
  p.server = ui->Edit1->text();
  p.database = ui->Edit2->text();
  p.user = ui->Edit3->text();
  p.password = ui->Edit4->text();
  p.windowsAuth = ui->CheckBox2->isChecked();
  return p;
}

void SignInDialog::FormCreate(int splashMs) {
  lang::guarded(this, [&] {
    lang::InitLanguage();
    lang::TranslateForm(this);
    if (const std::optional<LoginParams> saved = LoadLoginParams(store_)) {
      ui->Edit1->setText(saved->server);
      ui->Edit2->setText(saved->database);
      ui->Edit3->setText(saved->user);
      ui->Edit4->setText(saved->password);
      ui->CheckBox2->setChecked(saved->windowsAuth);
      ui->CheckBox1->setChecked(true);
      CheckBox2Click();
    }
    if (splashMs >= 0) showSplash(nullptr, splashMs);
  });
}

void SignInDialog::CheckBox2Click() {
  const bool sqlLogin = !ui->CheckBox2->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(ui->Edit3), static_cast<QWidget*>(ui->Edit4),
                     static_cast<QWidget*>(ui->Label3), static_cast<QWidget*>(ui->Label4)})
    w->setVisible(sqlLogin);
}

bool SignInDialog::openMainWindow() {
  bool opened = false;
  lang::guarded(this, [&] {
    form1_ = std::make_unique<registry::MainWindow>();
    if (about_)
      form1_->commands().setHandler(registry::Command::About, [w = form1_.get(), about = about_] { about(w); });
    else
      form1_->commands().setHandler(registry::Command::About, [w = form1_.get()] {
        registry::showAbout(w, registry::aboutFacts(w->connection()));
      });
    // The notice mail's settings: the password goes to the credential store
    // the sign-in keeps its own in.
    form1_->commands().setHandler(registry::Command::MailSettings,
                                  [w = form1_.get(), store = &store_] { showMailSettings(w, w->role(), *store); });
    if (fcat_ || form3_) form1_->administration().setAdminWindows(fcat_, form3_);
    db::Connection& connection = form1_->connection();
    connection.close();
    try {
      connection.open(signInConnectionString(loginParams(), platform::readOdbcSettings()));
    } catch (const db::Error& e) {
      platform::MessageBox::show(this, connectFailureText(e, loginParams()), platform::MessageBox::Icon::Error);
      // A refused password is typed again.
      if (e.kind() == db::Error::Kind::LoginFailed && ui->Edit4->isVisible()) {
        ui->Edit4->setFocus();
        ui->Edit4->selectAll();
      }
      return;
    }
    if (!readyToOpen(this, connection)) return;
    form1_->reopenRole();
    form1_->editor().setSignInUser(loginParams().windowsAuth ? QString() : loginParams().user);
    if (ui->CheckBox1->isChecked() && !SaveLoginParams(loginParams(), store_) && !loginParams().windowsAuth)
      tellPasswordNotSaved(this);
    opened = true;
  });
  if (!opened) form1_.reset();
  return opened;
}

void SignInDialog::Button1Click() {
  if (!openMainWindow()) return;
  hide();
  runMainWindow_(*form1_);
}

void SignInDialog::Button2Click() { close(); }

void SignInDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  focusFirstEmptyField();
}

void SignInDialog::focusFirstEmptyField() {
  for (QLineEdit* field : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4}) {
    if (!field->isHidden() && field->text().isEmpty()) {
      field->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  ui->Button1->setFocus(Qt::OtherFocusReason);
}

// Cancel, Escape and the window's close button all end the application: the
// dialog is its main window.
void SignInDialog::reject() {
  QDialog::reject();
  QCoreApplication::quit();
}

}  // namespace app
