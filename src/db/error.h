#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data layer: the engine's or the driver's own message,
// or one of the data layer's fixed texts.
class Error : public std::runtime_error {
 public:
  explicit Error(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

}  // namespace db
