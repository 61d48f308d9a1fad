#include "installer/commandline.h"

#include <QLocale>

#ifndef _WIN32
#  include <termios.h>
#  include <unistd.h>
#endif

#include "db/registerscript.h"
#include "installer/files.h"
#include "installer/messages.h"

namespace installer {
namespace {

bool knownLanguage(const QString& code) {
  for (const char* known : kLanguageCodes)
    if (code == QLatin1String(known)) return true;
  return false;
}

void print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
  CommandLine line;
  for (qsizetype i = 0; i < arguments.size() && line.error.isEmpty(); ++i) {
    const QString& argument = arguments[i];
    // An option with a value: the next argument, or what follows '='.
    auto value = [&](const QString& name, QString& into) {
      if (argument == name) {
        if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--"))) {
          line.error = QStringLiteral("%1 needs a value.").arg(name);
          return true;
        }
        into = arguments[++i];
        return true;
      }
      if (argument.startsWith(name + QLatin1Char('='))) {
        into = argument.mid(name.size() + 1);
        return true;
      }
      return false;
    };
    if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
      line.help = true;
    } else if (argument == QLatin1String("--unattended")) {
      line.unattended = true;
    } else if (argument == QLatin1String("--no-desktop-shortcut")) {
      line.options.shortcuts.desktop = false;
    } else if (argument == QLatin1String("--no-menu-entry")) {
      line.options.shortcuts.programsMenu = false;
    } else if (argument == QLatin1String("--no-start")) {
      line.options.runAfterInstall = false;
    } else if (value(QStringLiteral("--target"), line.options.target)) {
      if (line.error.isEmpty() && trimmedTarget(line.options.target).isEmpty())
        line.error = QStringLiteral("--target needs a folder.");
    } else if (QString name; value(QStringLiteral("--sql-login"), name)) {
      if (line.error.isEmpty() && name.trimmed().isEmpty())
        line.error = QStringLiteral("--sql-login needs the name of a login.");
      line.options.sqlLogin = SqlLogin{name, {}};
    } else if (QString content; value(QStringLiteral("--register"), content)) {
      if (line.error.isEmpty() && !db::parseRegisterContent(content, line.options.content))
        line.error = QStringLiteral("Unknown register '%1': use demo or empty.").arg(content);
    } else if (value(QStringLiteral("--language"), line.options.languageCode)) {
      if (line.error.isEmpty() && !knownLanguage(line.options.languageCode))
        line.error = QStringLiteral("Unknown language '%1': use one of ru, en, de, fr, es, pt, it.")
                         .arg(line.options.languageCode);
    } else {
      line.error = QStringLiteral("Unknown option '%1'.").arg(argument);
    }
  }
  return line;
}

QString usageText() {
  return QStringLiteral(
             "Usage: QuorixInstaller [options]\n"
             "\n"
             "Installs Quorix Desk from quorix.zip beside the installer: unpacks the program, finds a database\n"
             "server (the embedded engine when there is none), creates the register's database (an existing one\n"
             "is kept), writes the settings file (keeping what was set in one that is there), makes the\n"
             "shortcuts, starts the program and checks that it can start on this computer.\n"
             "Without --unattended the options preset the installer's window.\n"
             "\n"
             "Options:\n"
             "  --unattended           install without a window; the log goes to standard output, an error\n"
             "                         to standard error, and the exit code is 1 after a failure\n"
             "  --target DIR           the installation folder (default: %1)\n"
             "  --register KIND        demo: the demo register QuorixDemo with sample records and demo sign-ins\n"
             "                         (the default); empty: an empty register QuorixRegister with the same\n"
             "                         tables and roles, you as its administrator, no records or sign-ins\n"
             "  --language CODE        ru, en, de, fr, es, pt or it: the installer's and the program's\n"
             "                         language (default: from the user's interface language)\n"
             "  --sql-login NAME       sign in to the SQL Server found with this SQL login instead of the\n"
             "                         account running the installer (Windows authentication), and open the\n"
             "                         program with it; with --unattended its password is read from the\n"
             "                         first line of standard input, never from the command line\n"
             "  --no-desktop-shortcut  no shortcut on the desktop\n"
             "  --no-menu-entry        no entry in the programs menu\n"
             "  --no-start             do not start the program afterwards\n"
             "  -h, --help             show this text\n")
      .arg(defaultTarget());
}

bool readPasswordLine(std::FILE* in, std::FILE* err, const QString& prompt, QString& password) {
  password.clear();
#ifndef _WIN32
  // At a terminal the typing is not shown; the line end the user types is.
  const int fd = fileno(in);
  termios old{};
  const bool quiet = isatty(fd) && tcgetattr(fd, &old) == 0;
  if (quiet) {
    std::fputs(prompt.toUtf8().constData(), err);
    std::fflush(err);
    termios hidden = old;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(fd, TCSANOW, &hidden);
  }
#else
  (void)err;
  (void)prompt;
#endif
  QByteArray line;
  bool any = false;
  for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
    any = true;
    line += char(c);
  }
  const bool ended = any || (!std::feof(in) && !std::ferror(in));
#ifndef _WIN32
  if (quiet) {
    tcsetattr(fd, TCSANOW, &old);
    std::fputc('\n', err);
  }
#endif
  if (line.endsWith('\r')) line.chop(1);
  password = QString::fromUtf8(line);
  line.fill('\0');
  return ended;
}

QString runLanguage(const QString& code) {
  return code.isEmpty() ? LanguageCode(DetectLanguageIndex(QLocale::system().uiLanguages())) : code;
}

int runUnattended(InstallOptions options, std::FILE* out, std::FILE* err, const InstallEnvironment& environment) {
  if (options.target.isEmpty()) options.target = defaultTarget();
  options.languageCode = runLanguage(options.languageCode);
  const QString& language = options.languageCode;
  QString error;
  try {
    runInstallation(
        options, [&](const QString& text) { print(out, logLine(text)); }, environment);
    return ExitSuccess;
  } catch (const InstallError& e) {
    error = e.message();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  }
  print(out, logLine(messageText(QStringLiteral("ErrorPrefix"), language) + error));
  print(err, messageText(QStringLiteral("FailMsg"), language) + QLatin1Char(' ') + error);
  return ExitFailed;
}

}  // namespace installer
