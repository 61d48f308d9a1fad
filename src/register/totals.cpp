#include "register/totals.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/sqldialect.h"
#include "lang/language.h"
#include "lang/strings.h"
#include "register/fieldtext.h"
#include "register/registersettings.h"
#include "reports/error.h"

namespace registry {
namespace {

QDate dateOf(const QVariant& v) { return storedDate(v); }

// A stored value that is no number, named with its record.
[[noreturn]] void badValue(const QString& record, const QString& field, const QString& why) {
  throw reports::Error(QStringLiteral("The record \"%1\", %2: %3").arg(record, field, why));
}

// Cost times quantity where the quantity is given; nothing without a cost.
reports::Amount amountOf(const QVariant& costValue, const QVariant& qty, const QString& record) {
  std::optional<reports::Amount> cost;
  try {
    cost = reports::Amount::fromValue(costValue);
  } catch (const reports::Error& e) {
    badValue(record, QStringLiteral("Стоимость"), e.message());
  }
  if (!cost) return {};
  if (qty.isNull()) return *cost;
  bool ok = false;
  const qlonglong n = qty.toLongLong(&ok);
  if (!ok) badValue(record, QStringLiteral("Количество"), QStringLiteral("no whole number"));
  return *cost * n;
}

// The year a term's cost falls in; empty without a date.
QString yearOf(const QDate& start, const QDate& expires) {
  const QDate day = start.isValid() ? start : expires;
  return day.isValid() ? QString::number(day.year()) : QString();
}

// The rows as they fill, each record counted once per row.
class Sums {
 public:
  explicit Sums(QString defaultCurrency) : defaultCurrency_(std::move(defaultCurrency)) {}

  QString currencyOf(const QVariant& stored) const {
    const QString code = normalizedCurrency(stored.toString());
    return code.isEmpty() ? defaultCurrency_ : code;
  }

  void add(const QString& group, const QString& currency, int recordId, const reports::Amount& amount, bool current,
           bool expiring) {
    auto at = rowAt_.constFind({group, currency});
    if (at == rowAt_.cend()) {
      at = rowAt_.insert({group, currency}, totals_.groups.size());
      totals_.groups.append(TotalsRow{group, currency, 0, {}, {}, false});
    }
    auto total = totalAt_.constFind(currency);
    if (total == totalAt_.cend()) {
      total = totalAt_.insert(currency, totals_.totals.size());
      totals_.totals.append(TotalsRow{QString(), currency, 0, {}, {}, false});
    }
    count(totals_.groups[*at], rowRecords_, {*at, recordId}, amount, current, expiring);
    count(totals_.totals[*total], totalRecords_, {*total, recordId}, amount, current, expiring);
  }

  CostTotals take(TotalsGrouping by) {
    if (totals_.totals.isEmpty()) totals_.totals.append(TotalsRow{QString(), defaultCurrency_, 0, {}, {}, true});
    // By currency first, so that the stable sort by name keeps each
    // group's currencies in order.
    sortTotals(totals_.groups, by, kTotalsCurrency, true);
    sortTotals(totals_.groups, by, kTotalsGroup, true);
    sortTotals(totals_.totals, by, kTotalsCurrency, true);
    return std::move(totals_);
  }

 private:
  using Seen = QSet<QPair<qsizetype, int>>;
  static void count(TotalsRow& row, Seen& seen, const QPair<qsizetype, int>& record, const reports::Amount& amount,
                    bool current, bool expiring) {
    if (!seen.contains(record)) {
      seen.insert(record);
      ++row.records;
    }
    row.sum += amount;
    if (expiring) row.expiring += amount;
    row.current = row.current || current;
  }

  QString defaultCurrency_;
  CostTotals totals_;
  QHash<QPair<QString, QString>, qsizetype> rowAt_;
  QHash<QString, qsizetype> totalAt_;
  Seen rowRecords_, totalRecords_;
};

}  // namespace

QList<TermCost> readClosedTerms(db::Connection& connection) {
  const db::Result exists =
      connection.query(db::sqlDialect(connection.dialect()).tableExists(QStringLiteral("LicTerms")));
  if (exists.rows.value(0).value(0).toInt() != 1) return {};
  const db::Result r =
      connection.query(QStringLiteral("SELECT RecordID, DTstart, DTexpire, cost, currency, Qty FROM LicTerms"));
  QList<TermCost> terms;
  terms.reserve(r.rows.size());
  for (const QVariantList& row : r.rows)
    terms.append(TermCost{row[0].toInt(), dateOf(row[1]), dateOf(row[2]), row[3], row[4].toString(), row[5]});
  return terms;
}

CostTotals costTotals(const db::Dataset& list, TotalsGrouping by, const QDate& today, const QString& defaultCurrency,
                      const QList<TermCost>& closedTerms) {
  const int idField = list.field(QStringLiteral("id"));
  const int nameField = list.field(QStringLiteral("Наименование"));
  const int costField = list.field(QStringLiteral("Стоимость"));
  const int qtyField = list.field(QStringLiteral("Количество"));
  const int currencyField = list.field(QStringLiteral("Валюта"));
  const int activeField = list.field(QStringLiteral("Активная"));
  const int deletedField = list.field(QStringLiteral("dtdelete"));
  const int startField = list.field(QStringLiteral("Дата начала"));
  const int expiryField = list.field(QStringLiteral("Дата окончания"));
  const int groupField =
      by == TotalsGrouping::Year
          ? -1
          : list.field(by == TotalsGrouping::Department ? QStringLiteral("Отдел") : QStringLiteral("Категория"));
  const QDate lastExpiring = today.addDays(kExpiringDays);
  const int skipped = list.state() == db::Dataset::State::Insert ? list.recNo() : -1;

  Sums sums(normalizedCurrency(defaultCurrency));
  QHash<int, QString> counted;  // the records counted, by id: their names
  for (int r = 0; r < list.recordCount(); ++r) {
    if (r == skipped) continue;
    if (!list.storedValue(r, activeField).toBool() || !list.storedValue(r, deletedField).isNull()) continue;
    const int id = list.storedValue(r, idField).toInt();
    const QString name = list.storedValue(r, nameField).toString();
    counted.insert(id, name);

    const reports::Amount amount = amountOf(list.storedValue(r, costField), list.storedValue(r, qtyField), name);
    const QDate expires = dateOf(list.storedValue(r, expiryField));
    const bool expiring = expires.isValid() && expires >= today && expires <= lastExpiring;
    const QString group = by == TotalsGrouping::Year ? yearOf(dateOf(list.storedValue(r, startField)), expires)
                                                     : list.storedValue(r, groupField).toString();
    sums.add(group, sums.currencyOf(list.storedValue(r, currencyField)), id, amount, true, expiring);
  }
  if (by == TotalsGrouping::Year) {
    for (const TermCost& term : closedTerms) {
      const auto record = counted.constFind(term.recordId);
      if (record == counted.cend()) continue;
      sums.add(yearOf(term.start, term.expires), sums.currencyOf(term.currency), term.recordId,
               amountOf(term.cost, term.qty, *record), false, false);
    }
  }
  return sums.take(by);
}

QString groupTitle(const TotalsRow& row, TotalsGrouping by) {
  if (!row.group.isEmpty()) return row.group;
  switch (by) {
    case TotalsGrouping::Department: return lang::TranslateText(lang::kTotalsNoDepartment);
    case TotalsGrouping::Category: return lang::TranslateText(lang::kTotalsNoCategory);
    case TotalsGrouping::Year: break;
  }
  return lang::TranslateText(lang::kTotalsNoYear);
}

QString totalTitle() { return lang::TranslateText(lang::kTotalsTotal); }

QStringList totalsTitles(TotalsGrouping by) {
  const lang::Text& group = by == TotalsGrouping::Department ? lang::kSearchDepartment
                            : by == TotalsGrouping::Category ? lang::kSearchCategory
                                                             : lang::kTotalsYear;
  return {lang::TranslateText(group), lang::TranslateText(lang::kTotalsCurrency),
          lang::TranslateText(lang::kTotalsRecords), lang::TranslateText(lang::kTotalsSum),
          lang::TranslateText(lang::kTotalsExpiring)};
}

void sortTotals(QList<TotalsRow>& groups, TotalsGrouping by, int column, bool ascending) {
  const auto order = [](const auto& a, const auto& b) { return a < b ? -1 : b < a ? 1 : 0; };
  // -1, 0 or 1 as a comes before, with or after b in ascending order.
  const auto compare = [&](const TotalsRow& a, const TotalsRow& b) {
    switch (column) {
      case kTotalsCurrency: return order(a.currency, b.currency);
      case kTotalsRecords: return order(a.records, b.records);
      case kTotalsSum: return order(a.sum, b.sum);
      case kTotalsExpiring: return order(a.expiring, b.expiring);
      default:
        if (a.group.isEmpty() != b.group.isEmpty()) return a.group.isEmpty() ? 1 : -1;
        if (by == TotalsGrouping::Year) return order(a.group.toInt(), b.group.toInt());
        return QString::localeAwareCompare(a.group, b.group);
    }
  };
  std::stable_sort(groups.begin(), groups.end(), [&](const TotalsRow& a, const TotalsRow& b) {
    const int o = compare(a, b);
    return ascending ? o < 0 : o > 0;
  });
}

reports::Table totalsTable(const QList<TotalsRow>& groups, const QList<TotalsRow>& totals, TotalsGrouping by) {
  reports::Table table;
  table.titles = totalsTitles(by);
  table.widths = {40, 8, 10, 18, 18};
  table.flags = {false, false, false, false, false};
  table.numbers = {false, false, true, true, true};
  table.reserve(groups.size() + totals.size());
  const auto append = [&](const QString& title, const TotalsRow& row) {
    table.appendRow({title, row.currency, QString::number(row.records), row.sum.toString(),
                     row.current ? row.expiring.toString() : QString()});
  };
  for (const TotalsRow& row : groups) append(groupTitle(row, by), row);
  for (const TotalsRow& row : totals) append(totalTitle(), row);
  return table;
}

}  // namespace registry
