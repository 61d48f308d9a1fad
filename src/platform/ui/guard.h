#pragma once
// The boundary of an event handler: an error that the handler does not deal
// with itself is shown in an error box (the default error dialog) and the
// handler ends there, leaving the window as far as it got.
//
// The words come from a wording function. The client words its errors in
// the user's language (lang::guarded, lang/guard.h); platform::guarded here
// shows what() of a std::exception as it is, for a program without language
// files (the installer).

#include <QString>
#include <exception>
#include <utility>

#include "platform/ui/messagebox.h"

class QWidget;

namespace platform {

// The text the user reads for an error that escaped a handler. Never
// throws for want of a better text.
using ErrorWording = QString (*)(const std::exception_ptr& error);

// what() of a std::exception (as UTF-8); "Unexpected error." for anything
// else.
QString plainErrorText(const std::exception_ptr& error);

// Runs f; an exception that escapes it is worded by `wording` and shown over
// `parent`, after the exception is done with (the box runs an event loop of
// its own). Answers whether f ran to its end.
template <typename F>
bool guardedWith(QWidget* parent, ErrorWording wording, F&& f) {
  QString message;
  try {
    std::forward<F>(f)();
    return true;
  } catch (...) {
    message = wording(std::current_exception());
  }
  MessageBox::show(parent, message, MessageBox::Icon::Error);
  return false;
}

// guardedWith plainErrorText.
template <typename F>
bool guarded(QWidget* parent, F&& f) {
  return guardedWith(parent, &plainErrorText, std::forward<F>(f));
}

}  // namespace platform
