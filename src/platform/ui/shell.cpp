#include "platform/ui/shell.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include "platform/ui/messagebox.h"

namespace platform {
namespace {

struct Hook {
  std::function<void(const QString&)> open;
  bool opened = true;
};

Hook& hook() {
  static Hook h;
  return h;
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// How long the desktop's opener is waited for. It hands the document to its
// program and ends at once, with a status other than 0 when it found none;
// one still running after this opened the program in its own place.
constexpr int kOpenerWaitMs = 3000;

bool openWithOpener(const QString& argument) {
  // An argument read as an option would open nothing.
  if (argument.startsWith(u'-')) return false;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  auto* process = new QProcess();
  process->setProgram(opener);
  process->setArguments({argument});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  if (process->waitForFinished(kOpenerWaitMs)) {
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
  }
  // Left to end by itself: ending it would close what it opened.
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return true;
}
#endif

}  // namespace

bool shellOpen(const QString& target) {
  if (hook().open) {
    hook().open(target);
    return hook().opened;
  }
  const bool file = QFileInfo::exists(target);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  return openWithOpener(file ? QFileInfo(target).absoluteFilePath()
                             : QUrl::fromUserInput(target).toString(QUrl::FullyEncoded));
#else
  return QDesktopServices::openUrl(file ? QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath())
                                        : QUrl::fromUserInput(target));
#endif
}

bool openOrTell(QWidget* owner, const QString& path, const OpenFailureTexts& texts) {
  if (shellOpen(path)) return true;
  if (MessageBox::testMode()) {
    MessageBox::show(owner, texts.message, MessageBox::Icon::Warning);
    return false;
  }
  QMessageBox box(QMessageBox::Warning, MessageBox::title(), texts.message, QMessageBox::Ok, owner);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPushButton* folder = box.addButton(texts.openFolder, QMessageBox::ActionRole);
  QPushButton* copy = box.addButton(texts.copyPath, QMessageBox::ActionRole);
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  if (box.clickedButton() == folder) shellOpen(QFileInfo(path).absolutePath());
  if (box.clickedButton() == copy) QApplication::clipboard()->setText(QDir::toNativeSeparators(path));
  return false;
}

void setShellOpenHook(std::function<void(const QString&)> h) {
  hook().open = std::move(h);
  hook().opened = true;
}

void setShellOpenResult(bool opened) { hook().opened = opened; }

}  // namespace platform
