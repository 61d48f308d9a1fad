#include "reports/rowcolors.h"

namespace reports {

std::optional<CellColors> rowColors(std::optional<int> daysLeft) {
  if (!daysLeft) return std::nullopt;
  const int days = *daysLeft;
  if (days <= 0) return CellColors{0x000000, 0xFFFFFF};
  if (days <= 14) return CellColors{0xFF2C00, std::nullopt};
  if (days <= 29) return CellColors{0xFF6C00, std::nullopt};
  if (days <= 89) return CellColors{0xFFBE00, std::nullopt};
  return std::nullopt;
}

}  // namespace reports
