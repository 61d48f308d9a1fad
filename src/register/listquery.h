#pragma once
// The register's list: the list statement built from the record's fields,
// the filter, the search and the sort that shape it, and the grid columns
// it is shown in.
//
// The statement answers the fields of recordFields() in their order (the
// export reads the first of them by position). Parameters: tp (type filter
// text), de_start and de_fin (expiry range, date-times), a (only active
// records when true) and, with a search, search.

#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

#include "db/datasetmodel.h"
#include "db/params.h"
#include "register/search.h"
#include "register/statements.h"

namespace registry {

// The list statement without search or order.
const db::Statement& qLicList();
// The same statement, as the template a search condition follows (" and
// ..."): its text ends with the type condition.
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

// What the list shows: the filter, a search (or none) and an order (or the
// statement's own). A value: the window holds one, changes it and asks it
// for the statement; it never edits statement text.
class ListQuery {
 public:
  ListFilter filter;

  // A search condition (searchCondition()); an empty one is none. A new
  // search reads the list in the statement's own order again; the sorted
  // column is remembered, so the next click on it turns its direction.
  void setSearch(const SearchCondition& condition);
  void clearSearch();
  bool searching() const { return !search_.clause.isEmpty(); }

  // A click on the title of the column showing `field`: sorts by it
  // ascending, or, when it is the sorted column already, turns the
  // direction. False (nothing changes) for a field that does not sort.
  bool sortBy(const QString& field);
  // Back to the statement's own order and no sorted column.
  void clearSort();
  const QString& sortColumn() const { return sortColumn_; }
  // " desc" when descending, else empty.
  QString sortSuffix() const { return descending_ ? QStringLiteral(" desc") : QString(); }

  QString sql(db::Dialect dialect) const;
  db::Params params() const;

 private:
  SearchCondition search_;
  QString sortColumn_;
  bool descending_ = false;
  bool ordered_ = false;  // the statement ends with the order of sortColumn_
};

// Where the editor writes a list column: licenses and the column of each
// field. Joined and computed columns have none (read-only).
QList<std::pair<QString, QString>> listFieldColumns();

// The register grid's columns, in order.
const QList<db::GridColumn>& gridColumns();

}  // namespace registry
