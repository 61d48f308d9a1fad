#include "register/listquery.h"

#include <QStringList>
#include <algorithm>

#include "register/gridrules.h"
#include "register/recordschema.h"

namespace registry {
namespace {

// The statement as for a table that stores daysleft, with the type filter
// read from `tp`. The T-SQL edition reads the parameter into a varchar
// variable, so that it compares with the statement's texts in the
// database's own code page, and computes the days (computingDaysLeft).
QString storedList(const char* tp) {
  return db::statementLines({"select  "}) + listSelectList() + QStringLiteral("\r\n") +
         db::statementLines({"from licenses l", "left join licworkersContacts wc on l.responsible = wc.workerID",
                             "left join licCategories c on c.catID = l.category ",
                             "left join licDeparts d on d.id = l.deptID", "where l.dtdelete is null",
                             "and (DTExpire>=:de_start )", "and (DTExpire<=:de_fin )",
                             "and ((active  = 1) or ( :a = 0))",
                             "and (@tp = 'Все типы' or @tp = 'Лицензии' and  l.[type] = 'Лицензия' or @tp = "
                             "'Договоры' and  l.[type] = 'Договор'  )",
                             ""})
             .replace(QStringLiteral("@tp"), QString::fromUtf8(tp));
}

QString tsqlList() {
  return QStringLiteral("declare @tp varchar(20) = :tp\r\n") + computingDaysLeft(storedList("@tp"));
}

}  // namespace

const db::Statement& qLicList() {
  static const db::Statement s{"qLicList", tsqlList(), storedList(":tp")};
  return s;
}

const db::Statement& qLicList0() {
  static const db::Statement s{"qLicList0", qLicList().tsql, qLicList().embedded};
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

void ListQuery::setSearch(const SearchCondition& condition) {
  search_ = condition;
  ordered_ = false;
}

void ListQuery::clearSearch() { setSearch({}); }

bool ListQuery::sortBy(const QString& field) {
  if (sortExpression(field).isEmpty()) return false;
  descending_ = field == sortColumn_ && !descending_;
  sortColumn_ = field;
  ordered_ = true;
  return true;
}

void ListQuery::clearSort() {
  sortColumn_.clear();
  descending_ = false;
  ordered_ = false;
}

QString ListQuery::sql(db::Dialect dialect) const {
  QString text = qLicList0().text(dialect) + search_.clause;
  if (ordered_) text += QStringLiteral(" order by ") + sortExpression(sortColumn_) + sortSuffix();
  return text;
}

db::Params ListQuery::params() const {
  db::Params p = listParams(filter);
  if (searching()) p.insert(QLatin1String(kSearchParam), search_.value);
  return p;
}

QList<std::pair<QString, QString>> listFieldColumns() {
  QList<std::pair<QString, QString>> columns;
  for (const RecordField& f : recordFields())
    columns.append({QString::fromUtf8(f.field), f.column ? QString::fromUtf8(f.column) : QString()});
  return columns;
}

const QList<db::GridColumn>& gridColumns() {
  static const QList<db::GridColumn> columns = [] {
    QList<db::GridColumn> out;
    for (const RecordField* f : fieldsInOrder(&RecordField::gridOrder))
      out.append(
          {QString::fromUtf8(f->field), QString::fromUtf8(f->gridTitle ? f->gridTitle : f->field), f->gridWidth});
    return out;
  }();
  return columns;
}

}  // namespace registry
