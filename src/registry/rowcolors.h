#pragma once
// The colours the register grid and the due list paint a row in: its
// days-left band (the bands of reports::rowColors, the one definition the
// workbook export uses too), or the selection's.

#include <QColor>
#include <QDate>
#include <QVariant>

namespace registry {

struct RowColors {
  QColor background;
  QColor text;
};
// The band of the days left: expired (0 days or fewer) black with white
// text, 1-14 #FF2C00, 15-29 #FF6C00, 30-89 #FFBE00, from 90 on or without a
// date white. A selected row is blue with white text whatever its days.
RowColors rowColors(const QVariant& daysLeft, bool selected = false);

// The colours of a cancel-by cell: the band of the days from `today` to the
// cancel-by date (a date passed, 0 days or fewer: expired), whatever the
// row's band; the row's colours `row` where it has no cancel-by date, and
// the selection's while the row is selected. The date as the list holds
// it: a date, or a text "yyyy-MM-dd" (with a time of day after it).
RowColors cancelByColors(const QVariant& cancelBy, const QDate& today, const RowColors& row, bool selected);

}  // namespace registry
