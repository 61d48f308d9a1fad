#include "registry/rowcolors.h"

#include "reports/rowcolors.h"

namespace registry {

RowColors rowColors(const QVariant& daysLeft, bool selected) {
  if (selected) return {QColor(0x00, 0x00, 0xFF), Qt::white};
  const std::optional<reports::CellColors> band =
      daysLeft.isNull() ? std::nullopt : reports::rowColors(int(daysLeft.toLongLong()));
  if (!band) return {Qt::white, Qt::black};
  return {QColor::fromRgb(band->fill), band->font ? QColor::fromRgb(*band->font) : QColor(Qt::black)};
}

}  // namespace registry
