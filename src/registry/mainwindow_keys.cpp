// The main window's keyboard and status bar: the standard keys of the
// commands, the view of the strip above the grid, and the line at the
// bottom with the records listed, the signed-in user and the database.

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableView>
#include <string_view>

#include "admin/roles.h"
#include "lang/language.h"
#include "registry/commands.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "reports/amount.h"

namespace registry {

void MainWindow::setUpKeys() {
  // Keys of a command of its own: they work wherever the window has the
  // keyboard and only while the command may run.
  const std::pair<Command, QKeySequence> own[] = {
      {Command::Delete, QKeySequence(Qt::Key_Delete)},
      {Command::UserGuide, QKeySequence(QKeySequence::HelpContents)},
      {Command::Refresh, QKeySequence(Qt::Key_F5)},
      {Command::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
  };
  for (const auto& [command, keys] : own) {
    QAction* a = commands_->action(command);
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  commands_->setHandler(Command::Refresh, [this] { list_->qLicListRefresh(); });
  commands_->setRule(Command::Refresh, [this] { return !inWorkingMode(); });
  commands_->setHandler(Command::Quit, [this] { close(); });

  // Keys whose command depends on the mode: New and Edit start one from
  // the list, Save and Cancel end the one under way. Each runs the command
  // its button would run now, and only when that button may be pressed.
  struct Key {
    const char* name;
    QKeySequence keys;
    std::function<void()> run;
  };
  auto runFirst = [this](std::initializer_list<Command> candidates) {
    for (Command c : candidates)
      if (commands_->mayRun(c)) {
        commands_->action(c)->trigger();
        return;
      }
  };
  const Key keys[] = {
      {"keyNew", QKeySequence(QKeySequence::New), [this] { runFromList(Command::Create); }},
      {"keyEdit", QKeySequence(Qt::Key_F2), [this] { runFromList(Command::Edit); }},
      {"keySave", QKeySequence(QKeySequence::Save),
       [this, runFirst] {
         // Under way, the one of these still enabled is the mode's Save.
         if (inWorkingMode()) runFirst({Command::Create, Command::Clone, Command::Edit});
       }},
      {"keyCancel", QKeySequence(Qt::Key_Escape),
       [runFirst] {
         runFirst({Command::CancelCreation, Command::CancelEdit});
       }},
      {"keyFind", QKeySequence(QKeySequence::Find), [this] { findText(); }},
  };
  for (const Key& k : keys) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(k.name));
    a->setShortcut(k.keys);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, k.run);
    addAction(a);
  }
  // Enter on a row edits it, as F2 does.
  list_->grid()->installEventFilter(this);
}

void MainWindow::runFromList(Command c) {
  if (inWorkingMode() || !commands_->mayRun(c)) return;
  commands_->action(c)->trigger();
}

void MainWindow::findText() {
  if (topStrip_->isHidden()) setTopPanelShown(true);
  if (auto* shown = findChild<QAction*>(QStringLiteral("miShowPanel"))) shown->setChecked(true);
  list_->focusSearch();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
  // Only a key the grid itself has: Enter in a cell's editor commits the
  // cell and comes up to the grid only as the editor's leftover.
  if (watched == list_->grid() && e->type() == QEvent::KeyPress && QApplication::focusWidget() == list_->grid()) {
    const auto* key = static_cast<QKeyEvent*>(e);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
        !inWorkingMode()) {
      runFromList(Command::Edit);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

void MainWindow::setUpStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(true);
  for (const char* name : {"StatusRecords", "StatusUser", "StatusDatabase"}) {
    auto* l = new QLabel(bar);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(l, name == std::string_view("StatusDatabase") ? 1 : 0);
  }
  const db::Dataset& ds = list_->dataset();
  for (auto signal : {&db::Dataset::opened, &db::Dataset::loaded, &db::Dataset::closed})
    connect(&ds, signal, this, &MainWindow::updateStatus);
  connect(&ds, &db::Dataset::rowsFetched, this, &MainWindow::updateStatus);
  connect(&ds, &db::Dataset::rowInserted, this, &MainWindow::updateStatus);
  connect(&ds, &db::Dataset::rowRemoved, this, &MainWindow::updateStatus);
}

QString MainWindow::roleTitle(const rights::RoleRecord& role) {
  // The built-in names in the user's language, a name of the site's own as
  // stored.
  return role.roleName.isEmpty() ? admin::roleTitle(role.role) : admin::roleShown(std::nullopt, role.roleName);
}

void MainWindow::updateStatus() {
  const db::Dataset& ds = list_->dataset();
  const QString count = reports::toLocalWhole(ds.isOpen() ? ds.recordCount() : 0);
  if (auto* l = findChild<QLabel*>(QStringLiteral("StatusRecords")))
    l->setText(ds.isFetching() ? lang::TranslateText(lang::kStatusRecordsLoading).arg(count)
                               : lang::TranslateText(lang::kStatusRecords).arg(count));
  if (auto* l = findChild<QLabel*>(QStringLiteral("StatusUser")))
    l->setText(role_.open ? lang::TranslateText(lang::kStatusUser).arg(role_.login, roleTitle(role_)) : QString());
  if (auto* l = findChild<QLabel*>(QStringLiteral("StatusDatabase"))) {
    const QString server = connection_.isOpen() ? connection_.server() : QString();
    l->setText(!connection_.isOpen() ? QString()
               : server.isEmpty()    ? lang::TranslateText(lang::kStatusEmbedded).arg(connection_.database())
                                     : lang::TranslateText(lang::kStatusServer).arg(connection_.database(), server));
  }
}

}  // namespace registry
