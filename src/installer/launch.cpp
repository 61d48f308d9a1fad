#include "installer/launch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "installer/files.h"
#include "installer/messages.h"

namespace installer {
namespace {

StartProgram& hook() {
  static StartProgram h;
  return h;
}

bool startDetached(const QString& program, const QString& workingFolder, QString& error) {
  QProcess process;
  process.setProgram(program);
  process.setWorkingDirectory(workingFolder);
  if (process.startDetached()) return true;
  error = process.errorString();
  return false;
}

// What the client printed, as far as a message can hold it.
QString said(const QByteArray& bytes) {
  constexpr qsizetype kMost = 2000;
  const QString text = QString::fromLocal8Bit(bytes.trimmed());
  return text.size() > kMost ? text.left(kMost) + QStringLiteral("...") : text;
}

bool printsVersion(const QByteArray& out) {
  static const QRegularExpression version(QStringLiteral("^Quorix Desk [0-9]+(\\.[0-9]+)*$"));
  const QString first = QString::fromLocal8Bit(out).section(QLatin1Char('\n'), 0, 0).trimmed();
  return version.match(first).hasMatch();
}

}  // namespace

void setStartHook(StartProgram h) { hook() = std::move(h); }

void RunApplication(const QString& target, const QString& languageCode) {
  const QString folder = absoluteTarget(target);
  const QString program = exePath(folder);
  if (!QFileInfo(program).isFile()) throw InstallError(messageText(QStringLiteral("MissingExeRun"), languageCode));
  QString error;
  const StartProgram& start = hook() ? hook() : StartProgram(startDetached);
  if (!start(QDir::toNativeSeparators(program), QDir::toNativeSeparators(folder), error))
    throw InstallError(QStringLiteral("Cannot start '%1': %2").arg(QDir::toNativeSeparators(program), error));
}

ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                      const QProcessEnvironment& environment, int timeoutMs) {
  ProgramRun run;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder);
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(timeoutMs)) {
    run.error = process.errorString();
    return run;
  }
  run.started = true;
  process.waitForFinished(timeoutMs);
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(5000);
  } else {
    run.finished = true;
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
  }
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

QProcessEnvironment clientCheckEnvironment(const QProcessEnvironment& installer) {
  QProcessEnvironment environment = installer;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (environment.value(QStringLiteral("DISPLAY")).isEmpty() &&
      environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#endif
  return environment;
}

void CheckApplication(const QString& target, const QString& languageCode, const RunProgram& run) {
  const QString folder = absoluteTarget(target);
  const QString program = exePath(folder);
  if (!QFileInfo(program).isFile()) throw InstallError(messageText(QStringLiteral("MissingExeShortcut"), languageCode));

  const QString shownProgram = QDir::toNativeSeparators(program);
  const ProgramRun r = (run ? run : RunProgram(runProgram))(
      shownProgram, {QStringLiteral("--version")}, QDir::toNativeSeparators(folder),
      clientCheckEnvironment(QProcessEnvironment::systemEnvironment()), kClientCheckMs);
  // What went wrong comes first: a line of the log may be too narrow for
  // the program's path.
  QString what;
  if (!r.started)
    what = QStringLiteral("it could not be started: %1").arg(r.error);
  else if (!r.finished)
    what = QStringLiteral("it did not end within %1 seconds").arg(kClientCheckMs / 1000);
  else if (r.crashed)
    what = QStringLiteral("it stopped abnormally");
  else if (r.exitCode != 0)
    what = QStringLiteral("it ended with exit status %1").arg(r.exitCode);
  else if (!printsVersion(r.out))
    what = QStringLiteral("it ended without printing the program's version");
  else
    return;
  what += QStringLiteral(" ('%1 --version').").arg(shownProgram);

  QString message = messageText(QStringLiteral("AppCheckFail"), languageCode) + QLatin1Char(' ') + what;
  const QString output = said(r.err.trimmed().isEmpty() ? r.out : r.err);
  if (!output.isEmpty()) message += QLatin1Char('\n') + output;
  throw InstallError(message);
}

}  // namespace installer
