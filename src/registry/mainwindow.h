#pragma once
// The register's main window (Form1): the record editor, the creation,
// management, search and filter groups, the banner with the version, the
// grid of the register, the main menu built in code and the role applied to
// all of them. Its handlers keep the names of the window's design
// (FormShow, qLicListRefresh, Button6Click...).

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

#include "db/connection.h"
#include "db/dataset.h"
#include "register/listquery.h"
#include "rights/rights.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QMenuBar;
class QModelIndex;
class QMenu;
class QPushButton;
class QScrollArea;

namespace Ui {
class MainWindow;
}

namespace admin {
class CategoryDialog;
class UsersWindow;
}  // namespace admin

namespace registry {

class DueWindow;
class ListModel;
class TotalsWindow;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's one connection (ADOConnection1), closed until the sign-in
  // opens it.
  db::Connection& connection() { return connection_; }
  // Closes and reopens the role query on the connection (qRole).
  void reopenRole();
  const rights::RoleRecord& role() const { return role_; }

  // Shows the window maximised and modally; returns when it closes.
  void showModal();

  // What "О программе" shows: the client passes the splash window's showing
  // (that window lives in a library above this one).
  void setAboutHandler(std::function<void(QWidget* owner)> handler) { about_ = std::move(handler); }

  // The add-category dialog and the users window, one of each for the
  // process; their queries run on this window's connection while it lives.
  // Without them the window makes its own when first needed.
  void setAdminWindows(admin::CategoryDialog* fcat, admin::UsersWindow* form3);

  // The list query, its template and the lookup lists.
  db::Dataset& qLicList() { return qLicList_; }

  // Re-runs the list query with the filter values and keeps the record.
  void qLicListRefresh();

  // The window's start, run when it is shown.
  void FormShow();
  void BuildMainMenu();
  void SyncMainMenu();
  static bool IsButtonActive(const QPushButton* button);

  // Languages.
  void BuildLanguageMenu();
  void LanguageItemClick(QAction* item);
  void LocalizeMainWindow();
  void LocalizeTypeFilter();
  void LocalizeSearchFields();

  // Help.
  void miAboutClick();
  void miUserGuideClick();

  // The list of records whose notice window has opened ("Истекают"): the
  // menu item reads it anew and shows it; after sign-in it opens by itself
  // when it holds a record and the user has not switched that off.
  void miDueListClick();
  void openDueListAtSignIn();
  // Null until first opened.
  DueWindow* dueWindow() const;
  // Makes the record with this id the current row of the grid, reading the
  // list anew when it is not in it. Refuses, with a message, while a record
  // is being created or edited, or when the filter hides the record.
  bool selectRecord(int id);
  // The cost totals ("Итоги по стоимости"): the menu item reads the list as
  // it stands and shows its sums by department or category in a window of
  // their own, made on first use (null until then), read anew each time.
  void miTotalsClick();
  TotalsWindow* totalsWindow() const;
  // The open totals window's texts in the current language.
  void localizeTotals();

  // The record editor: its modes, the grid's click rules and the commands.
  // A working mode: a record is being created, cloned or edited.
  bool inWorkingMode() const { return creating_ || cloning_ || editing_; }
  void EnableControls(QPushButton* Sender, bool DoIt);
  void DBGrid1CellClick(const QModelIndex& column);
  void DBGrid1DblClick();
  void Button6Click();   // create, then save the new record
  void Button7Click();   // clone, then save the copy
  void Button4Click();   // edit the row or the selected rows, then save
  void Button5Click();   // delete the selected rows
  void Button10Click();  // cancel a creation or a clone
  void Button11Click();  // cancel an edit
  // Bulk edit: a twin shows the value all selected rows share.
  void ShowCommonValue(const QString& fieldName, QWidget* twin);
  void ShowCommonCheck(const QString& fieldName, QCheckBox* twin);
  // Dates and the link.
  void DateTimePicker1Change();
  void DateTimePicker2Change();
  void DBEdit5Change();
  void DBEdit6Change();
  void DBEdit3Change();
  void Button8Click();

  // Administration: categories beside the category list, the users window.
  void Button1Click();   // add a category
  void Button2Click();   // delete the category the list shows
  void Button13Click();  // users and contacts

  // The database and the reports: backup, restore, the change log, the
  // export of the list to a workbook.
  void Button14Click();
  void miRestoreDBClick();
  void miViewLogsClick();
  void Button12Click();
  // The import of records from a CSV or XLSX file, through its preview.
  void miImportClick();

  // Finding and presenting: search, column sorting, in-cell editing.
  void ComboBox1Change();
  void Button3Click();  // find
  void Button9Click();  // return all
  void DBGrid1TitleClick(int column);
  void DBGrid1ColEnter(int column);
  const QString& sortColumn() const { return listQuery_.sortColumn(); }
  QString sortSuffix() const { return listQuery_.sortSuffix(); }

  // The user name given at sign-in (empty under Windows authentication):
  // the editor writes it as the author of a change.
  void setSignInUser(const QString& user) { signInUser_ = user; }
  // The grid's selected rows, in list order: rows with a selected cell,
  // however the selection was made.
  QList<int> selectedRows() const;

 Q_SIGNALS:
  // The window was closed (its modal showing ends).
  void closed();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadLookups();
  // Re-reads the lookup lists, keeping what the editor shows and what the
  // user chose in it.
  void reloadLookups();
  void connectAdministration();
  void connectBackup();
  void connectExport();
  // After the database was replaced: the role, the lists and the commands
  // read anew, as at sign-in.
  void signInAgain();
  admin::CategoryDialog* categoryDialog();
  admin::UsersWindow* usersWindow();
  void releaseAdminWindows();
  void fillDepartmentLookup(bool allowedOnly);
  void applyRole();
  // An observer's creation and management groups stay disabled.
  void lockForObserver();
  void syncPopupMenu();
  void showGridMenu(const QPoint& pos);
  void fitLabels();
  // The controls above the grid in a strip of their own, which scrolls
  // sideways in a window narrower than the design.
  void placeControlsInStrip();
  // The grid and the search.
  void connectGrid();
  bool writeCell(int row, const QString& field, const QString& text);
  void rereadAfterCellEdit();
  // The editor.
  void connectEditor();
  void loadEditors();
  void writeEditors();
  QString fieldTitle(const QString& field) const;
  bool mayChangeRow(int row) const;
  bool requireRightsFor(const QList<int>& rows);
  // Every write of a record through the list, whatever led to it: refused
  // unless the user may change the record as it is stored; records who
  // made the change and when.
  void checkRecordWrite(db::Dataset& list);
  // Who a change is written as made by.
  QString author() const;
  // The selection, however it was made (mouse, keyboard, the corner
  // button), brings the click rules with it once the event that changed it
  // is done: the commands, and the twins with what the rows share.
  void selectionChanged();
  void applySelectionRules();
  // Reads the rest of a list still being read, with the wait cursor: a
  // selection of all rows, or a jump to the last, means every record.
  void readWholeList();
  // The ids of rows, in list order.
  QList<qlonglong> idsOf(const QList<int>& rows) const;
  void setTwinsVisible(bool visible);
  // The fills over a selection read once, from a cursor they carry along.
  void showCommonValue(const QString& fieldName, QWidget* twin, const QList<int>& rows, int& cursor);
  void showCommonCheck(const QString& fieldName, QCheckBox* twin, const QList<int>& rows, int& cursor);
  QList<QWidget*> twins() const;
  void showDateIn(const QString& editText, QDateEdit* picker);
  void pickDate(const QDate& date, const char* twin, const char* edit);
  void toggleNoticeFlag(const QString& field);
  void startNewRow(QPushButton* button, QList<std::pair<QString, QVariant>> values);
  void saveOneRow(QPushButton* button);
  void saveBulk();
  void returnToMode(QPushButton* button);
  void saveFailed(QPushButton* button, const db::Error& error);
  void leaveMode(QPushButton* button);
  void restoreTwins();
  QString conflictText() const;
  void showConflict();
  void rereadAfterConflict();
  int ownWorkerId() const;
  // The mode flag of a command button, its caption and the commands that
  // wait while a record is being created or edited.
  void setSaving(QPushButton* button, bool saving);
  void setCaptions();
  void lockListCommands();
  void fitGridColumns();
  QString versionText() const;
  // The list window, made on first use, with its records read anew.
  DueWindow* readDueList();
  void placeDueWindow();
  // Reads the sums of the list into the totals window.
  void showTotals(TotalsWindow* w);
  // Reads the open list anew once the current event is done: after the
  // register was read again or a record of it was saved or deleted here.
  void queueDueRefresh();

  std::unique_ptr<Ui::MainWindow> ui;
  db::Connection connection_;
  rights::RoleRecord role_;
  std::function<void(QWidget*)> about_;
  QPointer<admin::CategoryDialog> FCat;
  QPointer<admin::UsersWindow> Form3;
  QPointer<DueWindow> due_;
  bool dueRefreshQueued_ = false;

  db::Dataset qLicList_;
  db::Dataset qContacts_, qDepts_, qAlowedDepts_, qCat_;
  ListModel* model_ = nullptr;
  QScrollArea* topStrip_ = nullptr;
  int gridTop_ = 0;  // where the design puts the grid

  // What the list shows: filter, search and order.
  ListQuery listQuery_;

  // Mode flags of the three command buttons: at rest or saving.
  bool creating_ = false;
  bool cloning_ = false;
  bool editing_ = false;
  QString signInUser_;
  // A save was refused because another user changed the record: the cancel
  // re-reads the list, so that the next edit starts from what is stored.
  bool rereadOnCancel_ = false;
  // What each twin showed after the last fill, to tell a change from it,
  // and the records that fill read: a bulk save writes only into those.
  QHash<QWidget*, QString> twinShown_;
  QList<qlonglong> twinIds_;
  // The selection changed since the click rules were last applied; they
  // are queued to run once the event that changed it is done.
  bool selectionRulesDue_ = false;
  bool selectionRulesQueued_ = false;

  // The main menu (MainMenu1) and its items, built on first show.
  QAction* miImport = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu *miCreation = nullptr, *miManagement = nullptr, *miAdministration = nullptr, *miReports = nullptr,
        *miLanguage = nullptr, *miHelp = nullptr;
  QAction *miCreateNew = nullptr, *miClone = nullptr, *miCreationCancel = nullptr, *miEdit = nullptr,
          *miDelete = nullptr, *miManagementCancel = nullptr, *miBackupDB = nullptr, *miRestoreDB = nullptr,
          *miUsers = nullptr, *miViewLogs = nullptr, *miExportExcel = nullptr, *miAbout = nullptr,
          *miUserGuide = nullptr, *miDueList = nullptr;
  QAction* miTotals = nullptr;
  // The grid's popup menu.
  QMenu* PopupMenu1 = nullptr;
  QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr, *URL1 = nullptr, *Excel1 = nullptr;

  bool shownOnce_ = false;
};

}  // namespace registry
