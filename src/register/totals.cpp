#include "register/totals.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>

#include "db/dataset.h"
#include "lang/language.h"
#include "lang/strings.h"
#include "reports/error.h"

namespace registry {
namespace {

QDate dateOf(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  if (v.typeId() == QMetaType::QString) return QDate::fromString(v.toString().left(10), Qt::ISODate);
  return v.toDate();
}

// A stored value that is no number, named with its record.
[[noreturn]] void badValue(const db::Dataset& list, int row, const QString& field, const QString& why) {
  const int nameField = list.fieldIndex(QStringLiteral("Наименование"));
  throw reports::Error(
      QStringLiteral("The record \"%1\", %2: %3").arg(list.storedValue(row, nameField).toString(), field, why));
}

}  // namespace

CostTotals costTotals(const db::Dataset& list, TotalsGrouping by, const QDate& today) {
  const int costField = list.field(QStringLiteral("Стоимость"));
  const int qtyField = list.field(QStringLiteral("Количество"));
  const int activeField = list.field(QStringLiteral("Активная"));
  const int deletedField = list.field(QStringLiteral("dtdelete"));
  const int expiryField = list.field(QStringLiteral("Дата окончания"));
  const int groupField =
      list.field(by == TotalsGrouping::Department ? QStringLiteral("Отдел") : QStringLiteral("Категория"));
  const QDate lastExpiring = today.addDays(kExpiringDays);
  const int skipped = list.state() == db::Dataset::State::Insert ? list.recNo() : -1;

  CostTotals totals;
  QHash<QString, qsizetype> groupAt;
  for (int r = 0; r < list.recordCount(); ++r) {
    if (r == skipped) continue;
    if (!list.storedValue(r, activeField).toBool() || !list.storedValue(r, deletedField).isNull()) continue;

    std::optional<reports::Amount> cost;
    try {
      cost = reports::Amount::fromValue(list.storedValue(r, costField));
    } catch (const reports::Error& e) {
      badValue(list, r, QStringLiteral("Стоимость"), e.message());
    }
    reports::Amount amount;
    if (cost) {
      amount = *cost;
      const QVariant qty = list.storedValue(r, qtyField);
      if (!qty.isNull()) {
        bool ok = false;
        const qlonglong n = qty.toLongLong(&ok);
        if (!ok) badValue(list, r, QStringLiteral("Количество"), QStringLiteral("no whole number"));
        amount = amount * n;
      }
    }

    const QString name = list.storedValue(r, groupField).toString();
    auto at = groupAt.constFind(name);
    if (at == groupAt.cend()) {
      at = groupAt.insert(name, totals.groups.size());
      totals.groups.append(TotalsRow{name, 0, {}, {}});
    }
    const QDate expires = dateOf(list.storedValue(r, expiryField));
    const bool expiring = expires.isValid() && expires >= today && expires <= lastExpiring;
    for (TotalsRow* row : {&totals.groups[*at], &totals.total}) {
      ++row->records;
      row->sum += amount;
      if (expiring) row->expiring += amount;
    }
  }
  sortTotals(totals.groups, by, kTotalsGroup, true);
  return totals;
}

QString groupTitle(const TotalsRow& row, TotalsGrouping by) {
  if (!row.group.isEmpty()) return row.group;
  return lang::TranslateText(by == TotalsGrouping::Department ? lang::kTotalsNoDepartment : lang::kTotalsNoCategory);
}

QString totalTitle() { return lang::TranslateText(lang::kTotalsTotal); }

QStringList totalsTitles(TotalsGrouping by) {
  return {lang::TranslateText(by == TotalsGrouping::Department ? lang::kSearchDepartment : lang::kSearchCategory),
          lang::TranslateText(lang::kTotalsRecords), lang::TranslateText(lang::kTotalsSum),
          lang::TranslateText(lang::kTotalsExpiring)};
}

void sortTotals(QList<TotalsRow>& groups, TotalsGrouping, int column, bool ascending) {
  // -1, 0 or 1 as a comes before, with or after b in ascending order.
  const auto compare = [column](const TotalsRow& a, const TotalsRow& b) {
    switch (column) {
      case kTotalsRecords: return a.records < b.records ? -1 : a.records > b.records ? 1 : 0;
      case kTotalsSum: return a.sum < b.sum ? -1 : a.sum > b.sum ? 1 : 0;
      case kTotalsExpiring: return a.expiring < b.expiring ? -1 : a.expiring > b.expiring ? 1 : 0;
      default:
        if (a.group.isEmpty() != b.group.isEmpty()) return a.group.isEmpty() ? 1 : -1;
        return QString::localeAwareCompare(a.group, b.group);
    }
  };
  std::stable_sort(groups.begin(), groups.end(), [&](const TotalsRow& a, const TotalsRow& b) {
    const int order = compare(a, b);
    return ascending ? order < 0 : order > 0;
  });
}

reports::Table totalsTable(const QList<TotalsRow>& groups, const TotalsRow& total, TotalsGrouping by) {
  reports::Table table;
  table.titles = totalsTitles(by);
  table.widths = {40, 10, 18, 18};
  table.flags = {false, false, false, false};
  table.numbers = {false, true, true, true};
  table.reserve(groups.size() + 1);
  const auto append = [&](const QString& title, const TotalsRow& row) {
    table.appendRow({title, QString::number(row.records), row.sum.toString(), row.expiring.toString()});
  };
  for (const TotalsRow& row : groups) append(groupTitle(row, by), row);
  append(totalTitle(), total);
  return table;
}

}  // namespace registry
