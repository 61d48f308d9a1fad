// The import of records from a spreadsheet file: the file chosen, read
// into the preview, and what the preview writes read into the list.

#include <QStandardPaths>

#include "db/error.h"
#include "lang/language.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "register/importer.h"
#include "registry/importwindow.h"
#include "registry/mainwindow.h"
#include "reports/error.h"

namespace registry {

void MainWindow::miImportClick() {
  if (!qLicList_.isOpen() || !role_.open || !rights::mayImport(role_.role)) return;
  if (inWorkingMode()) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgFinishEditFirst),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  const std::optional<QString> path = platform::FileDialog::openFile(
      this, lang::TranslateText(lang::kImportChoose),
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), lang::TranslateText(lang::kImportFilter));
  if (!path) return;
  ImportWindow preview(
      *path, [this] { return readImportLookups(connection_); }, role_,
      [this](const QList<ImportRecord>& records, bool withDuplicates) {
        return writeImport(connection_, records, withDuplicates, role_, author());
      },
      this);
  try {
    preview.load();
  } catch (const reports::Error& e) {
    platform::MessageBox::show(this,
                               lang::TranslateText(lang::kImportUnreadable) + QStringLiteral("\r\n") + e.message(),
                               platform::MessageBox::Icon::Error);
    return;
  }
  if (preview.check().dataRows == 0) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kImportNoRows).arg(*path),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  preview.resize(1200, 720);
  if (preview.exec() != QDialog::Accepted || preview.written() == 0) return;
  qLicListRefresh();
  platform::MessageBox::show(this, lang::TranslateText(lang::kImportDone).arg(preview.written()));
}

}  // namespace registry
