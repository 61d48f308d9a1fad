#pragma once
// The main window's report commands: the export of the list to a workbook
// and of the register's dates to a calendar file, the list of records whose
// notice window has opened ("Истекают"), the cost totals, and the import of
// records from a spreadsheet file.

#include <QObject>
#include <QPointer>

namespace registry {

class Commands;
class DueWindow;
class MainWindow;
class TotalsWindow;

class ReportCommands : public QObject {
  Q_OBJECT

 public:
  ReportCommands(MainWindow* window, Commands* commands);

  void Button12Click();  // export the list
  // The dates of the register's records to a calendar file the user
  // chooses (reportcommands_calendar.cpp); every role may.
  void miExportCalendarClick();
  // The due list: the menu item reads it anew and shows it; after sign-in
  // it opens by itself when it holds a record and the user has not
  // switched that off.
  void miDueListClick();
  void openDueListAtSignIn();
  // Null until first opened.
  DueWindow* dueWindow() const;
  // Makes the record with this id the current row of the grid, reading the
  // list anew when it is not in it. Refuses, with a message, while a record
  // is being created or edited, or when the filter hides the record.
  bool selectRecord(int id);
  // The cost totals of the list as it stands, by department or category,
  // in a window of their own made on first use (null until then).
  void miTotalsClick();
  TotalsWindow* totalsWindow() const;
  // The import of records from a CSV or XLSX file, through its preview.
  void miImportClick();
  // The open report windows' texts in the current language.
  void localize();

 private:
  DueWindow* readDueList();
  void placeDueWindow();
  void queueDueRefresh();
  void showTotals(TotalsWindow* w);

  MainWindow* window_;
  Commands* commands_;
  QPointer<DueWindow> due_;
  bool dueRefreshQueued_ = false;
};

}  // namespace registry
