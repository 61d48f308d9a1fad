#pragma once
// The add-category dialog (FCat): one name, written as a new category on
// OK. One instance lives for the whole process and keeps the last name typed
// between openings; its insert runs on the main window's connection. The
// name field takes no more than the column holds (catName, 50 characters),
// so that a longer name never reaches the server to be cut or refused there.

#include <QDialog>
#include <memory>

#include "rights/rights.h"

namespace Ui {
class CategoryDialog;
}

namespace db {
class Connection;
}

namespace admin {

class CategoryDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CategoryDialog(QWidget* parent = nullptr);
  ~CategoryDialog() override;

  // The connection ADOQuery1 runs on (the main window's); none while no
  // main window is signed in.
  void setConnection(db::Connection* connection) { connection_ = connection; }
  db::Connection* connection() const { return connection_; }
  // The signed-in user (the main window's role record), whose rights the
  // insert checks when it writes; none while no one is signed in.
  void setUser(const rights::RoleRecord* user) { user_ = user; }

  void FormShow();
  void Button1Click();  // OK: writes the category and closes
  void Button2Click();  // Cancel

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::unique_ptr<Ui::CategoryDialog> ui;
  db::Connection* connection_ = nullptr;
  const rights::RoleRecord* user_ = nullptr;
};

}  // namespace admin
