#pragma once
// What the register costs, by department, by category or by year: the sums
// that the window "Итоги по стоимости" shows and exports, read from the main
// window's list as it stands (its filter and search).
//
// A record counts when it is active and not deleted. Its amount is its cost
// times its quantity where the quantity is given, else its cost; a record
// without a cost adds nothing but is counted. The part expiring within 90
// days is the sum of the records whose expiry date lies from today to
// today + 90 days, both included. All sums are exact to the hundredth.
//
// Amounts are never added across currencies: every group has a row per
// currency, and the total is a row per currency. A record without a
// currency counts under the register's default currency.
//
// By year, each term counts in the year its cost falls in: the year of its
// start, else of its expiry; a term without either counts under "no date".
// The current term of each record counted and the closed terms of the same
// records (LicTerms) are summed; the part expiring within 90 days is the
// current terms' alone.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "reports/amount.h"
#include "reports/table.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

namespace registry {

enum class TotalsGrouping { Department, Category, Year };

struct TotalsRow {
  // The department's or category's name, or the year ("2026"); empty for
  // the records without one.
  QString group;
  QString currency;  // the ISO 4217 code
  int records = 0;   // records counted, each once however many of its terms
  reports::Amount sum;
  reports::Amount expiring;  // of the sum: the records expiring within 90 days
  // Holds a current term. By year a row of closed terms alone has no part
  // expiring: it shows none rather than a zero.
  bool current = true;
};

struct CostTotals {
  // By name (QString::localeAwareCompare; by year, years ascending), the
  // records without a name last; within a group by currency.
  QList<TotalsRow> groups;
  // One row per currency, by code (their group empty); at least the
  // default currency's.
  QList<TotalsRow> totals;
};

inline constexpr int kExpiringDays = 90;

// A closed term of a record, as far as the totals need it.
struct TermCost {
  int recordId = 0;
  QDate start;
  QDate expires;
  QVariant cost;  // null: none
  QString currency;
  QVariant qty;  // null: none
};

// Every closed term of the register (none from a database made before
// LicTerms). Throws db::Error.
QList<TermCost> readClosedTerms(db::Connection& connection);

// The totals of the list's rows as they are stored: a record being edited
// gives its stored values, a new one not yet saved is left out.
// `defaultCurrency` is the register's (readRegisterSettings); `closedTerms`
// counts by year only, for the records of the list that count. Throws
// reports::Error when a stored cost or quantity is no number.
CostTotals costTotals(const db::Dataset& list, TotalsGrouping by, const QDate& today, const QString& defaultCurrency,
                      const QList<TermCost>& closedTerms = {});

// The rows as the window shows them and the workbook holds them, the totals
// last: the name of a group without one and of the total rows in the
// current language.
QString groupTitle(const TotalsRow& row, TotalsGrouping by);
QString totalTitle();

// The columns of the window and of the workbook, in order.
enum TotalsColumn { kTotalsGroup, kTotalsCurrency, kTotalsRecords, kTotalsSum, kTotalsExpiring, kTotalsColumnCount };
QStringList totalsTitles(TotalsGrouping by);

// Sorts the groups by a column, ascending or descending. By name the
// records without a group count as after every name (by year: years as
// numbers); ties keep their order.
void sortTotals(QList<TotalsRow>& groups, TotalsGrouping by, int column, bool ascending);

// The workbook's table: the titles, the groups in the order given, then the
// total rows; counts and amounts as numbers, the currency as its code.
reports::Table totalsTable(const QList<TotalsRow>& groups, const QList<TotalsRow>& totals, TotalsGrouping by);

}  // namespace registry
