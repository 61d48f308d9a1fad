#pragma once
// The fixed statements of the register (each in both dialects).

#include "db/statement.h"
#include "rights/rights.h"

namespace db {
class Connection;
}

namespace registry {

// The user role record: one row of RoleID, RoleName, deptid.
const db::Statement& qRole();
// The role record the register gives the connection's login now (qRole),
// with that login, marked open. A write checks it as it writes, since a
// second administrator may have changed it since the sign-in. Throws
// db::Error.
rights::RoleRecord readRole(db::Connection& connection);
// The persons the user may choose as responsible: WorkerID, FIO.
const db::Statement& qContacts();
// The departments the user may give a record: ID, DeptName.
const db::Statement& qAlowedDepts();
// All departments: ID, DeptName.
const db::Statement& qDepts();
// Live categories: CatID, catName.
const db::Statement& qCat();

// How the T-SQL statements of the register read licenses: as l, its columns
// with the days left of each record computed from the server's clock,
// DATEDIFF(DAY, GETDATE(), DTexpire) as daysleft. A T-SQL server keeps no
// daysleft (a column computed from GETDATE() can be neither indexed on SQL
// Server nor made at all on Babelfish), so the statements around it read
// l.daysleft, and order by daysleft, as from a column. The columns are named
// rather than l.*, so that a database that still stores a daysleft column
// reads the computed one all the same. lastChange, which every save of a
// record compares with what is stored, is read to the millisecond: a
// datetime travels in 1/300 s ticks, and Babelfish, which stores it to the
// microsecond, would otherwise never find the value it sent again.
QString tsqlFromLicenses();
// The T-SQL edition of a statement written as for the embedded engine,
// which stores daysleft (its triggers, and the first opening of each day,
// keep it): its line "from licenses l" replaced by tsqlFromLicenses().
QString computingDaysLeft(QString text);

// The active, live records inside a notice window that is switched on
// (За 15/30/90 дней with days left at most 15/30/90; expired ones too),
// whoever they belong to: id, name, docName, DTexpire, daysleft (as the
// list shows it, 0 when expired), FIO, login, DeptID, noticeDays, the
// decision's columns and deadlinedays (the days to the deadline, below 0
// once it has passed); fewest days to the deadline first.
const db::Statement& qDueList();

// The condition, in the columns of licenses, that a record must meet for
// `user` to change it: the row rule of the rights, which the database checks
// again at the moment of every write, so that a record another user moved
// out of the user's reach meanwhile is not written. Empty when any record
// will do.
QString changeableRowCondition(const rights::RoleRecord& user);

// Every statement above, for checks that walk them all.
QList<const db::Statement*> allStatements();

}  // namespace registry
