#pragma once
// The boundary of an event handler: an error that the handler does not deal
// with itself is shown in an error box (the default error dialog) and the
// handler ends there, leaving the window as far as it got.

#include <QString>
#include <exception>

#include "platform/ui/messagebox.h"

class QWidget;

namespace platform {

// Runs f; shows the message of an exception that escapes it (the data
// layer's and the file layer's errors carry their text in what(), as UTF-8).
// Answers whether f ran to its end.
template <typename F>
bool guarded(QWidget* parent, F&& f) {
  try {
    f();
    return true;
  } catch (const std::exception& e) {
    MessageBox::show(parent, QString::fromUtf8(e.what()), MessageBox::Icon::Error);
    return false;
  } catch (...) {
    MessageBox::show(parent, QStringLiteral("Unexpected error."), MessageBox::Icon::Error);
    return false;
  }
}

}  // namespace platform
