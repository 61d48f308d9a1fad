#include "installer/launch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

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

}  // namespace installer
