#pragma once

#include <QtGlobal>
#include <optional>

namespace reports {

// The colours of every cell of a row, as 0xRRGGBB; the fill is solid.
struct CellColors {
  quint32 fill;
  std::optional<quint32> font;  // none: the sheet's default font colour
  bool operator==(const CellColors&) const = default;
};

// A row's colours by its days left to expiry: expired (0 days or fewer) black
// with a white font, 1 to 14 days red, 15 to 29 orange, 30 to 89 amber; none
// from 90 days on or without a date.
std::optional<CellColors> rowColors(std::optional<int> daysLeft);

}  // namespace reports
