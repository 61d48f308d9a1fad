#pragma once
// What the register costs, by department or by category: the sums that the
// window "Итоги по стоимости" shows and exports, read from the main
// window's list as it stands (its filter and search).
//
// A record counts when it is active and not deleted. Its amount is its cost
// times its quantity where the quantity is given, else its cost; a record
// without a cost adds nothing but is counted. The part expiring within 90
// days is the sum of the records whose expiry date lies from today to
// today + 90 days, both included. All sums are exact to the hundredth.

#include <QDate>
#include <QList>
#include <QString>

#include "reports/amount.h"
#include "reports/table.h"

namespace db {
class Dataset;
}

namespace registry {

enum class TotalsGrouping { Department, Category };

struct TotalsRow {
  QString group;  // the department's or category's name; empty for the records without one
  int records = 0;
  reports::Amount sum;
  reports::Amount expiring;  // of the sum: the records expiring within 90 days
};

struct CostTotals {
  // By name (QString::localeAwareCompare), the records without a name last.
  QList<TotalsRow> groups;
  TotalsRow total;  // its group is empty
};

inline constexpr int kExpiringDays = 90;

// The totals of the list's rows as they are stored: a record being edited
// gives its stored values, a new one not yet saved is left out. Throws
// reports::Error when a stored cost or quantity is no number.
CostTotals costTotals(const db::Dataset& list, TotalsGrouping by, const QDate& today);

// The rows as the window shows them and the workbook holds them, the total
// last: the name of a group without one and of the total row in the
// current language.
QString groupTitle(const TotalsRow& row, TotalsGrouping by);
QString totalTitle();

// The columns of the window and of the workbook, in order.
enum TotalsColumn { kTotalsGroup, kTotalsRecords, kTotalsSum, kTotalsExpiring, kTotalsColumnCount };
QStringList totalsTitles(TotalsGrouping by);

// Sorts the groups by a column, ascending or descending. By name the
// records without a group count as after every name; ties keep their order.
void sortTotals(QList<TotalsRow>& groups, TotalsGrouping by, int column, bool ascending);

// The workbook's table: the titles, the groups in the order given, then the
// total; counts and amounts as numbers.
reports::Table totalsTable(const QList<TotalsRow>& groups, const TotalsRow& total, TotalsGrouping by);

}  // namespace registry
