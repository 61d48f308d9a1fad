#pragma once
// The change-log viewer: the newest 1000 entries of LicLogs that match its
// filter (a record, a user, a range of days) in a read-only grid, each
// entry's changes read out field by field as "field: old → new" in the grid
// and, whole, in the pane below it. The filtered list can be exported to a
// workbook. The window is built in code for one showing; its caption and
// column titles come from the language file (section LogWindow, the titles
// from Fields by the log's own names), the rest from its texts.

#include <QDialog>
#include <functional>

#include "admin/statements.h"
#include "db/dataset.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace db {
class Connection;
class DatasetModel;
}  // namespace db

namespace reports {
class Table;
}

namespace admin {

// The [Fields] name of a column of licenses as the log's JSON texts name
// it; the window shows that name's title. Without one (or for an empty
// answer) the column's own name is looked up.
using LogFieldName = std::function<QString(const QString& column)>;

class LogWindow : public QDialog {
  Q_OBJECT
 public:
  // Reads the log; throws db::Error when the statement fails.
  LogWindow(db::Connection* connection, QWidget* owner, LogFieldName fieldName = {});
  ~LogWindow() override;

  QTableView* grid() const { return grid_; }
  const db::Dataset& query() const { return query_; }

  // Reads the entries anew for the filter the controls show.
  void applyFilter();
  LogFilter filter() const;
  // The changes of a row as lines ("title: old → new").
  QStringList changeLinesOf(int row) const;
  // The shown rows as the grid shows them, for the workbook.
  reports::Table shownTable() const;
  // Asks for a folder, writes the shown rows there as a workbook and says
  // where it went, offering to open it.
  void exportClick();

 private:
  void fitColumns();
  void showDetails();
  QString fieldTitleOf(const QString& column) const;

  db::Connection* connection_;
  LogFieldName fieldName_;
  db::Dataset query_;
  db::DatasetModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit* record_ = nullptr;
  QComboBox* user_ = nullptr;
  QCheckBox* fromCheck_ = nullptr;
  QCheckBox* toCheck_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QPlainTextEdit* details_ = nullptr;
  QLabel* count_ = nullptr;
};

// The designed widths of the grid's fourteen columns, in pixels.
const QList<int>& logColumnWidths();

// The menu command: shows the log modally when its table exists, else says
// so; the window lives for this showing only. Throws db::Error when the log
// cannot be read.
void viewLogs(QWidget* owner, db::Connection& connection, LogFieldName fieldName = {});

}  // namespace admin
