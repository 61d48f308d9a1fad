#pragma once
// Where the administration windows open: at their designed size where the
// screen has room for it, else as large as the screen's available area
// allows (leaving room for the window's frame), and centred there.

#include <QSize>

class QWidget;

namespace admin {

// Sizes `window` to `designed`, bounded by the available area of the screen
// `owner` is on (the primary screen without one) and by no less than the
// window's minimum size, and centres it on that area.
void placeOnScreen(QWidget* window, QSize designed, const QWidget* owner);

}  // namespace admin
