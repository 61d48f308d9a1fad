#pragma once
// The boundary of the client's event handlers: an error that a handler does
// not deal with itself is shown in the error box in the user's words
// (lang::errorText), and the handler ends there, leaving the window as far
// as it got.

#include <utility>

#include "lang/errortext.h"
#include "platform/ui/guard.h"

namespace lang {

// Runs f; shows what escapes it. Answers whether f ran to its end.
template <typename F>
bool guarded(QWidget* parent, F&& f) {
  return platform::guardedWith(parent, static_cast<platform::ErrorWording>(&errorText), std::forward<F>(f));
}

}  // namespace lang
