// The main window's side of the cost totals: the menu item reads the list
// as it stands (its filter and search, stored values only) and shows the
// sums in their window.

#include <QDate>

#include "registry/mainwindow.h"
#include "registry/totals.h"
#include "registry/totalswindow.h"

namespace registry {

TotalsWindow* MainWindow::totalsWindow() const {
  return findChild<TotalsWindow*>(QStringLiteral("TotalsWindow"), Qt::FindDirectChildrenOnly);
}

void MainWindow::miTotalsClick() {
  if (!qLicList_.isOpen()) return;
  const QDate today = QDate::currentDate();
  // Both groupings at once: switching between them shows the same list.
  const CostTotals byDepartment = costTotals(qLicList_, TotalsGrouping::Department, today);
  const CostTotals byCategory = costTotals(qLicList_, TotalsGrouping::Category, today);
  TotalsWindow* w = totalsWindow();
  if (!w) {
    w = new TotalsWindow(this);
    // Over the middle of the main window.
    w->move(frameGeometry().center() - w->rect().center());
  }
  w->setTotals(byDepartment, byCategory);
  w->show();
  w->raise();
  w->activateWindow();
}

void MainWindow::localizeTotals() {
  if (TotalsWindow* w = totalsWindow()) w->localize();
}

}  // namespace registry
