#include "registry/exportworkbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include "lang/errortext.h"
#include "lang/language.h"
#include "platform/settingsfile.h"
#include "platform/system.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "platform/ui/waitcursor.h"
#include "reports/error.h"
#include "reports/exportpath.h"
#include "reports/xlsx.h"

namespace registry {
namespace {

void rememberFolder(const QString& folder) {
  try {
    platform::writeExportFolder(folder);
  } catch (const std::exception&) {
    // Only the next chooser's start is lost: it opens in the export folder.
  }
}

void showFailure(QWidget* owner, const reports::Error& e) {
  platform::MessageBox::show(owner,
                             lang::TranslateText(lang::kMsgExportFailed) + QStringLiteral("\r\n") + lang::errorText(e),
                             platform::MessageBox::Icon::Error);
}

// The running export, told to the caller and kept from starting twice.
class Running {
 public:
  Running(const std::function<void(bool)>& running) : running_(running) {
    active() = true;
    if (running_) running_(true);
  }
  ~Running() {
    active() = false;
    if (running_) running_(false);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
  static bool& active() {
    static bool on = false;
    return on;
  }

 private:
  const std::function<void(bool)>& running_;
};

// Writes the table with a progress bar over `owner`; false when the user
// cancelled. Throws what the table and the file throw.
bool writeWithProgress(QWidget* owner, const std::function<reports::Table()>& makeTable, const QString& sheetName,
                       const QString& path) {
  QProgressDialog progress(owner);
  progress.setObjectName(QStringLiteral("ExportProgress"));
  progress.setWindowTitle(platform::MessageBox::title());
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  progress.setLabelText(lang::TranslateText(lang::kExportReading));
  progress.setRange(0, 0);
  progress.show();
  QCoreApplication::processEvents();

  const platform::WaitCursor wait;
  bool written = false;
  {
    const reports::Table table = makeTable();
    const qsizetype rows = table.rowCount();
    const QString label = lang::TranslateText(lang::kExportProgress);
    progress.setRange(0, int(qMax<qsizetype>(rows, 1)));
    progress.setLabelText(label.arg(0).arg(rows));
    QCoreApplication::processEvents();
    written = !progress.wasCanceled() && reports::writeWorkbook(table, sheetName, path, [&](qsizetype done) {
      progress.setLabelText(label.arg(done).arg(rows));
      progress.setValue(int(qMax<qsizetype>(done, 0)));
      QCoreApplication::processEvents();
      return !progress.wasCanceled();
    });
  }
  platform::releaseFreedMemory();  // the table's, while the wait cursor shows
  return written;
}

}  // namespace

QString lastExportFolder() {
  const QString folder = platform::readExportFolder();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void exportWorkbook(QWidget* owner, const std::function<reports::Table()>& makeTable, const QString& prefix,
                    const QString& sheetName, const std::function<void(bool running)>& running) {
  if (Running::active()) return;
  QString path;
  try {
    const QString proposed = reports::suggestedExportPath(prefix, lastExportFolder());
    const std::optional<QString> chosen =
        platform::FileDialog::saveFile(owner, lang::TranslateText(lang::kExportSaveTitle),
                                       QDir::toNativeSeparators(proposed), lang::TranslateText(lang::kExportFilter));
    if (!chosen) return;
    path = QDir::fromNativeSeparators(*chosen);
    if (QFileInfo(path).suffix().isEmpty()) {
      // The chooser asked about the name typed, not about this one: a file
      // of this name is replaced only when the user says so.
      path += QStringLiteral(".xlsx");
      if (const QFileInfo there(path);
          there.exists() && !there.isDir() &&
          !platform::MessageBox::ask(owner,
                                     lang::TranslateText(lang::kMsgReplaceFile).arg(QDir::toNativeSeparators(path))))
        return;
    }
    // The export folder is the default, never a remembered choice: it is
    // made again, the user's alone, whenever it is missing.
    const QString folder = QFileInfo(path).absolutePath();
    rememberFolder(QDir::cleanPath(folder) == QDir::cleanPath(reports::exportDir()) ? QString()
                                                                                    : QDir::toNativeSeparators(folder));

    const Running busy(running);
    if (!writeWithProgress(owner, makeTable, sheetName, path)) return;
  } catch (const reports::Error& e) {
    platform::releaseFreedMemory();
    showFailure(owner, e);
    return;
  }
  const QString shown = QDir::toNativeSeparators(path);
  platform::openOrTell(owner, path,
                       {lang::TranslateText(lang::kMsgExportNoViewer).arg(shown),
                        lang::TranslateText(lang::kShellOpenFolder), lang::TranslateText(lang::kShellCopyPath)});
}

}  // namespace registry
