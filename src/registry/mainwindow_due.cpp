// The main window's side of the list "Истекают": opening it from the menu
// and after sign-in, and showing in the grid the record chosen in it.

#include <QItemSelectionModel>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include "lang/language.h"
#include "lang/strings.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "register/duelist.h"
#include "registry/duewindow.h"
#include "registry/listmodel.h"
#include "registry/mainwindow.h"
#include "ui_mainwindow.h"

namespace registry {

DueWindow* MainWindow::dueWindow() const { return due_; }

DueWindow* MainWindow::readDueList() {
  if (!due_) {
    due_ = new DueWindow(this);
    connect(due_, &DueWindow::recordChosen, this,
            [this](int id) { platform::guarded(this, [&] { selectRecord(id); }); });
    // What this window changes in the register shows in the list too.
    connect(&qLicList_, &db::Dataset::opened, due_, [this] { queueDueRefresh(); });
    connect(&qLicList_, &db::Dataset::rowRemoved, due_, [this] { queueDueRefresh(); });
    connect(&qLicList_, &db::Dataset::stateChanged, due_, [this](db::Dataset::State state) {
      if (state == db::Dataset::State::Browse) queueDueRefresh();
    });
    placeDueWindow();
  }
  due_->setRecords(dueRecords(connection_, role_));
  due_->readSetting();
  return due_;
}

void MainWindow::queueDueRefresh() {
  if (dueRefreshQueued_ || !due_ || !due_->isVisible()) return;
  dueRefreshQueued_ = true;
  // Not at once: the list's own double click may be what read the register.
  QTimer::singleShot(0, due_, [this] {
    dueRefreshQueued_ = false;
    platform::guarded(this, [&] {
      if (due_->isVisible() && connection_.isOpen()) due_->setRecords(dueRecords(connection_, role_));
    });
  });
}

void MainWindow::placeDueWindow() {
  // Beside the grid, at the right edge of the main window, kept on screen.
  QRect area = frameGeometry();
  if (const QScreen* s = screen()) area = area.intersected(s->availableGeometry());
  const QSize size = due_->frameGeometry().size();
  due_->move(qMax(area.left(), area.right() - size.width() - 16), area.top() + qMin(160, area.height() / 4));
}

void MainWindow::miDueListClick() {
  if (!connection_.isOpen()) return;
  DueWindow* w = readDueList();
  w->show();
  w->raise();
  w->activateWindow();
}

void MainWindow::openDueListAtSignIn() {
  if (!connection_.isOpen() || !showDueAtSignIn()) return;
  if (dueRecords(connection_, role_).isEmpty()) return;
  DueWindow* w = readDueList();
  // It opens beside the register without taking the keyboard from it.
  w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  w->show();
  w->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

bool MainWindow::selectRecord(int id) {
  // Moving to another row would post or drop the record being worked on.
  if (inWorkingMode() || qLicList_.isPending()) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgFinishEditFirst),
                               platform::MessageBox::Icon::Warning);
    return false;
  }
  const QString idField = QStringLiteral("id");
  if (!qLicList_.locate(idField, id)) {
    // The list may be older than the record: read it anew once.
    qLicListRefresh();
    if (!qLicList_.locate(idField, id)) {
      QString name = QString::number(id);
      if (due_)
        for (const DueRecord& d : due_->records())
          if (d.id == id) name = d.name;
      platform::MessageBox::show(this, lang::TranslateText(lang::kDueNotListed).arg(name),
                                 platform::MessageBox::Icon::Information);
      return false;
    }
  }
  QTableView* grid = ui->DBGrid1;
  const QModelIndex at = model_->index(qLicList_.recNo(), qMax(grid->currentIndex().column(), 0));
  grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid->scrollTo(at);
  // The commands follow the new row as after a click on it (no cell of a
  // flag is meant, so no flag toggles).
  DBGrid1CellClick(QModelIndex());
  SyncMainMenu();
  raise();
  activateWindow();
  return true;
}

}  // namespace registry
