#pragma once
// How the register grid presents and orders the list: the colour band of a
// row by its days left, the flag columns, and the order expression of each
// column. Plain rules, used by the grid, its painting and the export.

#include <QColor>
#include <QString>
#include <QVariant>

namespace registry {

// The colours of a row: its days-left band, or the selection's.
struct RowColors {
  QColor background;
  QColor text;
};
// Days left 0 (expires today or expired): black; 1-14: #FF2C00; 15-29:
// #FF6C00; 30-89: #FFBE00; 90 and more, or none: white. A selected row is
// blue with white text whatever its days.
RowColors rowColors(const QVariant& daysLeft, bool selected = false);

// A yes/no column, drawn as a check box: a field name with "За" in it, or
// "Активная". Decided by the field name, never by the title.
bool isFlagField(const QString& field);

// The order expression of a grid column by its field name; empty for the
// flag columns and unknown fields, which do not sort.
QString sortExpression(const QString& field);

}  // namespace registry
