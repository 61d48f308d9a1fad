#pragma once
// The fixed statements of the administration windows (each in both
// dialects): the category dialog's insert and the main window's category
// delete, the users window's queries and the roles it puts back.

#include <QDate>
#include <optional>

#include "db/params.h"
#include "db/result.h"
#include "db/statement.h"

namespace admin {

// A new category numbered one above the highest number in the table
// (deleted categories included, so numbers are never reused; 1 in an empty
// table). Parameter cn: the name, Unicode text as typed.
const db::Statement& ADOQuery1();
// Deletes the category with key id softly: every record of it loses its
// category, then the category gets its deletion time (a category deleted
// before keeps its first one). Parameter id; run it in one transaction.
const db::Statement& QDelCat();
// The role number of the person whose login is the connection's, as the
// role query of the sign-in finds it (the last such person); no row: an
// observer.
const db::Statement& currentRole();
// Renames the live category with key id (cn: the new name); no row when it
// was deleted meanwhile.
const db::Statement& renameCategory();
// The departments: a new one (name; its number the next the table gives,
// the server's identity or the engine's row number, so that two users adding
// at once never collide), a rename (id, name), a delete (id; the foreign
// keys refuse it while anything uses the department), and how many persons
// and records (deleted ones too) use department id (persons, records).
const db::Statement& addDepartment();
const db::Statement& renameDepartment();
const db::Statement& deleteDepartment();
const db::Statement& departmentUses();
// The persons with their role and department names from the joins:
// workerID, RoleName, Deptname, FIO, Position, phone, WorkPhone, Email,
// roleid, deptid, login, DigestDay (how the notice mails reach them: null as
// the mail run says, 0 daily, 1 to 7 weekly on that ISO weekday).
const db::Statement& qEmploee();
// The roles in order of their number (ID, RoleName), and the departments
// (ID, DeptName).
const db::Statement& qRoles();
const db::Statement& qDepts();
// How many records name person id as responsible (deleted ones too): such
// a person cannot be removed. Parameter id.
const db::Statement& personUses();
// Adds the four fixed roles that are missing (a command, no rows).
const db::Statement& ensureRoles();

// The change log: whether its table exists (one row, ObjectID, null when
// not), and its newest 1000 entries, newest first, under their Russian
// titles.
const db::Statement& logExists();
const db::Statement& logList();

// What the change-log viewer is asked to show: the entries of a record (by
// its number, or a text its licence name or contract number contains), of
// a user, and from and to a day (both included). Unset parts filter nothing.
struct LogFilter {
  std::optional<int> recordId;
  QString recordText;
  QString user;
  QDate from, to;
};
// The newest 1000 entries that match, newest first, in the columns and
// titles of logList(); the filter's values go into `params`, never into
// the text.
QString logListFiltered(db::Dialect dialect, const LogFilter& filter, db::Params& params);
// The users the log names, in order (one field, UserName).
const db::Statement& logUsers();

// Every statement above, for checks that walk them all.
QList<const db::Statement*> allStatements();

}  // namespace admin
