#pragma once
// The departments window (FDepts): the departments of the register, which
// persons and records belong to, added, renamed and deleted by an
// administrator. A name is stored trimmed, is not empty, fits the column
// (DeptName, 100 characters) and is no other department's, letter case
// aside. A department that a person or a record uses (a deleted record too:
// the foreign keys count every row) is not deleted, and the message says how
// many use it. Every write checks the user's right as it writes.
//
// One instance lives for the whole process; its queries run on the main
// window's connection. Whoever opens it re-reads the lists that show the
// departments when it closes.

#include <QDialog>
#include <QList>
#include <memory>

#include "rights/rights.h"

namespace Ui {
class DepartmentsWindow;
}

namespace db {
class Connection;
}

namespace admin {

// How long a department's name may be (the column's width).
inline constexpr int kDepartmentNameLength = 100;

struct Department {
  int id = 0;
  QString name;
};

// The departments in order of their names.
QList<Department> readDepartments(db::Connection& connection);
// The name as it is stored: `typed` trimmed. Throws lang::Refusal when it is
// empty, longer than the column or another department's name (letter case
// aside); `self` is the department being renamed (0: none).
QString departmentName(const QString& typed, const QList<Department>& existing, int self = 0);
// The writes, each checking that `user` may manage departments and the
// name against the departments as the database holds them at that moment.
// addDepartment answers the new department's number. A department that
// another user deleted meanwhile is refused with lang::kMsgDepartmentGone;
// one in use with lang::kMsgDepartmentInUse and the counts.
int addDepartment(db::Connection& connection, const rights::RoleRecord* user, const QString& typed);
void renameDepartment(db::Connection& connection, const rights::RoleRecord* user, const Department& department,
                      const QString& typed);
void deleteDepartment(db::Connection& connection, const rights::RoleRecord* user, const Department& department);

class DepartmentsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit DepartmentsWindow(QWidget* parent = nullptr);
  ~DepartmentsWindow() override;

  void setConnection(db::Connection* connection) { connection_ = connection; }
  db::Connection* connection() const { return connection_; }
  // The signed-in user, whose rights every write checks; none while no one
  // is signed in.
  void setUser(const rights::RoleRecord* user) { user_ = user; }

  void FormShow();
  void Button1Click();  // add the name typed
  void Button2Click();  // rename the chosen department to the name typed
  void Button3Click();  // delete the chosen department
  void ListBox1Change();
  // Reads the departments anew and chooses the one numbered `id` (0: the one
  // chosen before, if it is still there).
  void reread(int id = 0);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // The chosen department, or none (id 0).
  Department chosen() const;
  void enableControls();
  db::Connection& requireConnection() const;

  std::unique_ptr<Ui::DepartmentsWindow> ui;
  db::Connection* connection_ = nullptr;
  const rights::RoleRecord* user_ = nullptr;
  bool placed_ = false;
};

}  // namespace admin
