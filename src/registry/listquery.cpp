#include "registry/listquery.h"

#include <QStringList>

namespace registry {
namespace {

QString lines(std::initializer_list<const char*> l, const char* end = "") {
  return db::statementLines(l) + QString::fromUtf8(end);
}

// The template's text as for a table that stores daysleft; its T-SQL
// edition, the one given below for qLicList0, computes them
// (computingDaysLeft).
QString storedTemplate() {
  return lines({"declare @tp varchar(20) = :tp",
                "select  l.id, ROW_NUMBER() OVER(ORDER BY daysleft ASC) AS [№],",
                "name [Наименование], ",
                "DTstart [Дата начала],",
                "DTexpire [Дата окончания], ",
                "case when daysleft>0 then daysleft else 0 end  [Осталось дней], ",
                "url, ",
                "notes [Описание], ",
                "cost [Стоимость], ",
                "wc.FIO [Ответственный],",
                "c.catName [Категория],",
                "exp15days [За 15 дней],",
                "exp30days [За 30 дней],",
                "exp90days [За 90 дней],",
                "active [Активная],",
                "l.[type] [Тип],",
                "docName [Номер договора],",
                "agentName [Наименование контрагента], d.DeptName [Отдел] ,",
                "l.dtdelete, l.category,  l.responsible,",
                "l.responsible, l.category, l.lastChangeUser, l.lastChange, wc.login, l.DeptID  , l.Qty [Количество] ",
                "from licenses l",
                "left join licworkersContacts wc on l.responsible = wc.workerID",
                "left join licCategories c on c.catID = l.category ",
                "left join licDeparts d on d.id = l.deptID",
                "where l.dtdelete is null",
                "and (DTExpire>=:de_start )",
                "and (DTExpire<=:de_fin )",
                "and ((active  = 1) or ( :a = 0))",
                "and (@tp = 'Все типы' or @tp = 'Лицензии' and  l.[type] = 'Лицензия' or @tp = 'Договоры' and  "
                "l.[type] = 'Договор'  )"},
               "\r\n");
}

QString templateTsql() { return computingDaysLeft(storedTemplate()); }

// The embedded engine has no variables: its edition is the template without
// the declaration, with the type filter read from the parameter itself, and
// its stored days left.
QString embeddedList() {
  QString text = storedTemplate();
  text.remove(0, text.indexOf(QStringLiteral("\r\n")) + 2);
  text.replace(QStringLiteral("@tp"), QStringLiteral(":tp"));
  return text;
}

}  // namespace

const db::Statement& qLicList() {
  static const db::Statement s{
      "qLicList",
      computingDaysLeft(
          lines({"declare @tp varchar(20) = :tp",
                 "",
                 "select  l.id, ROW_NUMBER() OVER(ORDER BY daysleft ASC) AS [№],",
                 "name [Наименование], ",
                 "DTstart [Дата начала],",
                 "DTexpire [Дата окончания], ",
                 "case when daysleft>0 then daysleft else 0 end [Осталось дней], ",
                 "url, ",
                 "notes [Описание], ",
                 "cost [Стоимость], ",
                 "wc.FIO [Ответственный],",
                 "c.catName [Категория],",
                 "exp15days [За 15 дней],",
                 "exp30days [За 30 дней],",
                 "exp90days [За 90 дней],",
                 "active [Активная],",
                 "l.[type] [Тип],",
                 "docName [Номер договора],",
                 "agentName [Наименование контрагента],  d.DeptName [Отдел],",
                 "l.dtdelete, l.category,  l.responsible,",
                 "l.responsible, l.category, l.lastChangeUser, l.lastChange, wc.login, l.DeptID, l.Qty [Количество]  ",
                 "from licenses l",
                 "left join licworkersContacts wc on l.responsible = wc.workerID",
                 "left join licCategories c on c.catID = l.category ",
                 "left join licDeparts d on d.id = l.deptID",
                 "where l.dtdelete is null",
                 "and (DTExpire>=:de_start )",
                 "and (DTExpire<=:de_fin )",
                 "and ((active  = 1) or ( :a = 0))",
                 "and (@tp = 'Все типы' or @tp = 'Лицензии' and  l.[type] = 'Лицензия' or @tp = 'Договоры' and  "
                 "l.[type] = 'Договор'  )",
                 ""},
                "\r\n")),
      embeddedList()};
  return s;
}

const db::Statement& qLicList0() {
  static const db::Statement s{"qLicList0", templateTsql(), embeddedList()};
  return s;
}

QString typeFilterValue(int index) {
  switch (index) {
    case 1: return QStringLiteral("Договоры");
    case 2: return QStringLiteral("Лицензии");
    default: return QStringLiteral("Все типы");
  }
}

db::Params listParams(const ListFilter& filter) {
  return {{QStringLiteral("de_start"), filter.from},
          {QStringLiteral("de_fin"), filter.to},
          {QStringLiteral("a"), filter.activeOnly},
          {QStringLiteral("tp"), typeFilterValue(filter.typeIndex)}};
}

QList<std::pair<QString, QString>> listFieldColumns() {
  return {{QStringLiteral("Наименование"), QStringLiteral("name")},
          {QStringLiteral("Дата начала"), QStringLiteral("DTstart")},
          {QStringLiteral("Дата окончания"), QStringLiteral("DTexpire")},
          {QStringLiteral("url"), QStringLiteral("url")},
          {QStringLiteral("Описание"), QStringLiteral("notes")},
          {QStringLiteral("Стоимость"), QStringLiteral("cost")},
          {QStringLiteral("За 15 дней"), QStringLiteral("exp15days")},
          {QStringLiteral("За 30 дней"), QStringLiteral("exp30days")},
          {QStringLiteral("За 90 дней"), QStringLiteral("exp90days")},
          {QStringLiteral("Активная"), QStringLiteral("active")},
          {QStringLiteral("Тип"), QStringLiteral("type")},
          {QStringLiteral("Номер договора"), QStringLiteral("docName")},
          {QStringLiteral("Наименование контрагента"), QStringLiteral("agentName")},
          {QStringLiteral("dtdelete"), QStringLiteral("dtdelete")},
          {QStringLiteral("category"), QStringLiteral("category")},
          {QStringLiteral("responsible"), QStringLiteral("responsible")},
          {QStringLiteral("lastChangeUser"), QStringLiteral("lastChangeUser")},
          {QStringLiteral("lastChange"), QStringLiteral("lastChange")},
          {QStringLiteral("DeptID"), QStringLiteral("DeptID")},
          {QStringLiteral("Количество"), QStringLiteral("Qty")},
          // Joined and computed columns are not written.
          {QStringLiteral("№"), QString()},
          {QStringLiteral("Осталось дней"), QString()},
          {QStringLiteral("Ответственный"), QString()},
          {QStringLiteral("Категория"), QString()},
          {QStringLiteral("Отдел"), QString()},
          {QStringLiteral("login"), QString()}};
}

const QList<db::GridColumn>& gridColumns() {
  static const QList<db::GridColumn> columns{
      {QStringLiteral("№"), QStringLiteral("№"), 35},
      {QStringLiteral("Номер договора"), QStringLiteral("Номер договора"), 91},
      {QStringLiteral("Наименование контрагента"), QStringLiteral("Наименование контрагента"), 148},
      {QStringLiteral("Наименование"), QStringLiteral("Наименование"), 172},
      {QStringLiteral("Дата начала"), QStringLiteral("Дата начала"), 71},
      {QStringLiteral("Дата окончания"), QStringLiteral("Дата окончания"), 89},
      {QStringLiteral("Осталось дней"), QStringLiteral("Осталось дней"), 85},
      {QStringLiteral("url"), QStringLiteral("URL"), 78},
      {QStringLiteral("Описание"), QStringLiteral("Описание"), 216},
      {QStringLiteral("Количество"), QStringLiteral("Количество"), 0},
      {QStringLiteral("Стоимость"), QStringLiteral("Стоимость"), 61},
      {QStringLiteral("Ответственный"), QStringLiteral("Ответственный"), 170},
      {QStringLiteral("Категория"), QStringLiteral("Категория"), 122},
      {QStringLiteral("Тип"), QStringLiteral("Тип"), 92},
      {QStringLiteral("Отдел"), QStringLiteral("Отдел"), 50},
      {QStringLiteral("За 15 дней"), QStringLiteral("За 15 дней"), 0},
      {QStringLiteral("За 30 дней"), QStringLiteral("За 30 дней"), 0},
      {QStringLiteral("За 90 дней"), QStringLiteral("За 90 дней"), 0},
      {QStringLiteral("Активная"), QStringLiteral("Активная"), 0},
  };
  return columns;
}

}  // namespace registry
