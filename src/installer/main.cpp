// The installer: one window that unpacks the client, finds or sets up a
// database server and prepares the demo register.

#include <QApplication>
#include <QIcon>

#include "installer/installerform.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QuorixInstaller"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorix/quorix.png")));
  installer::InstallerForm form;
  form.show();
  return application.exec();
}
