#pragma once
// Whether a window fits its screen: the tests of the label "screen" run on a
// laptop's screen of 1366x768 (tests/support/laptop-screen.json), once as it
// is and once at 150 % (a logical screen of 911x512).

#include <QStringList>

class QWidget;

namespace testsupport {

// The window's frame and every visible control of it that does not lie wholly
// inside the screen's available area, or is cut by the control it lies in,
// by object name (the class name when it has none) and place. Controls
// inside a scrolled view (a grid's cells, a scroll area's page) are left
// out: the view that holds them is checked.
QStringList controlsOffScreen(QWidget* window);

// Whether the window can be made smaller and larger by the user.
bool resizable(QWidget* window);

}  // namespace testsupport
