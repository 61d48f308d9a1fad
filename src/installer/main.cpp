// The installer: one window that unpacks the client, finds or sets up a
// database server and prepares the demo register; or, with --unattended,
// the same installation without a window.

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <cstdio>

#include "installer/commandline.h"
#include "installer/installerform.h"
#include "installer/messages.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  installer::CommandLine line = installer::parseCommandLine(arguments);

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
    if (line.options.sqlLogin) {
      // Asked and refused in the language of the run, as its log lines are.
      const QString language = installer::runLanguage(line.options.languageCode);
      const QString prompt =
          installer::messageText(QStringLiteral("SqlPasswordPrompt"), language).arg(line.options.sqlLogin->name);
      if (!installer::readPasswordLine(stdin, stderr, prompt, line.options.sqlLogin->password)) {
        const QString refusal = QStringLiteral("QuorixInstaller: ") +
                                installer::messageText(QStringLiteral("SqlPasswordMissing"), language) + u'\n';
        std::fputs(refusal.toUtf8().constData(), stderr);
        return installer::ExitUsage;
      }
    }
    return installer::runUnattended(line.options, stdout, stderr);
  }

  platform::Application application(argc, argv);
  // The name the message boxes carry as their title: the product's. (A
  // display name would also be appended to every window title.)
  QApplication::setApplicationName(QStringLiteral("Quorix Desk"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/quorix/quorix.png")));
  installer::InstallerForm form;
  form.setOptions(line.options.target, line.options.languageCode, line.options.shortcuts, line.options.runAfterInstall,
                  line.options.sqlLogin ? line.options.sqlLogin->name : QString(), line.options.content);
  form.show();
  return application.exec();
}
