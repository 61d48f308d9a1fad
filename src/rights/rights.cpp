#include "rights/rights.h"

namespace rights {

QString withRoleNumbers(QString text) {
  return text.replace(QStringLiteral("{administrator}"), QString::number(int(Role::Administrator)))
      .replace(QStringLiteral("{head}"), QString::number(int(Role::DepartmentHead)))
      .replace(QStringLiteral("{responsible}"), QString::number(int(Role::Responsible)))
      .replace(QStringLiteral("{observer}"), QString::number(int(Role::Observer)));
}

Role roleFromId(int roleId) {
  switch (roleId) {
    case 1: return Role::Administrator;
    case 2: return Role::DepartmentHead;
    case 3: return Role::Responsible;
    default: return Role::Observer;
  }
}

bool mayAdminister(Role role) { return role == Role::Administrator; }
bool mayEditCells(Role role) { return role == Role::Administrator; }
bool mayManageCategories(Role role) { return role == Role::Administrator || role == Role::DepartmentHead; }
bool mayChangeRecords(Role role) { return role != Role::Observer; }
bool mayManageDepartments(Role role) { return role == Role::Administrator; }

bool mayImport(Role role) { return role == Role::Administrator || role == Role::DepartmentHead; }

RowScope rowScope(Role role) {
  switch (role) {
    case Role::Administrator: return RowScope::Any;
    case Role::DepartmentHead: return RowScope::OwnDepartment;
    case Role::Responsible: return RowScope::OwnRecords;
    case Role::Observer: break;
  }
  return RowScope::None;
}

namespace {

// Whether the row's responsible person is the user. Logins compare as the
// server compares them, without letter case; an unknown login owns nothing.
bool isOwnRow(const RoleRecord& user, const QVariant& rowLogin) {
  return !rowLogin.isNull() && !user.login.isEmpty() &&
         rowLogin.toString().compare(user.login, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool mayChangeRow(const RoleRecord& user, const QVariant& rowDeptId, const QVariant& rowLogin) {
  switch (rowScope(user.role)) {
    case RowScope::Any: return true;
    case RowScope::OwnDepartment: return !rowDeptId.isNull() && rowDeptId.toLongLong() == user.deptId;
    case RowScope::OwnRecords: return isOwnRow(user, rowLogin);
    case RowScope::None: break;
  }
  return false;
}

bool mayDecide(const RoleRecord& user, const QVariant& rowDeptId, const QVariant& rowLogin) {
  return mayChangeRow(user, rowDeptId, rowLogin) || (mayChangeRecords(user.role) && isOwnRow(user, rowLogin));
}

bool mayAssignDepartment(const RoleRecord& user, int deptId) {
  return user.role == Role::Administrator || (user.role == Role::DepartmentHead && deptId == user.deptId);
}

int newRecordDepartment(const RoleRecord& user) {
  // 0 means no department to preset, also for a head of department who has none.
  return user.role == Role::DepartmentHead && user.deptId > 0 ? user.deptId : 0;
}

bool newRecordIsOwn(Role role) { return role == Role::Responsible; }

}  // namespace rights
