#pragma once
// The category dialog (FCat): one name, written on OK as a new category or,
// in its rename mode, as the new name of a category. One instance lives for
// the whole process and keeps the last name typed for a new category between
// openings; its writes run on the main window's connection. The
// name field takes no more than the column holds (catName, 50 characters),
// so that a longer name never reaches the server to be cut or refused there.

#include <QDialog>
#include <QVariant>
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
  // The next showings rename the category numbered `id`, starting from its
  // name, until setAdding() makes the dialog add again.
  void setRenaming(const QVariant& id, const QString& name);
  void setAdding();
  bool renaming() const { return renameId_.isValid(); }

  void FormShow();
  void Button1Click();  // OK: writes the category and closes
  void Button2Click();  // Cancel

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  std::unique_ptr<Ui::CategoryDialog> ui;
  db::Connection* connection_ = nullptr;
  const rights::RoleRecord* user_ = nullptr;
  QVariant renameId_;  // the category renamed; invalid when adding
  QString renamed_;    // its name when the dialog opened
  QString typedNew_;   // the last name typed for a new category
  QString addTitle_;   // the designed title, of adding
};

}  // namespace admin
