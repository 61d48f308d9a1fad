#pragma once
// The change-log viewer: the newest 1000 entries of LicLogs in a read-only
// grid of a window built in code for one showing. Its caption and column
// titles come from the language file (section LogWindow, the titles from
// Fields by the log's own names).

#include <QDialog>

#include "db/dataset.h"

class QTableView;

namespace db {
class Connection;
class DatasetModel;
}  // namespace db

namespace admin {

class LogWindow : public QDialog {
  Q_OBJECT
 public:
  // Reads the log; throws db::Error when the statement fails.
  LogWindow(db::Connection* connection, QWidget* owner);
  ~LogWindow() override;

  QTableView* grid() const { return grid_; }
  const db::Dataset& query() const { return query_; }

 private:
  db::Dataset query_;
  db::DatasetModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
};

// The widths of the log's fifteen columns, in pixels.
const QList<int>& logColumnWidths();

// The menu command: shows the log modally when its table exists, else says
// so; the window lives for this showing only. Throws db::Error when the log
// cannot be read.
void viewLogs(QWidget* owner, db::Connection& connection);

}  // namespace admin
