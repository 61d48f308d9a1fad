// The export of the list, as the window holds it, to a new workbook that
// the desktop's spreadsheet program then opens.

#include <QPushButton>

#include "lang/language.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "platform/ui/waitcursor.h"
#include "registry/exporttable.h"
#include "registry/listquery.h"
#include "registry/mainwindow.h"
#include "reports/error.h"
#include "reports/exportpath.h"
#include "reports/xlsx.h"
#include "ui_mainwindow.h"

namespace registry {

void MainWindow::connectExport() {
  connect(ui->Button12, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button12Click(); }); });
}

void MainWindow::Button12Click() {
  if (!qLicList_.isOpen()) return;
  QString path;
  try {
    const platform::WaitCursor wait;
    // Read by position: the list's current row and a pending record stay
    // as they are.
    const reports::Table table = exportTable(qLicList_, int(gridColumns().size()));
    path = reports::newExportPath(QStringLiteral("Quorix"));
    reports::writeWorkbook(table, QStringLiteral("Лицензии"), path);
  } catch (const reports::Error& e) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgExportFailed) + QStringLiteral("\r\n") + e.message(),
                               platform::MessageBox::Icon::Error);
    return;
  }
  // Without a program for workbooks the user still learns where it is.
  if (!platform::shellOpen(path))
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgExportNoViewer).arg(path),
                               platform::MessageBox::Icon::Warning);
}

}  // namespace registry
