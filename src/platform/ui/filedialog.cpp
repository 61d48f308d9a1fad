#include "platform/ui/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QQueue>

#include "platform/ui/messagebox.h"

namespace platform {
namespace {

struct TestState {
  bool on = false;
  QQueue<std::optional<QString>> answers;
  QList<FileDialog::Request> requests;
};

TestState& state() {
  static TestState s;
  return s;
}

}  // namespace

std::optional<QString> FileDialog::selectFolder(QWidget* parent, const QString& title, const QString& start) {
  const QString preselected = !start.isEmpty() && QDir(start).exists() ? start : QString();
  if (state().on) {
    state().requests.append({title, preselected, {}});
    return state().answers.isEmpty() ? std::nullopt : state().answers.dequeue();
  }
  const QString chosen = QFileDialog::getExistingDirectory(parent, title, preselected, QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(chosen);
}

std::optional<QString> FileDialog::openFile(QWidget* parent, const QString& title, const QString& start,
                                            const QString& nameFilter) {
  const QString folder = !start.isEmpty() && QDir(start).exists() ? start : QString();
  if (state().on) {
    state().requests.append({title, folder, nameFilter});
    return state().answers.isEmpty() ? std::nullopt : state().answers.dequeue();
  }
  const QString chosen = QFileDialog::getOpenFileName(parent, title, folder, nameFilter);
  if (chosen.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(chosen);
}

std::optional<QString> FileDialog::saveFile(QWidget* parent, const QString& title, const QString& proposed,
                                            const QString& nameFilter) {
  if (state().on || MessageBox::testMode()) {
    if (state().on) state().requests.append({title, proposed, nameFilter});
    return state().answers.isEmpty() ? std::optional<QString>(proposed) : state().answers.dequeue();
  }
  const QString chosen = QFileDialog::getSaveFileName(parent, title, proposed, nameFilter);
  if (chosen.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(chosen);
}

void FileDialog::setTestMode(bool on) {
  state().on = on;
  state().answers.clear();
  state().requests.clear();
}

void FileDialog::setNextAnswer(std::optional<QString> chosen) { state().answers.enqueue(std::move(chosen)); }

QList<FileDialog::Request> FileDialog::requests() { return state().requests; }

}  // namespace platform
