#pragma once
// The sign-in dialog (Form2): the application's main window for the life of
// the process. It takes the server, database and credentials, opens the
// register's main window on that connection and ends the process when the
// main window closes.

#include <QDialog>
#include <functional>
#include <memory>

#include "app/settings.h"
#include "app/splashwindow.h"
#include "platform/odbcsettings.h"

namespace Ui {
class SignInDialog;
}

namespace registry {
class MainWindow;
}

namespace db {
class Error;
}

namespace admin {
class CategoryDialog;
class UsersWindow;
}  // namespace admin

namespace app {

// The connection string of a sign-in: Provider=SQLOLEDB, Data Source,
// Initial Catalog, then Integrated Security=SSPI or User ID and Password,
// and Persist Security Info=False; then the ODBC driver and its options
// when the settings name them. The values go in as typed (untrimmed); one
// holding ";", "=" or quotes is quoted, so it stays one value.
QString signInConnectionString(const LoginParams& params, const platform::OdbcSettings& odbc = {});

// What a failed connection means, in the user's language: the server not
// reached, the login or password refused, the database missing, the ODBC
// driver missing; empty when the driver's or engine's words say nothing we
// know.
QString explainConnectFailure(const db::Error& error, const LoginParams& params);
// The message of a failed connection: the heading, the explanation, then the
// driver's or engine's own words as the details (and, when the database is
// missing, the advice to create it).
QString connectFailureText(const db::Error& error, const LoginParams& params);

class SignInDialog : public QDialog {
  Q_OBJECT

 public:
  // Fills the fields from the saved sign-in, whose password is kept in
  // `store` (which must outlive the dialog), then shows the splash window for
  // `splashMs` milliseconds (none when negative).
  explicit SignInDialog(PasswordStore& store, int splashMs = kSplashMs, QWidget* parent = nullptr);
  ~SignInDialog() override;

  // What "О программе" of the main windows opened from here shows; by
  // default the About box with the facts of the window's connection.
  void setAboutHandler(std::function<void(QWidget* owner)> handler);
  // The add-category dialog and the users window of the process, which the
  // main windows opened from here use (they must outlive this dialog).
  void setAdminWindows(admin::CategoryDialog* fcat, admin::UsersWindow* form3);

  // The last step of a sign-in: the main window is ready, its caption set
  // and this dialog hidden. By default it shows the main window modally,
  // destroys it when it closes and ends the application. Tests replace it to
  // look at the main window without a modal loop.
  void setMainWindowRunner(std::function<void(registry::MainWindow&)> run);

  // The main window of the last successful sign-in, while it lives.
  registry::MainWindow* mainWindow() const;

  // The fields as typed.
  LoginParams loginParams() const;

 protected:
  void reject() override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate(int splashMs);
  void CheckBox2Click();
  void Button1Click();
  void Button2Click();
  // Creates the main window, connects it as the fields say, reads the
  // user's role and saves the sign-in when asked to; false when any of it
  // failed and was shown (the main window is then gone).
  bool openMainWindow();
  // The cursor goes to the first visible field that is empty; with every
  // field filled, to the sign-in button.
  void focusFirstEmptyField();

  std::unique_ptr<Ui::SignInDialog> ui;
  PasswordStore& store_;
  std::unique_ptr<registry::MainWindow> form1_;
  std::function<void(QWidget*)> about_;
  admin::CategoryDialog* fcat_ = nullptr;
  admin::UsersWindow* form3_ = nullptr;
  std::function<void(registry::MainWindow&)> runMainWindow_;
};

}  // namespace app
