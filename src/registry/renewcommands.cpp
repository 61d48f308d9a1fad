#include "registry/renewcommands.h"

#include "db/dataset.h"
#include "lang/errortext.h"
#include "lang/language.h"
#include "lang/strings.h"
#include "platform/ui/messagebox.h"
#include "register/fieldtext.h"
#include "register/renewal.h"
#include "register/statements.h"
#include "registry/commands.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "registry/termsdialog.h"
#include "reports/amount.h"

#include <QStatusBar>

namespace registry {
namespace {

// Whether one saved record is current and nothing is being worked on.
bool oneSavedRecord(MainWindow& window) {
  db::Dataset& list = window.qLicList();
  if (!window.role().open || !list.isOpen() || list.state() != db::Dataset::State::Browse || list.recNo() < 0)
    return false;
  if (window.inWorkingMode() || window.list().selectedRows().size() > 1) return false;
  return !list.value(QStringLiteral("id")).isNull();
}

bool mayRenewCurrent(MainWindow& window) {
  if (!oneSavedRecord(window)) return false;
  const rights::RoleRecord& role = window.role();
  db::Dataset& list = window.qLicList();
  return rights::mayChangeRecords(role.role) &&
         rights::mayChangeRow(role, list.value(QStringLiteral("DeptID")), list.value(QStringLiteral("login")));
}

int currentId(MainWindow& window) { return window.qLicList().value(QStringLiteral("id")).toInt(); }

}  // namespace

void installRenewCommands(MainWindow& window, Commands& commands) {
  commands.setHandler(Command::Renew, [&window] {
    if (mayRenewCurrent(window)) showTerms(window, currentId(window));
  });
  commands.setRule(Command::Renew, [&window] { return mayRenewCurrent(window); });
  commands.setHandler(Command::Terms, [&window] {
    if (oneSavedRecord(window)) showTerms(window, currentId(window));
  });
  commands.setRule(Command::Terms, [&window] { return oneSavedRecord(window); });
}

bool showTerms(MainWindow& window, int id) {
  // Reading the register anew would drop the record being worked on.
  if (window.editor().holdsRecord()) {
    platform::MessageBox::show(&window, lang::TranslateText(lang::kMsgFinishEditFirst),
                               platform::MessageBox::Icon::Warning);
    return false;
  }
  TermsDialog dialog(window.connection(), window.role(), &window);
  dialog.load(id);
  if (dialog.exec() != QDialog::Accepted || !dialog.renewed()) return false;
  const QString name = dialog.current().name;
  const QDate until = dialog.typedTerm().expires;
  window.qLicListRefresh();
  window.list().selectRecord(id);
  window.SyncMainMenu();
  platform::MessageBox::show(&window, lang::TranslateText(lang::kMsgRenewDone).arg(name, dateText(until)));
  return true;
}

namespace {

// The records the rollover left behind, a few of them by name.
QString tooFarBehindText(const QList<NotRolledOver>& behind) {
  constexpr qsizetype kNamed = 10;
  QString text = lang::TranslateText(lang::kMsgRolloverTooFarBehind);
  for (qsizetype i = 0; i < behind.size() && i < kNamed; ++i)
    text += u'\n' + lang::TranslateText(lang::kMsgRolloverBehindItem).arg(behind[i].name, dateText(behind[i].expires));
  if (behind.size() > kNamed)
    text +=
        u'\n' + lang::TranslateText(lang::kMsgRolloverBehindMore).arg(reports::toLocalWhole(behind.size() - kNamed));
  return text;
}

}  // namespace

int rollOverAtSignIn(MainWindow& window, const QDate& today) {
  // A role that changes no record rolls none over.
  if (!window.role().open || !rights::mayChangeRecords(window.role().role)) return 0;
  try {
    QList<NotRolledOver> behind;
    const int rolled = rollOverDue(window.connection(), today, changeableRowCondition(window.role()), &behind);
    // Said where the user looks after signing in, without a question to answer.
    if (rolled > 0)
      window.statusBar()->showMessage(lang::TranslateText(lang::kMsgRolledOver).arg(reports::toLocalWhole(rolled)),
                                      20000);
    // A record left behind needs the user: it stays expired until renewed
    // by hand or given another expiry.
    if (!behind.isEmpty())
      platform::MessageBox::show(&window, tooFarBehindText(behind), platform::MessageBox::Icon::Warning);
    return rolled;
  } catch (const std::exception& e) {
    platform::MessageBox::show(&window, lang::TranslateText(lang::kMsgRolloverFailed) + u'\n' + lang::errorText(e),
                               platform::MessageBox::Icon::Warning);
  }
  return 0;
}

}  // namespace registry
