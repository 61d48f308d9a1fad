#pragma once
// The fixed statements of the register (each in both dialects).

#include "db/statement.h"

namespace registry {

// The user role record: one row of RoleID, RoleName, deptid.
const db::Statement& qRole();
// The persons the user may choose as responsible: WorkerID, FIO.
const db::Statement& qContacts();
// The departments the user may give a record: ID, DeptName.
const db::Statement& qAlowedDepts();
// All departments: ID, DeptName.
const db::Statement& qDepts();
// Live categories: CatID, catName.
const db::Statement& qCat();

// The active, live records inside a notice window that is switched on
// (За 15/30/90 дней with days left at most 15/30/90; expired ones too),
// whoever they belong to: id, name, docName, DTexpire, daysleft (as the
// list shows it, 0 when expired), FIO, login, DeptID; fewest days first.
const db::Statement& qDueList();

// Every statement above, for checks that walk them all.
QList<const db::Statement*> allStatements();

}  // namespace registry
