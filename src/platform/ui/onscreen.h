#pragma once
// Where a window stands on its screen, kept within the free area of the
// screen (the area the panels and docks leave), its frame included.

#include <QSize>

class QWidget;

namespace platform {

// Makes `window` smaller where it is larger than that area, and moves it in
// where it reaches past an edge.
void fitOnScreen(QWidget* window);

// Sizes `window` to `designed`, bounded by the available area of the screen
// `owner` is on (the primary screen without one), leaving room for the
// window's frame, and by no less than the window's minimum size, and centres
// it on that area.
void placeOnScreen(QWidget* window, QSize designed, const QWidget* owner);

}  // namespace platform
