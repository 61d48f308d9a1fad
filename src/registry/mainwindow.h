#pragma once
// The register's main window (Form1): its connection and the signed-in
// user's role record, and the parts it is made of, placed as the design
// places them: the record editor, the register list with its search and
// filter panel, the banner with the version, the administration and report
// commands, the main menu and the grid's popup menu. Every command is one
// action (Commands) that its button and its menu items follow.

#include <QMainWindow>
#include <memory>

#include "db/connection.h"
#include "db/dataset.h"
#include "rights/rights.h"

class QScrollArea;

namespace Ui {
class MainWindow;
}

namespace registry {

class AdminCommands;
enum class Command;
class Commands;
class FlowStrip;
class GroupFold;
class RecordEditor;
class RegisterList;
class ReportCommands;
struct RegisterLookups;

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
  // Shows the window maximised; returns when it closes.
  void showModal();
  // The window's start, run when it is shown: the menu, the texts, the
  // list, the lookups and the role applied to every part.
  void FormShow();
  // After the database was replaced: the role, the lists and the commands
  // read anew, as at sign-in.
  void signInAgain();
  // The texts of the window and its parts in the current language.
  void LocalizeMainWindow();

  // The parts.
  RegisterList& list() const { return *list_; }
  RecordEditor& editor() const { return *editor_; }
  Commands& commands() const { return *commands_; }
  AdminCommands& administration() const { return *admin_; }
  ReportCommands& reports() const { return *reports_; }
  // The list query (qLicList) and the most asked of the parts' states.
  db::Dataset& qLicList();
  void qLicListRefresh();
  bool inWorkingMode() const;
  // Brings every command up to date with the window's state.
  void SyncMainMenu();

 Q_SIGNALS:
  // The window was closed (its modal showing ends).
  void closed();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The controls above the grid in a strip of their own, whose groups flow
  // into rows in a window narrower than the design.
  void placeControlsInStrip();
  void fitBanner();
  void arrangeTop();
  // The record editor's widest group folded in two, the others beside it.
  void foldEditor(bool fold);
  // Shows or hides the strip above the grid (the grid takes its room).
  void setTopPanelShown(bool shown);
  void BuildMainMenu();
  void BuildLanguageMenu();
  void applyRole();
  // The standard keys (mainwindow_keys.cpp).
  void setUpKeys();
  // Runs a command that starts from the list (New, Edit), when it may.
  void runFromList(Command c);
  // The search box, with the strip shown.
  void findText();
  void setUpStatusBar();
  void updateStatus();
  static QString roleTitle(const rights::RoleRecord& role);

  std::unique_ptr<Ui::MainWindow> ui;
  db::Connection connection_;
  rights::RoleRecord role_;
  Commands* commands_;
  std::unique_ptr<RegisterLookups> lookups_;
  RegisterList* list_;
  RecordEditor* editor_;
  AdminCommands* admin_;
  ReportCommands* reports_;
  QScrollArea* topStrip_ = nullptr;
  FlowStrip* strip_ = nullptr;
  QList<QWidget*> editorGroups_;
  QList<QPoint> editorDesign_;
  QSize editorDesignSize_;
  std::unique_ptr<GroupFold> editorFold_;
  QWidget* banner_ = nullptr;
  int gridTop_ = 0;  // where the design puts the grid
  bool shownOnce_ = false;
};

}  // namespace registry
