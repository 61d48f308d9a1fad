/*
 * Answers every rights question from its arguments alone, without state or database access.
 * roleFromId() turns the stored number into the role the other functions decide on, and whatever
 * they do not grant is refused.
 */
#include "rights/rights.h"

namespace rights {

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

bool mayImport(Role role) { return role == Role::Administrator || role == Role::DepartmentHead; }

bool mayChangeRow(const RoleRecord& user, const QVariant& rowDeptId, const QVariant& rowLogin) {
  switch (user.role) {
    case Role::Administrator: return true;
    // The null test is needed because a null value converts to 0, which would match a head whose
    // deptId is 0.
    case Role::DepartmentHead: return !rowDeptId.isNull() && rowDeptId.toLongLong() == user.deptId;
    case Role::Responsible:
      // Logins compare as the server compares them, without letter case.
      return !rowLogin.isNull() && !user.login.isEmpty() &&
             rowLogin.toString().compare(user.login, Qt::CaseInsensitive) == 0;
    case Role::Observer: break;
  }
  return false;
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
