#include "registry/decisioncommands.h"

#include "lang/language.h"
#include "lang/strings.h"
#include "platform/ui/messagebox.h"
#include "registry/commands.h"
#include "registry/decisiondialog.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"

#include <QStatusBar>

namespace registry {
namespace {

// Whether the current record is one the user may decide on now.
bool mayDecideOnCurrent(MainWindow& window) {
  const rights::RoleRecord& role = window.role();
  db::Dataset& list = window.qLicList();
  if (!role.open || !list.isOpen() || list.state() != db::Dataset::State::Browse || list.recNo() < 0) return false;
  if (window.inWorkingMode() || window.list().selectedRows().size() > 1) return false;
  if (list.value(QStringLiteral("Дата окончания")).isNull()) return false;
  return rights::mayDecide(role, list.value(QStringLiteral("DeptID")), list.value(QStringLiteral("login")));
}

}  // namespace

void installDecisionCommand(MainWindow& window, Commands& commands) {
  commands.setHandler(Command::Decision, [&window] {
    if (mayDecideOnCurrent(window)) decideOnRecord(window, window.qLicList().value(QStringLiteral("id")).toInt());
  });
  commands.setRule(Command::Decision, [&window] { return mayDecideOnCurrent(window); });
}

bool decideOnRecord(MainWindow& window, int id) {
  // Reading the register anew would drop the record being worked on.
  if (window.editor().holdsRecord()) {
    platform::MessageBox::show(&window, lang::TranslateText(lang::kMsgFinishEditFirst),
                               platform::MessageBox::Icon::Warning);
    return false;
  }
  DecisionDialog dialog(window.connection(), window.role(), &window);
  dialog.load(id);
  if (dialog.exec() != QDialog::Accepted || !dialog.written()) return false;
  window.qLicListRefresh();
  window.SyncMainMenu();
  // The grid has no decision column: the status bar says it was saved.
  const Decision chosen = dialog.choice();
  const QString word = lang::TranslateText(chosen == Decision::Renew    ? lang::kDecisionRenew
                                           : chosen == Decision::Cancel ? lang::kDecisionCancel
                                                                        : lang::kDecisionUndecided);
  window.statusBar()->showMessage(lang::TranslateText(lang::kMsgDecisionSaved).arg(dialog.shown().name, word), 20000);
  return true;
}

}  // namespace registry
