#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data layer: the engine's or the driver's own message,
// or one of the data layer's fixed texts.
class Error : public std::runtime_error {
 public:
  // What a caller may act on beyond the message. Further kinds may come;
  // whatever does not look at one treats it as Other.
  enum class Kind {
    Other,
    DatabaseMissing,  // the database asked for does not exist (or is not reachable for this login)
    LoginFailed,      // the server refused the login or its password
  };

  explicit Error(const QString& message, Kind kind = Kind::Other)
      : std::runtime_error(message.toStdString()), message_(message), kind_(kind) {}
  QString message() const { return message_; }
  Kind kind() const { return kind_; }

 private:
  QString message_;
  Kind kind_;
};

}  // namespace db
