#include "admin/statements.h"

#include <QDateTime>
#include <QStringList>

namespace admin {
namespace {

QString lines(std::initializer_list<const char*> l) { return db::statementLines(l); }

}  // namespace

const db::Statement& ADOQuery1() {
  // coalesce: on an empty table max() is NULL, and so would be the number.
  static const db::Statement s{"ADOQuery1",
                               lines({"insert licCategories(catID, catName, dtcreate)",
                                      "select coalesce(max(catID), 0)+1,  :cn, getdate() from licCategories"}),
                               lines({"insert into licCategories(catID, catName, dtcreate)",
                                      "select coalesce(max(catID), 0)+1,  :cn, getdate() from licCategories"})};
  return s;
}

const db::Statement& QDelCat() {
  // By key: a name would also find namesakes, and a name cut to the width
  // of a variable categories that merely begin alike.
  static const db::Statement s{
      "QDelCat",
      lines({"update licenses set category = null ", "where category = :id", "",
             "update licCategories set dtdelete = getdate() where catID = :id and dtdelete is null"}),
      lines({"update licenses set category = null", "where category = :id;", "",
             "update licCategories set dtdelete = getdate() where catID = :id and dtdelete is null;"})};
  return s;
}

const db::Statement& currentRole() {
  static const db::Statement s{
      "currentRole",
      lines({"select top 1 RoleID from licworkersContacts where login = SUSER_NAME() order by workerID desc"}),
      lines({"select RoleID from licworkersContacts where login = SUSER_NAME() order by workerID desc limit 1"})};
  return s;
}

const db::Statement& renameCategory() {
  static const db::Statement s{
      "renameCategory", lines({"update licCategories set catName = :cn where catID = :id and dtdelete is null"}),
      lines({"update licCategories set catName = :cn where catID = :id and dtdelete is null"})};
  return s;
}

const db::Statement& addDepartment() {
  static const db::Statement s{"addDepartment", lines({"insert into licDeparts(DeptName) values (:name)"}),
                               lines({"insert into licDeparts(DeptName) values (:name)"})};
  return s;
}

const db::Statement& renameDepartment() {
  static const db::Statement s{"renameDepartment", lines({"update licDeparts set DeptName = :name where ID = :id"}),
                               lines({"update licDeparts set DeptName = :name where ID = :id"})};
  return s;
}

const db::Statement& deleteDepartment() {
  static const db::Statement s{"deleteDepartment", lines({"delete from licDeparts where ID = :id"}),
                               lines({"delete from licDeparts where ID = :id"})};
  return s;
}

const db::Statement& departmentUses() {
  static const db::Statement s{"departmentUses",
                               lines({"select (select count(*) from licWorkersContacts where DeptID = :id) as persons,",
                                      "       (select count(*) from licenses where DeptID = :id) as records"}),
                               lines({"select (select count(*) from licWorkersContacts where DeptID = :id) as persons,",
                                      "       (select count(*) from licenses where DeptID = :id) as records"})};
  return s;
}

const db::Statement& qEmploee() {
  static const db::Statement s{
      "qEmploee",
      lines({"select workerID, r.RoleName, d.Deptname,  FIO, Position, phone, WorkPhone, Email, roleid, deptid, "
             "w.login, w.DigestDay ",
             "from licWorkersContacts w", "left join licUserRoles r on w.RoleID = r.id",
             "left join licDeparts d on w.deptid = d.id"}),
      lines({"select workerID, r.RoleName, d.DeptName as Deptname, FIO, Position, phone, WorkPhone, Email,",
             "       w.RoleID as roleid, w.DeptID as deptid, w.login, w.DigestDay", "from licWorkersContacts w",
             "left join licUserRoles r on w.RoleID = r.ID", "left join licDeparts d on w.DeptID = d.ID",
             "order by w.workerID"})};
  return s;
}

const db::Statement& qRoles() {
  static const db::Statement s{"qRoles", lines({"select * from licUserRoles order by ID"}),
                               lines({"select * from licUserRoles order by ID"})};
  return s;
}

const db::Statement& qDepts() {
  static const db::Statement s{"qDepts", lines({"select * from licDeparts"}),
                               lines({"select * from licDeparts order by ID"})};
  return s;
}

const db::Statement& personUses() {
  static const db::Statement s{"personUses", lines({"select count(*) from licenses where responsible = :id"}),
                               lines({"select count(*) from licenses where responsible = :id"})};
  return s;
}

const db::Statement& ensureRoles() {
  // The embedded database always has the roles table (its creation script
  // makes it), so its edition needs no check for the table.
  static const db::Statement s{
      "ensureRoles",
      QString::fromUtf8(
          "IF OBJECT_ID('dbo.licUserRoles', 'U') IS NOT NULL BEGIN SET IDENTITY_INSERT dbo.licUserRoles ON; "
          "IF NOT EXISTS (SELECT 1 FROM dbo.licUserRoles WHERE ID = 1) INSERT INTO dbo.licUserRoles (ID, RoleName) "
          "VALUES (1, N'Администратор'); IF NOT EXISTS (SELECT 1 FROM dbo.licUserRoles WHERE ID = 2) INSERT INTO "
          "dbo.licUserRoles (ID, RoleName) VALUES (2, N'Руководитель отдела'); IF NOT EXISTS (SELECT 1 FROM "
          "dbo.licUserRoles WHERE ID = 3) INSERT INTO dbo.licUserRoles (ID, RoleName) VALUES (3, N'Ответственный'); "
          "IF NOT EXISTS (SELECT 1 FROM dbo.licUserRoles WHERE ID = 4) INSERT INTO dbo.licUserRoles (ID, RoleName) "
          "VALUES (4, N'Наблюдатель'); SET IDENTITY_INSERT dbo.licUserRoles OFF; END"),
      lines({"INSERT INTO licUserRoles (ID, RoleName) SELECT 1, 'Администратор'",
             "  WHERE NOT EXISTS (SELECT 1 FROM licUserRoles WHERE ID = 1);",
             "INSERT INTO licUserRoles (ID, RoleName) SELECT 2, 'Руководитель отдела'",
             "  WHERE NOT EXISTS (SELECT 1 FROM licUserRoles WHERE ID = 2);",
             "INSERT INTO licUserRoles (ID, RoleName) SELECT 3, 'Ответственный'",
             "  WHERE NOT EXISTS (SELECT 1 FROM licUserRoles WHERE ID = 3);",
             "INSERT INTO licUserRoles (ID, RoleName) SELECT 4, 'Наблюдатель'",
             "  WHERE NOT EXISTS (SELECT 1 FROM licUserRoles WHERE ID = 4);"})};
  return s;
}

const db::Statement& logExists() {
  static const db::Statement s{"logExists", lines({"select OBJECT_ID('dbo.LicLogs', 'U') as ObjectID"}),
                               lines({"select OBJECT_ID('LicLogs', 'U') as ObjectID"})};
  return s;
}

const db::Statement& logList() {
  // The embedded engine knows no TOP and no schema names: LIMIT instead.
  static const db::Statement s{
      "logList",
      QString::fromUtf8(
          "select top 1000 ID, LogDate as [Дата], UserName as [Пользователь], UserRole as [Роль], UserDepartment as "
          "[Отдел], ActionType as [Действие], TableName as [Таблица], RecordID as [ID записи], LicenseName as "
          "[Лицензия], ContractNumber as [Договор], OldValues as [Старые значения], NewValues as [Новые значения], "
          "Comment as [Комментарий], ComputerName as [Компьютер], AppVersion as [Версия] from dbo.LicLogs order by "
          "LogDate desc"),
      QString::fromUtf8(
          "select ID, LogDate as [Дата], UserName as [Пользователь], UserRole as [Роль], UserDepartment as "
          "[Отдел], ActionType as [Действие], TableName as [Таблица], RecordID as [ID записи], LicenseName as "
          "[Лицензия], ContractNumber as [Договор], OldValues as [Старые значения], NewValues as [Новые значения], "
          "Comment as [Комментарий], ComputerName as [Компьютер], AppVersion as [Версия] from LicLogs order by "
          "LogDate desc, ID desc limit 1000")};
  return s;
}

QString logListFiltered(db::Dialect dialect, const LogFilter& filter, db::Params& params) {
  QStringList conditions;
  if (filter.recordId) {
    conditions.append(QStringLiteral("RecordID = :record"));
    params.insert(QStringLiteral("record"), *filter.recordId);
  } else if (!filter.recordText.trimmed().isEmpty()) {
    conditions.append(QStringLiteral("(LicenseName like :recordText or ContractNumber like :recordText)"));
    params.insert(QStringLiteral("recordText"), u'%' + filter.recordText.trimmed() + u'%');
  }
  if (!filter.user.isEmpty()) {
    conditions.append(QStringLiteral("UserName = :user"));
    params.insert(QStringLiteral("user"), filter.user);
  }
  if (filter.from.isValid()) {
    conditions.append(QStringLiteral("LogDate >= :from"));
    params.insert(QStringLiteral("from"), QDateTime(filter.from, QTime(0, 0)));
  }
  if (filter.to.isValid()) {
    conditions.append(QStringLiteral("LogDate < :to"));
    params.insert(QStringLiteral("to"), QDateTime(filter.to.addDays(1), QTime(0, 0)));
  }
  QString sql = logList().text(dialect);
  if (conditions.isEmpty()) return sql;
  const qsizetype order = sql.lastIndexOf(QStringLiteral(" order by "));
  sql.insert(order, QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")));
  return sql;
}

const db::Statement& logUsers() {
  static const db::Statement s{
      "logUsers", lines({"select distinct UserName from dbo.LicLogs where UserName is not null order by UserName"}),
      lines({"select distinct UserName from LicLogs where UserName is not null order by UserName"})};
  return s;
}

QList<const db::Statement*> allStatements() {
  return {&ADOQuery1(),     &QDelCat(),          &currentRole(),      &renameCategory(),
          &addDepartment(), &renameDepartment(), &deleteDepartment(), &departmentUses(),
          &qEmploee(),      &qRoles(),           &qDepts(),           &personUses(),
          &ensureRoles(),   &logExists(),        &logList(),          &logUsers()};
}

}  // namespace admin
