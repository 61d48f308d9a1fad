#include "registry/exporttable.h"

#include "db/dataset.h"
#include "db/datasetmodel.h"

namespace registry {

int exportWidth(int column) {
  switch (column) {
    case 0:
    case 1:
    case 5: return 5;
    case 2: return 25;
    case 3:
    case 4:
    case 8: return 10;
    case 6:
    case 7: return 20;
    case 9: return 45;
    case 10: return 15;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return 10;
    default: return 20;
  }
}

reports::Table exportTable(const db::Dataset& list, int gridColumns) {
  reports::Table table;
  const int columns = qMin(gridColumns + 1, list.fieldCount());
  for (int i = 0; i < columns; ++i) {
    table.titles.append(list.fieldName(i));
    table.widths.append(exportWidth(i));
    table.flags.append(i >= 11 && i <= 14);
  }
  const int daysField = list.fieldIndex(QStringLiteral("Осталось дней"));
  const int skipped = list.state() == db::Dataset::State::Insert ? list.recNo() : -1;
  table.reserve(list.recordCount());
  QStringList cells;
  cells.reserve(columns);
  for (int r = 0; r < list.recordCount(); ++r) {
    if (r == skipped) continue;
    cells.clear();
    for (int i = 0; i < columns; ++i) {
      const QVariant v = list.storedValue(r, i);
      cells.append(table.flags[i] ? reports::Table::flagText(v.toBool()) : db::DatasetModel::displayText(v));
    }
    const QVariant days = daysField >= 0 ? list.storedValue(r, daysField) : QVariant();
    table.appendRow(cells, days.isNull() ? std::nullopt : std::optional<int>(days.toInt()));
  }
  return table;
}

}  // namespace registry
