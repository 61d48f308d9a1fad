#pragma once
// The hourglass for the length of a scope: set when made, and the cursor
// set back whichever way the scope ends.

#include <QApplication>
#include <QCursor>

namespace platform {

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform
