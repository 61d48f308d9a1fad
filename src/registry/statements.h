#pragma once
// The fixed statements of the register, each twice: the T-SQL text as the
// client sends it to SQL Server, line by line, and the embedded engine's
// equivalent, which answers with the same columns and the same rows.

#include <QString>

#include "db/result.h"

namespace registry {

struct Statement {
  const char* name;  // the query object's name
  QString tsql;      // lines joined with CR LF
  QString embedded;

  const QString& text(db::Dialect dialect) const { return dialect == db::Dialect::TSql ? tsql : embedded; }
};

// The user role record: one row of RoleID, RoleName, deptid.
const Statement& qRole();
// The persons the user may choose as responsible: WorkerID, FIO.
const Statement& qContacts();
// The departments the user may give a record: ID, DeptName.
const Statement& qAlowedDepts();
// All departments: ID, DeptName.
const Statement& qDepts();
// Live categories: CatID, catName.
const Statement& qCat();
// Adds the four fixed roles that are missing (a command, no rows).
const Statement& ensureRoles();

// Every statement above, for checks that walk them all.
QList<const Statement*> allStatements();

}  // namespace registry
