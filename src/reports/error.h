#pragma once

#include <QString>
#include <stdexcept>

namespace reports {

// Every failure of a report: a wrong table, a file that cannot be made or
// written. The message is English and carries the writer library's own words
// and the path.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

}  // namespace reports
