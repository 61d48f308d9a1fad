#include "registry/reportcommands.h"

#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include "db/sqldialect.h"
#include "lang/errortext.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "register/duelist.h"
#include "register/exporttable.h"
#include "register/importer.h"
#include "register/listquery.h"
#include "register/registersettings.h"
#include "register/totals.h"
#include "registry/commands.h"
#include "registry/decisioncommands.h"
#include "registry/duewindow.h"
#include "registry/exportworkbook.h"
#include "registry/importwindow.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "registry/totalswindow.h"
#include "reports/amount.h"
#include "reports/error.h"

namespace registry {

ReportCommands::ReportCommands(MainWindow* window, Commands* commands)
    : QObject(window), window_(window), commands_(commands) {
  commands->setHandler(Command::Export, [this] { Button12Click(); });
  commands->setHandler(Command::ExportCalendar, [this] { miExportCalendarClick(); });
  commands->setRule(Command::ExportCalendar, [window] { return window->connection().isOpen(); });
  commands->setHandler(Command::DueList, [this] { miDueListClick(); });
  commands->setHandler(Command::Totals, [this] { miTotalsClick(); });
  commands->setHandler(Command::Import, [this] { miImportClick(); });
  commands->setRule(Command::DueList, [window] { return window->connection().isOpen(); });
  commands->setRule(Command::Totals, [window] { return window->qLicList().isOpen(); });
  // Administrators import into any department, heads into their own.
  auto importing = [window] { return window->role().open && rights::mayImport(window->role().role); };
  commands->setRule(
      Command::Import,
      [window, importing] { return importing() && window->qLicList().isOpen() && !window->inWorkingMode(); },
      importing);
}

// --- export -------------------------------------------------------------------

void ReportCommands::Button12Click() {
  db::Dataset& list = window_->qLicList();
  if (!list.isOpen()) return;
  // Read by position: the list's current row and a pending record stay as
  // they are. Every row of the list, also those still coming in.
  exportWorkbook(
      window_,
      [&list] {
        list.fetchAll();
        return exportTable(list, int(gridColumns().size()));
      },
      QStringLiteral("Quorix"), lang::TranslateText(lang::kExportSheet),
      // No second export while one is written.
      [this](bool running) { commands_->enable(Command::Export, !running); });
}

// --- the due list ---------------------------------------------------------------

DueWindow* ReportCommands::dueWindow() const { return due_; }

DueWindow* ReportCommands::readDueList() {
  if (!due_) {
    due_ = new DueWindow(window_);
    connect(due_, &DueWindow::recordChosen, this,
            [this](int id) { lang::guarded(window_, [&] { selectRecord(id); }); });
    connect(due_, &DueWindow::decisionWanted, this,
            [this](int id) { lang::guarded(window_, [&] { decideOnRecord(*window_, id); }); });
    // What the main window changes in the register shows in the list too.
    db::Dataset& list = window_->qLicList();
    connect(&list, &db::Dataset::opened, due_, [this] { queueDueRefresh(); });
    connect(&list, &db::Dataset::rowRemoved, due_, [this] { queueDueRefresh(); });
    connect(&list, &db::Dataset::stateChanged, due_, [this](db::Dataset::State state) {
      if (state == db::Dataset::State::Browse) queueDueRefresh();
    });
    placeDueWindow();
  }
  due_->setRecords(dueRecords(window_->connection(), window_->role()));
  due_->readSetting();
  return due_;
}

void ReportCommands::queueDueRefresh() {
  if (dueRefreshQueued_ || !due_ || !due_->isVisible()) return;
  dueRefreshQueued_ = true;
  // Not at once: the list's own double click may be what read the register.
  QTimer::singleShot(0, due_, [this] {
    dueRefreshQueued_ = false;
    lang::guarded(window_, [&] {
      if (due_->isVisible() && window_->connection().isOpen())
        due_->setRecords(dueRecords(window_->connection(), window_->role()));
    });
  });
}

void ReportCommands::placeDueWindow() {
  // Beside the grid, at the right edge of the main window, kept on screen.
  QRect area = window_->frameGeometry();
  if (const QScreen* s = window_->screen()) area = area.intersected(s->availableGeometry());
  const QSize size = due_->frameGeometry().size();
  due_->move(qMax(area.left(), area.right() - size.width() - 16), area.top() + qMin(160, area.height() / 4));
}

void ReportCommands::miDueListClick() {
  if (!window_->connection().isOpen()) return;
  DueWindow* w = readDueList();
  w->show();
  w->raise();
  w->activateWindow();
}

void ReportCommands::openDueListAtSignIn() {
  if (!window_->connection().isOpen() || !showDueAtSignIn()) return;
  if (dueRecords(window_->connection(), window_->role()).isEmpty()) return;
  DueWindow* w = readDueList();
  // It opens beside the register without taking the keyboard from it.
  w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  w->show();
  w->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

bool ReportCommands::selectRecord(int id) {
  // Moving to another row would post or drop the record being worked on.
  if (window_->editor().holdsRecord()) {
    platform::MessageBox::show(window_, lang::TranslateText(lang::kMsgFinishEditFirst),
                               platform::MessageBox::Icon::Warning);
    return false;
  }
  if (!window_->list().selectRecord(id)) {
    QString name = QString::number(id);
    if (due_)
      for (const DueRecord& d : due_->records())
        if (d.id == id) name = d.name;
    platform::MessageBox::show(window_, lang::TranslateText(lang::kDueNotListed).arg(name),
                               platform::MessageBox::Icon::Information);
    return false;
  }
  // The commands follow the new row as after a click on it (no cell of a
  // flag is meant, so no flag toggles).
  window_->editor().DBGrid1CellClick(QModelIndex());
  window_->SyncMainMenu();
  window_->raise();
  window_->activateWindow();
  return true;
}

// --- the cost totals --------------------------------------------------------------

TotalsWindow* ReportCommands::totalsWindow() const {
  return window_->findChild<TotalsWindow*>(QStringLiteral("TotalsWindow"), Qt::FindDirectChildrenOnly);
}

void ReportCommands::showTotals(TotalsWindow* w) {
  db::Dataset& list = window_->qLicList();
  // "Expiring within 90 days" counts from the day the list's days left do.
  const QDate today = db::databaseToday(window_->connection());
  list.fetchAll();
  db::Connection& connection = window_->connection();
  // A record without a currency counts under the register's default one.
  const QString currency = readRegisterSettings(connection).defaultCurrency;
  // Every grouping at once: switching between them shows the same list.
  w->setTotals(costTotals(list, TotalsGrouping::Department, today, currency),
               costTotals(list, TotalsGrouping::Category, today, currency),
               costTotals(list, TotalsGrouping::Year, today, currency, readClosedTerms(connection)));
}

void ReportCommands::miTotalsClick() {
  db::Dataset& list = window_->qLicList();
  if (!list.isOpen()) return;
  TotalsWindow* w = totalsWindow();
  if (!w) {
    w = new TotalsWindow(window_);
    // Over the middle of the main window.
    w->move(window_->frameGeometry().center() - w->rect().center());
    // The open window follows the list each time it is read again (a save,
    // a delete, an import, a filter), once every row is there.
    connect(&list, &db::Dataset::loaded, w, [this, w] {
      QTimer::singleShot(0, w, [this, w] {
        lang::guarded(window_, [&] {
          if (w->isVisible() && window_->qLicList().isOpen()) showTotals(w);
        });
      });
    });
  }
  showTotals(w);
  w->show();
  w->raise();
  w->activateWindow();
}

void ReportCommands::localize() {
  if (due_) due_->localize();
  if (TotalsWindow* w = totalsWindow()) w->localize();
}

// --- the import ----------------------------------------------------------------------

void ReportCommands::miImportClick() {
  const rights::RoleRecord& role = window_->role();
  if (!window_->qLicList().isOpen() || !role.open || !rights::mayImport(role.role)) return;
  if (window_->inWorkingMode()) {
    platform::MessageBox::show(window_, lang::TranslateText(lang::kMsgFinishEditFirst),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  const std::optional<QString> path = platform::FileDialog::openFile(
      window_, lang::TranslateText(lang::kImportChoose),
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), lang::TranslateText(lang::kImportFilter));
  if (!path) return;
  db::Connection& connection = window_->connection();
  ImportWindow preview(
      *path, [&connection] { return readImportLookups(connection); }, role,
      [this, &connection, &role](const QList<ImportRecord>& records, bool withDuplicates, const RowProgress& progress) {
        return writeImport(connection, records, withDuplicates, role, window_->editor().author(), progress);
      },
      window_);
  try {
    preview.load();
  } catch (const reports::Error& e) {
    platform::MessageBox::show(
        window_, lang::TranslateText(lang::kImportUnreadable) + QStringLiteral("\r\n") + lang::errorText(e),
        platform::MessageBox::Icon::Error);
    return;
  }
  if (preview.check().dataRows == 0) {
    platform::MessageBox::show(window_, lang::TranslateText(lang::kImportNoRows).arg(*path),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  if (preview.exec() != QDialog::Accepted || preview.written() == 0) return;
  window_->qLicListRefresh();
  platform::MessageBox::show(window_,
                             lang::TranslateText(lang::kImportDone).arg(reports::toLocalWhole(preview.written())));
}

}  // namespace registry
