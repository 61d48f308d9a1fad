// The mail settings dialog as an administrator uses it: what it writes into
// [MAIL] and what into the credential store, what it refuses, who may open
// it, and the test mail against a mail server on 127.0.0.1 (smtpsink.py).

#include "app/maildialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../notify/smtpsink.h"
#include "app/passwordstore.h"
#include "lang/language.h"
#include "notify/smtp.h"
#include "platform/settingspath.h"
#include "platform/ui/messagebox.h"
#include "testsupport.h"

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using platform::MessageBox;

QString q(const char* text) { return QString::fromUtf8(text); }

class MailDialogTest : public testsupport::FreshFoldersTest {
 protected:
  void SetUp() override {
    FreshFoldersTest::SetUp();
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    lang::resetLanguage();
    admin_.open = true;
    admin_.role = rights::Role::Administrator;
  }
  void TearDown() override {
    stopServer();
    FreshFoldersTest::TearDown();
  }

  std::unique_ptr<app::MailDialog> open(const rights::RoleRecord* user) {
    auto d = std::make_unique<app::MailDialog>(store_);
    d->setUser(user);
    d->show();
    return d;
  }
  template <typename T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(q(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void set(QWidget& w, const char* edit, const QString& text) { child<QLineEdit>(w, edit)->setText(text); }
  static void click(QWidget& w, const char* button) {
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
  }
  // Fills every field; security is the drop-down's index.
  static void fill(QWidget& w, const notify::MailFields& f, int security = 0) {
    set(w, "serverEdit", f.server);
    child<QComboBox>(w, "securityBox")->setCurrentIndex(security);
    set(w, "portEdit", f.port);
    set(w, "fromEdit", f.from);
    set(w, "adminAddressEdit", f.adminAddress);
    set(w, "userEdit", f.user);
  }
  static QString settingsFile() { return platform::GetSettingsPath(false); }

  // The mail server: accept or refuse; its port.
  int startServer(const QString& mode) {
    QDir().mkpath(box_.path());
    const int port = server_.start(box_.path(), mode);
    EXPECT_GT(port, 0) << "the mail server did not start";
    return port;
  }
  void stopServer() { server_.stop(); }

  app::MemoryPasswordStore store_;
  rights::RoleRecord admin_;
  testsupport::TempDir box_;
  testsupport::SmtpSink server_;
};

TEST_F(MailDialogTest, SavesMailSettingsAndKeepsThePasswordInTheStoreOnly) {
  const QString password = q("s3cret;Pa=ss");
  const notify::MailFields typed{.server = q("smtp.example.com"),
                                 .port = q("2525"),
                                 .security = q("tls"),
                                 .from = q("quorix@example.com"),
                                 .user = q("mailer"),
                                 .adminAddress = q("admins@example.com")};
  {
    auto d = open(&admin_);
    fill(*d, typed, 1);
    testsupport::typeKeys(child<QLineEdit>(*d, "passwordEdit"), password);
    click(*d, "saveButton");
    EXPECT_EQ(MessageBox::shown(), QStringList());
    EXPECT_EQ(d->result(), QDialog::Accepted);
  }
  const notify::MailFields read = notify::readMailFields(settingsFile());
  EXPECT_EQ(QStringList({read.server, read.port, read.security, read.from, read.user, read.adminAddress}),
            QStringList({typed.server, typed.port, typed.security, typed.from, typed.user, typed.adminAddress}));
  EXPECT_FALSE(testsupport::readFile(settingsFile()).contains(password.toUtf8()));
  // Under the key quorix-notify asks the store for.
  EXPECT_EQ(store_.entries, (QMap<QString, QString>{{q("smtp:mailer@smtp.example.com"), password}}));

  // Opened again: the values as saved, the password kept but not shown; a
  // new server takes the kept password along.
  {
    auto d = open(&admin_);
    EXPECT_EQ(child<QLineEdit>(*d, "serverEdit")->text(), typed.server);
    EXPECT_EQ(child<QComboBox>(*d, "securityBox")->currentIndex(), 1);
    auto* pw = child<QLineEdit>(*d, "passwordEdit");
    EXPECT_EQ(pw->text(), QString());
    EXPECT_EQ(pw->placeholderText(), lang::TranslateText(lang::kMailSettingsPasswordKept));
    set(*d, "serverEdit", q("mail.example.com"));
    click(*d, "saveButton");
    EXPECT_EQ(d->result(), QDialog::Accepted);
  }
  EXPECT_EQ(store_.entries, (QMap<QString, QString>{{q("smtp:mailer@mail.example.com"), password}}));

  // A store that refuses a new password: nothing saved, and the user is told.
  const QByteArray before = testsupport::readFile(settingsFile());
  {
    store_.available = false;
    auto d = open(&admin_);
    set(*d, "serverEdit", q("other.example.com"));
    set(*d, "passwordEdit", q("new"));
    click(*d, "saveButton");
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMailSettingsPasswordNotStored)});
    EXPECT_TRUE(d->isVisible());
    store_.available = true;
  }
  EXPECT_EQ(testsupport::readFile(settingsFile()), before);

  // Without a user the kept password is forgotten.
  {
    auto d = open(&admin_);
    set(*d, "userEdit", QString());
    click(*d, "saveButton");
    EXPECT_EQ(d->result(), QDialog::Accepted);
  }
  EXPECT_TRUE(store_.entries.isEmpty());
  EXPECT_EQ(notify::readMailFields(settingsFile()).user, QString());
}

TEST_F(MailDialogTest, RefusesWhatQuorixNotifyWouldRefuseAndWritesNothing) {
  const notify::MailFields good{
      .server = q("smtp.example.com"), .from = q("quorix@example.com"), .adminAddress = q("admins@example.com")};
  const struct {
    const char* edit;  // the field changed from `good`
    const char* value;
    int security;
    QString says;
    const char* focus;
  } cases[] = {
      {"serverEdit", "", 0, lang::TranslateText(lang::kMailSettingsServerMissing), "serverEdit"},
      {"serverEdit", "smtp.example.com/mail", 0,
       lang::TranslateText(lang::kMailSettingsServerNotHost).arg(q("smtp.example.com/mail")), "serverEdit"},
      {"serverEdit", "me@smtp.example.com", 0,
       lang::TranslateText(lang::kMailSettingsServerNotHost).arg(q("me@smtp.example.com")), "serverEdit"},
      {"portEdit", "0", 0, lang::TranslateText(lang::kMailSettingsPortInvalid).arg(q("0")), "portEdit"},
      {"portEdit", "smtp", 0, lang::TranslateText(lang::kMailSettingsPortInvalid).arg(q("smtp")), "portEdit"},
      {"fromEdit", "", 0, lang::TranslateText(lang::kMailSettingsFromMissing), "fromEdit"},
      {"fromEdit", "nobody", 0, lang::TranslateText(lang::kMailSettingsNotAnAddress).arg(q("nobody")), "fromEdit"},
      {"adminAddressEdit", "a b@example.com", 0,
       lang::TranslateText(lang::kMailSettingsNotAnAddress).arg(q("a b@example.com")), "adminAddressEdit"},
      {"userEdit", "mailer", 2, lang::TranslateText(lang::kMailSettingsUserWithoutTls), "securityBox"},
      {"userEdit", "mailer", 0, lang::TranslateText(lang::kMailSettingsPasswordRequired).arg(q("mailer")),
       "passwordEdit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    MessageBox::clearShown();
    auto d = open(&admin_);
    fill(*d, good, c.security);
    set(*d, c.edit, q(c.value));
    click(*d, "saveButton");
    EXPECT_EQ(MessageBox::shown(), QStringList{c.says});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->focusWidget() ? d->focusWidget()->objectName() : QString(), q(c.focus));
    EXPECT_FALSE(QFile::exists(settingsFile()));
    EXPECT_TRUE(store_.entries.isEmpty());
  }
}

// The name of the modal dialog that showMailSettings opened (closed at
// once), or empty when it opened none.
QString dialogOpenedBy(const rights::RoleRecord& user, app::PasswordStore& store) {
  QString opened;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = d->objectName();
      d->reject();
    }
  });
  poll.start();
  EXPECT_FALSE(app::showMailSettings(nullptr, user, store));
  return opened;
}

TEST_F(MailDialogTest, OnlyAnAdministratorOpensItOrSaves) {
  const QString refused = lang::TranslateText(lang::kMailSettingsNoRight);
  for (rights::Role role : {rights::Role::DepartmentHead, rights::Role::Responsible, rights::Role::Observer}) {
    MessageBox::clearShown();
    rights::RoleRecord user = admin_;
    user.role = role;
    EXPECT_EQ(dialogOpenedBy(user, store_), QString());
    EXPECT_EQ(MessageBox::shown(), QStringList{refused});

    // A dialog handed such a user (or none) saves nothing either.
    for (const rights::RoleRecord* who : std::initializer_list<const rights::RoleRecord*>{&user, nullptr}) {
      MessageBox::clearShown();
      auto d = open(who);
      fill(*d, {.server = q("smtp.example.com"), .from = q("quorix@example.com")});
      click(*d, "saveButton");
      EXPECT_EQ(MessageBox::shown(), QStringList{refused});
      EXPECT_FALSE(QFile::exists(settingsFile()));
    }
  }
  EXPECT_EQ(dialogOpenedBy(admin_, store_), q("MailDialog"));
}

TEST_F(MailDialogTest, TheTestMailSaysWhatBecameOfIt) {
  const struct {
    const char* server;  // accept, refuse, or down (a server that has stopped)
    const char* typedTo;
    const char* to;
  } cases[] = {
      {"accept", "", "admins@example.com"},
      {"accept", "someone@example.com", "someone@example.com"},
      {"refuse", "", "admins@example.com"},
      {"down", "", "admins@example.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " " + c.typedTo);
    MessageBox::clearShown();
    const QString mode = q(c.server);
    const int port = startServer(mode == u"down" ? q("accept") : mode);
    ASSERT_GT(port, 0);
    if (mode == u"down") stopServer();
    for (const QString& old : QDir(box_.path()).entryList(QDir::Files)) QFile::remove(box_.file(old));
    auto d = open(&admin_);
    fill(*d,
         {.server = q("127.0.0.1"),
          .port = QString::number(port),
          .from = q("quorix@example.com"),
          .adminAddress = q("admins@example.com")},
         2);
    set(*d, "testAddressEdit", q(c.typedTo));
    click(*d, "testButton");
    ASSERT_EQ(MessageBox::shown().size(), 1);
    const QString said = MessageBox::shown().first();
    const QString server = q("127.0.0.1:%1").arg(port);
    if (mode == u"accept") {
      EXPECT_EQ(said, lang::TranslateText(lang::kMailSettingsTestSent).arg(q(c.to)));
      const QByteArray mail = testsupport::readFile(box_.file(q("1.eml")));
      EXPECT_TRUE(mail.contains("X-Envelope-To: " + QByteArray(c.to) + "\r\n")) << mail.constData();
    } else if (mode == u"refuse") {
      EXPECT_TRUE(said.startsWith(lang::TranslateText(lang::kMailSettingsTestNotTaken))) << said.toStdString();
      EXPECT_TRUE(said.contains(q("550"))) << said.toStdString();
    } else {
      EXPECT_TRUE(said.startsWith(lang::TranslateText(lang::kMailSettingsTestUnreachable).arg(server)))
          << said.toStdString();
    }
    EXPECT_TRUE(d->isEnabled());
    // A test saves nothing.
    EXPECT_FALSE(QFile::exists(settingsFile()));
    stopServer();
  }
}

}  // namespace
