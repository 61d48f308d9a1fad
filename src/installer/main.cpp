// The installer: one window that unpacks the client, finds or sets up a
// database server and prepares the demo register; or, with --unattended,
// the same installation without a window.

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <cstdio>

#include "installer/commandline.h"
#include "installer/installerform.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const installer::CommandLine line = installer::parseCommandLine(arguments);

  if (!line.error.isEmpty() || line.help || line.unattended) {
    // No window: no display is needed.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuorixInstaller"));
    if (!line.error.isEmpty()) {
      std::fprintf(stderr, "QuorixInstaller: %s\nTry QuorixInstaller --help.\n", qPrintable(line.error));
      return installer::ExitUsage;
    }
    if (line.help) {
      std::fputs(installer::usageText().toUtf8().constData(), stdout);
      return installer::ExitSuccess;
    }
    return installer::runUnattended(line.options, stdout, stderr);
  }

  platform::Application application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("QuorixInstaller"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorix/quorix.png")));
  installer::InstallerForm form;
  form.setOptions(line.options.target, line.options.languageCode, line.options.shortcuts, line.options.runAfterInstall);
  form.show();
  return application.exec();
}
