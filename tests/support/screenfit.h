#pragma once
// Whether a window fits its screen: the tests of the label "screen" run on a
// laptop's screen of 1366x768 (tests/support/laptop-screen.json), once as it
// is and once at 150 % (a logical screen of 911x512).

#include <QStringList>
#include <gtest/gtest.h>

#include "testsupport.h"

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

// A screen test of windows in the language of its parameter ("" for the
// built-in Russian), with message boxes answered by tests and the demo
// database at hand.
class ScreenInLanguage : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Shows the window and checks that it fits its screen and can be resized;
  // with QUORIX_SHOTS set, saves its picture there as <name>_<language>.png.
  void check(QWidget* window, const char* name);

  DemoDatabase demo_;
};

}  // namespace testsupport
