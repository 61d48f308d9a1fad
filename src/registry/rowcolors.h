#pragma once
// The colours the register grid and the due list paint a row in: its
// days-left band (the bands of reports::rowColors, the one definition the
// workbook export uses too), or the selection's.

#include <QColor>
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

}  // namespace registry
