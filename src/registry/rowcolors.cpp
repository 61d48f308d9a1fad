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

RowColors cancelByColors(const QVariant& cancelBy, const QDate& today, const RowColors& row, bool selected) {
  if (selected) return rowColors({}, true);
  if (cancelBy.isNull()) return row;
  QDate date;
  switch (cancelBy.typeId()) {
    case QMetaType::QDate: date = cancelBy.toDate(); break;
    case QMetaType::QDateTime: date = cancelBy.toDateTime().date(); break;
    default: date = QDate::fromString(cancelBy.toString().left(10), QStringLiteral("yyyy-MM-dd"));
  }
  if (!date.isValid()) return row;
  return rowColors(qlonglong(today.daysTo(date)));
}

}  // namespace registry
