// The export of the list, as the window holds it, to a new workbook that
// the desktop's spreadsheet program then opens.

#include <QPushButton>

#include "platform/ui/guard.h"
#include "register/exporttable.h"
#include "register/listquery.h"
#include "registry/exportworkbook.h"
#include "registry/mainwindow.h"
#include "ui_mainwindow.h"

namespace registry {

void MainWindow::connectExport() {
  connect(ui->Button12, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button12Click(); }); });
}

void MainWindow::Button12Click() {
  if (!qLicList_.isOpen()) return;
  // Read by position: the list's current row and a pending record stay as
  // they are. Every row of the list, also those still coming in.
  exportWorkbook(
      this,
      [this] {
        qLicList_.fetchAll();
        return exportTable(qLicList_, int(gridColumns().size()));
      },
      QStringLiteral("Quorix"), QStringLiteral("Лицензии"));
}

}  // namespace registry
