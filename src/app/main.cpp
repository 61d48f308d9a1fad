// The register client: the sign-in dialog is the application's main window;
// signing in opens the register, and closing the register ends the process.
// "quorix --version" prints the version and ends.

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <memory>

#include "admin/categorydialog.h"
#include "admin/userswindow.h"
#include "app/passwordstore.h"
#include "app/signindialog.h"
#include "lang/errortext.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  // What escapes a handler is shown in the user's words, as a guarded
  // handler shows it.
  application.setErrorWording(&lang::errorText);
  QApplication::setApplicationName(QStringLiteral("quorix"));
  QApplication::setApplicationVersion(QStringLiteral(QUORIX_VERSION));
  // --version answers once the libraries and the platform plugin have
  // loaded, before any settings file is read or window shown: the installer
  // runs it to know that the client starts on this computer.
  if (QCoreApplication::arguments().mid(1).contains(QStringLiteral("--version"))) {
    std::fputs("Quorix Desk " QUORIX_VERSION "\n", stdout);
    std::fflush(stdout);
    return 0;
  }
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorix/quorix.png")));

  app::KeychainPasswordStore passwords;
  // The add-category dialog and the users window outlive the sign-in dialog
  // and the main window it opens, whose connection they use.
  std::unique_ptr<admin::CategoryDialog> fcat;
  std::unique_ptr<admin::UsersWindow> form3;
  // Its creation reads the language and the saved sign-in and shows the
  // splash window.
  app::SignInDialog form2(passwords);
  // Then the two, hidden, one of each for the process.
  fcat = std::make_unique<admin::CategoryDialog>();
  form3 = std::make_unique<admin::UsersWindow>();
  form2.setAdminWindows(fcat.get(), form3.get());
  form2.show();
  return application.exec();
}
