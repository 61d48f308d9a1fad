#pragma once
// The main window's administration commands: adding, renaming and deleting
// categories beside the record editor's category list, the departments
// window, the users and contacts window, the backup, the restore from a
// backup and the change-log viewer.

#include <QObject>
#include <QPointer>
#include <QVariant>

namespace db {
class Connection;
}

namespace admin {
class CategoryDialog;
class DepartmentsWindow;
class UsersWindow;
}  // namespace admin

namespace registry {

class Commands;
class MainWindow;

class AdminCommands : public QObject {
  Q_OBJECT

 public:
  AdminCommands(MainWindow* window, Commands* commands);
  ~AdminCommands() override;

  // The add-category dialog and the users window, one of each for the
  // process; their queries run on the window's connection while it lives.
  // Without them the window makes its own when first needed.
  void setAdminWindows(admin::CategoryDialog* fcat, admin::UsersWindow* form3);

  void Button1Click();   // add a category
  void Button2Click();   // delete the category the list shows
  void Button15Click();  // rename the category the list shows
  void miDepartmentsClick();
  void Button13Click();  // users and contacts
  void Button14Click();  // back up the database
  void miRestoreDBClick();
  void miViewLogsClick();
  // The register settings; a new record takes the default currency chosen.
  void miRegisterSettingsClick();

  // After departments or categories changed: every list that shows them
  // read anew (the editor's lists and the bulk-edit twins, the search's
  // names and, unless a record is being worked on, the register list with
  // the totals that follow it).
  void lookupsChanged(bool rereadList = true);
  admin::DepartmentsWindow* departmentsWindow();

 private:
  admin::CategoryDialog* categoryDialog();
  // The category the editor's list shows (the record's, or the one the user
  // chose), with its name; when there is none the user is told, and the
  // answer is null.
  QVariant shownCategory(QString& name);
  admin::UsersWindow* usersWindow();
  void releaseAdminWindows();
  // The list read anew unless a record is being created or edited.
  void rereadListIfFree();

  MainWindow* window_;
  // The window's connection, to tell whether the admin windows still run
  // on it when this goes (the window is half gone then).
  const db::Connection* connection_;
  QPointer<admin::CategoryDialog> FCat;
  QPointer<admin::UsersWindow> Form3;
  QPointer<admin::DepartmentsWindow> FDepts;
};

}  // namespace registry
