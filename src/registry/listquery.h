#pragma once
// The register's list: the statement of the list query (qLicList) and of
// its template copy (qLicList0), the columns it answers with, and how the
// filter controls become its parameters.
//
// The statement answers 29 columns in a fixed order, addressed by their
// Russian aliases and, by the export, by position:
//   id, №, Наименование, Дата начала, Дата окончания, Осталось дней, url,
//   Описание, Стоимость, Ответственный, Категория, За 15 дней, За 30 дней,
//   За 90 дней, Активная, Тип, Номер договора, Наименование контрагента,
//   Отдел, dtdelete, category, responsible, responsible, category,
//   lastChangeUser, lastChange, login, DeptID, Количество.
// Parameters: tp (type filter text), de_start and de_fin (expiry range,
// date-times), a (only active records when true).

#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

#include "db/datasetmodel.h"
#include "registry/statements.h"

namespace registry {

const db::Statement& qLicList();
// The same statement, spelled as the template that search appends its
// condition to (" and ..."): its text ends with the type condition.
const db::Statement& qLicList0();

// The type filter's value for the selected index of its list: 1 contracts,
// 2 licences, anything else (0, or none selected) all types. The index
// decides, not the item's text, so a translated list still filters.
QString typeFilterValue(int index);

// The list query's parameters from the filter controls.
struct ListFilter {
  QDateTime from;
  QDateTime to;
  int typeIndex = 0;
  bool activeOnly = true;
};
db::Params listParams(const ListFilter& filter);

// Where the editor writes a list column: licenses and the column of each
// alias. Joined and computed columns have none (read-only).
QList<std::pair<QString, QString>> listFieldColumns();

// The register grid's 19 columns, in order.
const QList<db::GridColumn>& gridColumns();

}  // namespace registry
