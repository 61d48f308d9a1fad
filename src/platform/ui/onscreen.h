#pragma once
// A window kept within the free area of its screen (the area the panels and
// docks leave), its frame included: made smaller where it is larger than
// that area, and moved in where it reaches past an edge.

class QWidget;

namespace platform {

void fitOnScreen(QWidget* window);

}  // namespace platform
