// The main window's database commands for the administrator: the backup,
// the restore from a backup, and the change-log viewer.

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include "admin/backup.h"
#include "admin/logwindow.h"
#include "db/error.h"
#include "lang/language.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"
#include "registry/mainwindow.h"
#include "ui_mainwindow.h"

namespace registry {

void MainWindow::connectBackup() {
  connect(ui->Button14, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button14Click(); }); });
}

void MainWindow::Button14Click() {
  if (!rights::mayAdminister(role_.role)) return;
  QString message;
  try {
    // The database this window is signed in to.
    QString path;
    {
      const platform::WaitCursor wait;
      path =
          admin::QuorixBackup::BackupDatabase(&connection_, admin::backupFolder(connection_), connection_.database());
    }
    message = lang::TranslateText(lang::kMsgBackupCreated) + QStringLiteral("\r\n") + path;
  } catch (const db::Error& e) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgBackupFailed) + QStringLiteral("\r\n") + e.message(),
                               platform::MessageBox::Icon::Error);
    return;
  }
  platform::MessageBox::show(this, message);
}

void MainWindow::miRestoreDBClick() {
  if (!rights::mayAdminister(role_.role)) return;
  // The list is read anew from the restored database: a record being
  // created or edited would be lost.
  if (inWorkingMode() || qLicList_.isPending()) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgFinishEditFirst),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  // A server that cannot restore says so before a file is asked for.
  try {
    admin::requireBackupSupport(connection_);
  } catch (const db::Error& e) {
    platform::MessageBox::show(this,
                               lang::TranslateText(lang::kMsgRestoreFailed) + QStringLiteral("\r\n") + e.message(),
                               platform::MessageBox::Icon::Error);
    return;
  }
  const std::optional<QString> chosen =
      platform::FileDialog::openFile(this, lang::TranslateText(lang::kMsgRestoreChoose),
                                     admin::backupFolder(connection_), lang::TranslateText(lang::kMsgRestoreFilter));
  if (!chosen) return;
  const QString path = QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath());
  const QString database = connection_.database();
  if (!platform::MessageBox::ask(this, lang::TranslateText(lang::kMsgRestoreConfirm).arg(database, path))) return;

  QString kept;
  try {
    const platform::WaitCursor wait;
    kept = admin::restoreDatabase(connection_, path);
  } catch (const db::Error& e) {
    platform::MessageBox::show(this,
                               lang::TranslateText(lang::kMsgRestoreFailed) + QStringLiteral("\r\n") + e.message(),
                               platform::MessageBox::Icon::Error);
    return;
  }
  // The window signs in again: the role, the lists and the commands as
  // the restored database has them.
  signInAgain();
  QString message = lang::TranslateText(lang::kMsgRestored) + QStringLiteral("\r\n") + path;
  if (!kept.isEmpty())
    message += QStringLiteral("\r\n") + lang::TranslateText(lang::kMsgRestoreKept) + QStringLiteral("\r\n") + kept;
  platform::MessageBox::show(this, message);
}

void MainWindow::signInAgain() {
  reopenRole();
  qLicListRefresh();
  loadLookups();
  applyRole();
  loadEditors();
  syncPopupMenu();
  SyncMainMenu();
}

void MainWindow::miViewLogsClick() {
  if (!rights::mayAdminister(role_.role)) return;
  admin::viewLogs(this, connection_);
}

}  // namespace registry
