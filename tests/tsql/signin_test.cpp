// The client's sign-in dialog against a T-SQL server, as a user types it:
// the server as "host,port", SQL Server authentication, each demo login
// opening the register in its role; a wrong password keeps the dialog with
// the server's words.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/passwordstore.h"
#include "app/signindialog.h"
#include "platform/ui/messagebox.h"
#include "registry/mainwindow.h"
#include "rights/rights.h"
#include "testsupport.h"
#include "tsqlserver.h"

namespace {

using platform::MessageBox;

class SignInOnServer : public tsqltest::TsqlWindowTest {
 protected:
  std::unique_ptr<app::SignInDialog> signIn(const QString& login, const QString& password) {
    auto d = std::make_unique<app::SignInDialog>(store_, 0);
    d->setMainWindowRunner([](registry::MainWindow& w) { w.show(); });
    d->show();
    d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(tsqltest::server()->name);
    d->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(database_);
    d->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(login);
    d->findChild<QLineEdit*>(QStringLiteral("Edit4"))->setText(password);
    d->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    return d;
  }

  app::MemoryPasswordStore store_;
};

TEST_F(SignInOnServer, EachDemoLoginOpensTheRegisterInItsRole) {
  using rights::Role;
  const std::pair<const char*, Role> logins[] = {{"demo_admin", Role::Administrator},
                                                 {"demo_head", Role::DepartmentHead},
                                                 {"demo_resp", Role::Responsible},
                                                 {"demo_observer", Role::Observer}};
  for (const auto& [login, role] : logins) {
    SCOPED_TRACE(login);
    const auto d = signIn(QString::fromUtf8(login), tsqltest::kDemoPassword);
    EXPECT_EQ(MessageBox::shown(), QStringList());
    registry::MainWindow* w = d->mainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->role().role, role);
    EXPECT_EQ(w->connection().login(), QString::fromUtf8(login));
    testsupport::handlePostedEvents();
    w->qLicList().fetchAll();
    EXPECT_GT(w->qLicList().recordCount(), 0);
  }
}

TEST_F(SignInOnServer, AWrongPasswordKeepsTheDialogWithTheServersWords) {
  const auto d = signIn(QStringLiteral("demo_head"), QStringLiteral("not-the-password"));
  EXPECT_EQ(d->mainWindow(), nullptr);
  EXPECT_TRUE(d->isVisible());
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown().first().contains(QStringLiteral("demo_head")))
      << MessageBox::shown().first().toStdString();
}

}  // namespace
