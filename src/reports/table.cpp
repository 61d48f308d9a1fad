#include "reports/table.h"

#include "reports/error.h"

namespace reports {

void Table::appendRow(const QStringList& cells, std::optional<int> daysLeft) {
  if (cells.size() != titles.size() || (!daysLeft_.isEmpty() && cells.size() != columns_))
    throw Error(QStringLiteral("A row of %1 texts does not fit a table of %2 columns")
                    .arg(cells.size())
                    .arg(daysLeft_.isEmpty() ? titles.size() : columns_));
  columns_ = cells.size();
  cells_.append(cells);
  daysLeft_.append(daysLeft);
}

void Table::reserve(qsizetype rows) {
  cells_.reserve(rows * titles.size());
  daysLeft_.reserve(rows);
}

}  // namespace reports
