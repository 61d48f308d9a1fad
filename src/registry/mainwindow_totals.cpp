// The main window's side of the cost totals: the menu item reads the list
// as it stands (its filter and search, stored values only) and shows the
// sums in their window.

#include <QDate>
#include <QTimer>

#include "db/sqldialect.h"
#include "platform/ui/guard.h"

#include "register/totals.h"
#include "registry/mainwindow.h"
#include "registry/totalswindow.h"

namespace registry {

TotalsWindow* MainWindow::totalsWindow() const {
  return findChild<TotalsWindow*>(QStringLiteral("TotalsWindow"), Qt::FindDirectChildrenOnly);
}

void MainWindow::showTotals(TotalsWindow* w) {
  // "Expiring within 90 days" counts from the day the list's days left do.
  const QDate today = db::databaseToday(connection_);
  qLicList_.fetchAll();
  // Both groupings at once: switching between them shows the same list.
  const CostTotals byDepartment = costTotals(qLicList_, TotalsGrouping::Department, today);
  const CostTotals byCategory = costTotals(qLicList_, TotalsGrouping::Category, today);
  w->setTotals(byDepartment, byCategory);
}

void MainWindow::miTotalsClick() {
  if (!qLicList_.isOpen()) return;
  TotalsWindow* w = totalsWindow();
  if (!w) {
    w = new TotalsWindow(this);
    // Over the middle of the main window.
    w->move(frameGeometry().center() - w->rect().center());
    // The open window follows the list each time it is read again (a save,
    // a delete, an import, a filter), once every row is there.
    connect(&qLicList_, &db::Dataset::loaded, w, [this, w] {
      QTimer::singleShot(0, w, [this, w] {
        platform::guarded(this, [&] {
          if (w->isVisible() && qLicList_.isOpen()) showTotals(w);
        });
      });
    });
  }
  showTotals(w);
  w->show();
  w->raise();
  w->activateWindow();
}

void MainWindow::localizeTotals() {
  if (TotalsWindow* w = totalsWindow()) w->localize();
}

}  // namespace registry
