#include "register/statements.h"

#include <QStringList>

#include "db/connection.h"
#include "register/notices.h"
#include "register/recordschema.h"
#include "rights/rights.h"

namespace registry {
namespace {

QString lines(std::initializer_list<const char*> l) { return db::statementLines(l); }

}  // namespace

QString tsqlFromLicenses() {
  // The record's columns, each once, with the days left after the expiry.
  QStringList columns;
  for (const RecordField& f : recordFields()) {
    if (!f.column) continue;
    const QString column = QString::fromUtf8(f.column);
    const QString read = column == u"lastChange" ? QStringLiteral("CAST(lastChange AS datetime2(3)) AS lastChange")
                         : column == u"type"     ? QStringLiteral("[type]")
                                                 : column;
    if (columns.contains(read)) continue;
    columns.append(read);
    if (column == u"DTexpire") columns.append(QStringLiteral("DATEDIFF(DAY, GETDATE(), DTexpire) as daysleft"));
  }
  return QStringLiteral("from (select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from licenses) l");
}

QString computingDaysLeft(QString text) {
  const QString lineBreak = QStringLiteral("\r\n");
  return text.replace(lineBreak + QStringLiteral("from licenses l") + lineBreak,
                      lineBreak + tsqlFromLicenses() + lineBreak);
}

const db::Statement& qRole() {
  // The server keeps the last matching worker row in its variables; the role
  // name goes through a varchar(20) variable, so it is cut to 20 characters.
  static const db::Statement s{
      "qRole",
      rights::withRoleNumbers(
          lines({"declare @r int = {observer}", "declare @d int = 0", "declare @n varchar(20) = 'Наблюдатель'", "",
                 "Select @r = r.ID, @n = r.RoleName, @d = w.DeptID from licUserRoles r",
                 "inner join licworkersContacts w on w.RoleID = r.ID", "where w.login=SUSER_NAME()", "",
                 "select isnull(@r,{observer}) RoleID, isNull(@n, 'Наблюдатель') RoleName, isnull(@d,0) deptid "})),
      rights::withRoleNumbers(lines(
          {"select ifnull(m.ID, {observer}) RoleID, ifnull(m.RoleName, 'Наблюдатель') RoleName,",
           "       ifnull(m.DeptID, 0) deptid", "from (select 1) one",
           "left join (select r.ID, substr(r.RoleName, 1, 20) RoleName, w.DeptID", "           from licUserRoles r",
           "           inner join licworkersContacts w on w.RoleID = r.ID", "           where w.login = SUSER_NAME()",
           "           order by w.workerID desc limit 1) m on 1 = 1"}))};
  return s;
}

const db::Statement& qContacts() {
  static const db::Statement s{
      "qContacts",
      rights::withRoleNumbers(lines({"select WorkerID, FIO from [dbo].[licworkersContacts]",
                                     "where (select RoleID from licworkersContacts where login=SUSER_NAME())<={head}",
                                     "or login=SUSER_NAME()"})),
      rights::withRoleNumbers(lines({"select WorkerID, FIO from licworkersContacts",
                                     "where (select RoleID from licworkersContacts where login=SUSER_NAME())<={head}",
                                     "or login=SUSER_NAME()"}))};
  return s;
}

const db::Statement& qAlowedDepts() {
  static const db::Statement s{
      "qAlowedDepts",
      rights::withRoleNumbers(lines({"select l.ID, DeptName from [dbo].[licDeparts] l", "where ",
                                     "(select max(RoleID) FROM [dbo].[licWorkersContacts]   ",
                                     "         where login=SUSER_NAME())={administrator}", "or",
                                     "ID = (select max(DeptID) FROM [dbo].[licWorkersContacts]   ",
                                     "         where login=SUSER_NAME())", "", "", ""})),
      rights::withRoleNumbers(
          lines({"select l.ID, DeptName from licDeparts l", "where", "(select max(RoleID) from licWorkersContacts",
                 "         where login=SUSER_NAME())={administrator}", "or",
                 "ID = (select max(DeptID) from licWorkersContacts", "         where login=SUSER_NAME())"}))};
  return s;
}

const db::Statement& qDepts() {
  static const db::Statement s{"qDepts", lines({"select l.ID, DeptName from [dbo].[licDeparts] l", "", ""}),
                               lines({"select l.ID, DeptName from licDeparts l"})};
  return s;
}

const db::Statement& qCat() {
  static const db::Statement s{"qCat",
                               lines({"select CatID, catName from [dbo].[licCategories]", "where dtdelete is null"}),
                               lines({"select CatID, catName from licCategories", "where dtdelete is null"})};
  return s;
}

const db::Statement& qDueList() {
  // Both dialects read the same but for where the days left come from: no
  // variable, no function of one engine.
  static const QString text = lines({"select l.id, l.name, l.docName, l.DTexpire,",
                                     "       case when l.daysleft>0 then l.daysleft else 0 end daysleft,",
                                     "       wc.FIO, wc.login, l.DeptID, l.noticeDays,",
                                     "       l.decision, l.decisionNote, l.decisionBy, l.decisionAt, l.decisionFor,"}) +
                              QStringLiteral("\r\n       ") + daysToDeadline() + QStringLiteral(" deadlinedays") +
                              QStringLiteral("\r\nfrom licenses l\r\n") +
                              lines({"left join licworkersContacts wc on l.responsible = wc.workerID",
                                     "where l.dtdelete is null and l.active = 1"}) +
                              QStringLiteral("\r\nand ") + dueCondition() + QStringLiteral("\r\norder by ") +
                              daysToDeadline() + QStringLiteral(", l.name, l.id");
  static const db::Statement s{"qDueList", computingDaysLeft(text), text};
  return s;
}

rights::RoleRecord readRole(db::Connection& connection) {
  rights::RoleRecord role;
  const db::Result r = connection.query(qRole().text(connection.dialect()));
  if (!r.rows.isEmpty()) {
    role.role = rights::roleFromId(r.value(0, QStringLiteral("RoleID")).toInt());
    role.roleName = r.value(0, QStringLiteral("RoleName")).toString();
    role.deptId = r.value(0, QStringLiteral("deptid")).toInt();
  }
  role.login = connection.login();
  role.open = true;
  return role;
}

QString changeableRowCondition(const rights::RoleRecord& user) {
  switch (rights::rowScope(user.role)) {
    case rights::RowScope::Any: return {};
    // A number of the role record, never text a user typed.
    case rights::RowScope::OwnDepartment: return QStringLiteral("DeptID = %1").arg(user.deptId);
    case rights::RowScope::OwnRecords:
      return QStringLiteral("responsible IN (SELECT workerID FROM licworkersContacts WHERE login = SUSER_NAME())");
    case rights::RowScope::None: break;
  }
  return QStringLiteral("1 = 0");
}

QList<const db::Statement*> allStatements() {
  return {&qRole(), &qContacts(), &qAlowedDepts(), &qDepts(), &qCat(), &qDueList()};
}

}  // namespace registry
