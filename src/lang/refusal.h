#pragma once
// A command the program refuses, for a reason worded for the user: no right
// to it, an input that cannot be taken, a state the command cannot run in.
// Its text is already in the user's language (a lang::TranslateText), so a
// window shows it as it is. Failures of the data layer and of the files
// stay db::Error, reports::Error and platform::FileError, whose messages are
// the engine's or the library's own (lang/errortext.h words all of them).

#include <QString>
#include <stdexcept>

namespace lang {

class Refusal : public std::runtime_error {
 public:
  // what() holds the text as UTF-8, for a guard that knows only
  // std::exception.
  explicit Refusal(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  QString message() const { return text_; }

 private:
  QString text_;
};

}  // namespace lang
