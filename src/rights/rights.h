#pragma once
// The roles of the register and every right derived from them. The window
// asks these functions; no other code compares role numbers.
//
// Own department: the record's DeptID equals the user's department. Own
// record: the login of the record's responsible person equals the login
// the connection is signed in as (what SUSER_NAME() answers).

#include <QString>
#include <QVariant>

namespace rights {

// The role numbers as the database stores them (licUserRoles.ID).
enum class Role { Administrator = 1, DepartmentHead, Responsible, Observer };

// The role of a stored role number; a number that is none of the four
// rights nothing more than an observer.
Role roleFromId(int roleId);

// `text` with {administrator}, {head}, {responsible} and {observer}
// replaced by the roles' numbers: how a statement names a role.
QString withRoleNumbers(QString text);

// The signed-in user as every rights decision sees them: the role record
// (RoleID, RoleName and deptid of the role query, read at sign-in and kept
// while the main window is open) and the connection's login.
struct RoleRecord {
  bool open = false;
  Role role = Role::Observer;
  QString roleName;
  int deptId = 0;  // 0 when the user has no department
  QString login;
};

// Administration: the users and contacts window, the backup, the change
// log, the administration menu.
bool mayAdminister(Role role);
// Typing values straight into grid cells; the other roles select whole
// rows, which offers no cell editor.
bool mayEditCells(Role role);
// Adding, renaming and deleting categories.
bool mayManageCategories(Role role);
// Adding, renaming and deleting departments.
bool mayManageDepartments(Role role);
// Creating, cloning, editing, deleting and bulk-editing records at all; an
// observer only reads (and exports).
bool mayChangeRecords(Role role);
// Importing records from a file: administrators into any department, heads
// of department into their own (mayAssignDepartment).
bool mayImport(Role role);
// Editing or deleting one row: administrators any row, heads of department
// the rows of their department (a row without department is nobody's),
// responsible persons their own rows, observers none.
bool mayChangeRow(const RoleRecord& user, const QVariant& rowDeptId, const QVariant& rowLogin);
// Recording the decision (renew, cancel) on a record's current term: whoever
// may change the row, and besides the record's responsible person (the
// login compared as mayChangeRow compares it) when their role may change
// records at all: a head of department responsible for a record of another
// department decides on it, an observer never.
bool mayDecide(const RoleRecord& user, const QVariant& rowDeptId, const QVariant& rowLogin);
// Which records a role may change, as a rule the database can apply too:
// any, those of the user's department, those whose responsible person has
// the user's login, or none.
enum class RowScope { Any, OwnDepartment, OwnRecords, None };
RowScope rowScope(Role role);
// Whether department `deptId` is offered when bulk-editing: administrators
// all, heads of department their own, the others none.
bool mayAssignDepartment(const RoleRecord& user, int deptId);
// What a new record starts with, so that its author may edit it later: the
// department of a head of department (0: none), and for a responsible
// person themselves as the responsible person.
int newRecordDepartment(const RoleRecord& user);
bool newRecordIsOwn(Role role);

}  // namespace rights
