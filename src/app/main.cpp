// The register client: the sign-in dialog is the application's main window;
// signing in opens the register, and closing the register ends the process.

#include <QApplication>
#include <QIcon>

#include "app/passwordstore.h"
#include "app/signindialog.h"
#include "app/splashwindow.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quorix"));
  QApplication::setApplicationVersion(QStringLiteral(QUORIX_VERSION));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorix/quorix.png")));

  app::KeychainPasswordStore passwords;
  // Its creation reads the language and the saved sign-in and shows the
  // splash window.
  app::SignInDialog form2(passwords);
  form2.setAboutHandler([](QWidget* owner) { app::showSplash(owner, app::kSplashMs); });
  form2.show();
  return application.exec();
}
