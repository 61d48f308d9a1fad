#include "registry/admincommands.h"

#include <QDir>
#include <QFileInfo>

#include "admin/backup.h"
#include "admin/categorydialog.h"
#include "admin/departmentswindow.h"
#include "admin/logwindow.h"
#include "admin/registersettingsdialog.h"
#include "admin/roles.h"
#include "admin/statements.h"
#include "admin/userswindow.h"
#include "db/error.h"
#include "lang/errortext.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "register/recordschema.h"
#include "registry/commands.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"

namespace registry {

AdminCommands::AdminCommands(MainWindow* window, Commands* commands)
    : QObject(window), window_(window), connection_(&window->connection()) {
  const std::pair<Command, void (AdminCommands::*)()> handlers[] = {
      {Command::AddCategory, &AdminCommands::Button1Click},
      {Command::DeleteCategory, &AdminCommands::Button2Click},
      {Command::RenameCategory, &AdminCommands::Button15Click},
      {Command::Users, &AdminCommands::Button13Click},
      {Command::Departments, &AdminCommands::miDepartmentsClick},
      {Command::Backup, &AdminCommands::Button14Click},
      {Command::Restore, &AdminCommands::miRestoreDBClick},
      {Command::ViewLogs, &AdminCommands::miViewLogsClick},
      {Command::RegisterSettings, &AdminCommands::miRegisterSettingsClick},
  };
  for (const auto& [command, handler] : handlers) commands->setHandler(command, [this, h = handler] { (this->*h)(); });
  // Administration is for administrators; the restore and the log need a
  // database to work on.
  auto admin = [window] { return window->role().open && rights::mayAdminister(window->role().role); };
  auto connected = [window, admin] { return admin() && window->connection().isOpen(); };
  commands->setRule(Command::Users, {}, admin);
  commands->setRule(Command::Departments, connected, admin);
  commands->setRule(Command::Backup, {}, admin);
  commands->setRule(Command::Restore, connected, admin);
  commands->setRule(Command::ViewLogs, connected, admin);
  commands->setRule(Command::MailSettings, {}, admin);
  commands->setRule(Command::RegisterSettings, connected, admin);
}

AdminCommands::~AdminCommands() { releaseAdminWindows(); }

void AdminCommands::setAdminWindows(admin::CategoryDialog* fcat, admin::UsersWindow* form3) {
  FCat = fcat;
  Form3 = form3;
  // Their queries run on the window's connection, and their writes check
  // the rights of the window's user.
  if (FCat) {
    FCat->setConnection(&window_->connection());
    FCat->setUser(&window_->role());
  }
  if (Form3) {
    Form3->setConnection(&window_->connection());
    Form3->setUser(&window_->role());
  }
}

admin::DepartmentsWindow* AdminCommands::departmentsWindow() {
  if (!FDepts) {
    FDepts = new admin::DepartmentsWindow(window_);
    FDepts->setConnection(&window_->connection());
    FDepts->setUser(&window_->role());
  }
  return FDepts;
}

void AdminCommands::releaseAdminWindows() {
  if (FCat && FCat->connection() == connection_) {
    FCat->setConnection(nullptr);
    FCat->setUser(nullptr);
  }
  if (Form3 && Form3->connection() == connection_) {
    Form3->setConnection(nullptr);
    Form3->setUser(nullptr);
  }
  if (FDepts && FDepts->connection() == connection_) {
    FDepts->setConnection(nullptr);
    FDepts->setUser(nullptr);
  }
}

admin::CategoryDialog* AdminCommands::categoryDialog() {
  if (!FCat) setAdminWindows(new admin::CategoryDialog(window_), Form3);
  return FCat;
}

admin::UsersWindow* AdminCommands::usersWindow() {
  if (!Form3) setAdminWindows(FCat, new admin::UsersWindow(window_));
  return Form3;
}

void AdminCommands::rereadListIfFree() {
  // A record being created or edited is not re-read under the user's hands.
  if (!window_->editor().holdsRecord()) window_->qLicListRefresh();
}

void AdminCommands::lookupsChanged(bool rereadList) {
  window_->editor().reloadLookups();
  window_->list().reloadSearchNames();
  if (rereadList) rereadListIfFree();
}

void AdminCommands::Button1Click() {
  if (!rights::mayManageCategories(window_->role().role)) return;
  admin::CategoryDialog* dialog = categoryDialog();
  dialog->setAdding();
  dialog->exec();
  // Whichever way the dialog closed, the list shows what the table holds.
  lookupsChanged(false);
}

QVariant AdminCommands::shownCategory(QString& name) {
  const QVariant id = window_->editor().shownCategory(&name);
  // Nothing chosen (an empty register has no category yet): said, not
  // silently ignored.
  if (id.isNull())
    platform::MessageBox::show(window_, lang::TranslateText(lang::kMsgChooseCategoryFirst),
                               platform::MessageBox::Icon::Information);
  return id;
}

void AdminCommands::Button2Click() {
  if (!rights::mayManageCategories(window_->role().role)) return;
  // The category the list shows: the record's, or the one the user chose.
  QString name;
  const QVariant id = shownCategory(name);
  if (id.isNull()) return;
  if (!platform::MessageBox::confirm(window_, lang::TranslateText(lang::kMsgDeleteCategory).arg(name),
                                     lang::TranslateText(lang::kMsgDeleteConfirmation)))
    return;
  db::Connection& connection = window_->connection();
  {
    db::Transaction transaction(connection);
    // The rights at the moment of the write, as for every write.
    admin::requireRole(connection, &window_->role(), rights::mayManageCategories, lang::kMsgNoRightToCategories);
    connection.execute(admin::QDelCat().text(connection.dialect()), {{QStringLiteral("id"), id}});
    transaction.commit();
  }
  lookupsChanged();
}

void AdminCommands::Button15Click() {
  if (!rights::mayManageCategories(window_->role().role)) return;
  QString name;
  const QVariant id = shownCategory(name);
  if (id.isNull()) return;
  // The dialog checks the rights again as it writes.
  admin::CategoryDialog* dialog = categoryDialog();
  dialog->setRenaming(id, name);
  dialog->exec();
  dialog->setAdding();
  lookupsChanged();
}

void AdminCommands::miDepartmentsClick() {
  if (!rights::mayManageDepartments(window_->role().role)) return;
  departmentsWindow()->exec();
  lookupsChanged();
}

void AdminCommands::Button13Click() {
  if (!rights::mayAdminister(window_->role().role)) return;
  usersWindow()->exec();
  // New persons can be chosen as responsible, renamed ones read anew (and
  // departments changed from the users window).
  lookupsChanged();
}

void AdminCommands::Button14Click() {
  if (!rights::mayAdminister(window_->role().role)) return;
  // The backup runs on a thread of its own while the window shows its
  // progress; the list's rows still coming in are read first, so that
  // nothing else uses the connection meanwhile.
  window_->qLicList().fetchAll();
  admin::backUpShowingProgress(window_, window_->connection());
}

void AdminCommands::miRestoreDBClick() {
  if (!rights::mayAdminister(window_->role().role)) return;
  db::Connection& connection = window_->connection();
  // The list is read anew from the restored database: a record being
  // created or edited would be lost.
  if (window_->editor().holdsRecord()) {
    platform::MessageBox::show(window_, lang::TranslateText(lang::kMsgFinishEditFirst),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  auto failed = [this](const std::exception& e) {
    platform::MessageBox::show(
        window_, lang::TranslateText(lang::kMsgRestoreFailed) + QStringLiteral("\r\n") + lang::errorText(e),
        platform::MessageBox::Icon::Error);
  };
  // A server that cannot restore says so before a file is asked for.
  try {
    admin::requireBackupSupport(connection);
  } catch (const std::exception& e) {
    failed(e);
    return;
  }
  const std::optional<QString> chosen =
      platform::FileDialog::openFile(window_, lang::TranslateText(lang::kMsgRestoreChoose),
                                     admin::backupFolder(connection), lang::TranslateText(lang::kMsgRestoreFilter));
  if (!chosen) return;
  const QString path = QDir::toNativeSeparators(QFileInfo(*chosen).absoluteFilePath());
  const QString database = connection.database();
  if (!platform::MessageBox::ask(window_, lang::TranslateText(lang::kMsgRestoreConfirm).arg(database, path))) return;

  QString kept;
  try {
    window_->qLicList().fetchAll();
    kept = admin::restoreShowingProgress(window_, connection, path);
  } catch (const std::exception& e) {
    failed(e);
    return;
  }
  // The window signs in again: the role, the lists and the commands as
  // the restored database has them.
  window_->signInAgain();
  QString message = lang::TranslateText(lang::kMsgRestored) + QStringLiteral("\r\n") + path;
  if (!kept.isEmpty())
    message += QStringLiteral("\r\n") + lang::TranslateText(lang::kMsgRestoreKept) + QStringLiteral("\r\n") + kept;
  platform::MessageBox::show(window_, message);
}

void AdminCommands::miRegisterSettingsClick() {
  if (!rights::mayAdminister(window_->role().role)) return;
  admin::RegisterSettingsDialog dialog(&window_->connection(), &window_->role(), window_);
  // The editor reads the default currency with its lists; the stored records
  // keep theirs, so the list is not read again.
  if (dialog.exec() == QDialog::Accepted) lookupsChanged(false);
}

void AdminCommands::miViewLogsClick() {
  if (!rights::mayAdminister(window_->role().role)) return;
  // The log names the columns of licenses; the user reads the titles of
  // the register's fields.
  admin::viewLogs(window_, window_->connection(), [](const QString& column) {
    for (const RecordField& f : recordFields())
      if (f.column && column.compare(QString::fromUtf8(f.column), Qt::CaseInsensitive) == 0 && f.gridOrder >= 0)
        return QString::fromUtf8(f.field);
    for (const RecordField& f : recordFields())
      if (f.column && column.compare(QString::fromUtf8(f.column), Qt::CaseInsensitive) == 0 && f.twinShows)
        return QString::fromUtf8(f.twinShows);
    return QString();
  });
}

}  // namespace registry
