#pragma once
// Mail out through an SMTP server with libcurl, and the settings of section
// [MAIL] of the settings file that say which server and how.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace notify {

enum class Security {
  StartTls,  // plain connection upgraded with STARTTLS, which must succeed
  Tls,       // TLS from the first byte (smtps)
  None,      // no encryption: a server on the same machine or a test
};

struct MailSettings {
  QString server;
  int port = 587;
  Security security = Security::StartTls;
  QString from;
  QString user;  // empty: no authentication
  QString adminAddress;
  QString password;  // never read from the file
};

// A setting the program cannot work with, or a mail the server did not
// take; what() is the message in UTF-8, kind() what went wrong.
class MailError : public std::runtime_error {
 public:
  enum class Kind {
    Setting,         // a setting is wrong or missing
    Unreachable,     // no connection to the server (name, port, timeout)
    Authentication,  // the server refused the user name or password
    Secure,          // TLS could not be set up or the certificate was refused
    NotTaken,        // the server refused the sender, a recipient or the mail
  };
  explicit MailError(const std::string& message, Kind kind = Kind::Setting)
      : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The keys of [MAIL] as the settings file holds them, trimmed; a missing key
// is empty.
struct MailFields {
  QString server = {};
  QString port = {};
  QString security = {};  // starttls (also when empty), tls or none
  QString from = {};
  QString user = {};
  QString adminAddress = {};
};

// What is wrong with one key of [MAIL].
enum class MailProblem {
  ServerMissing,
  ServerNotHost,
  SecurityUnknown,
  PortInvalid,
  FromMissing,
  FromInvalid,
  AdminAddressInvalid,
  UserWithoutTls,  // User set with Security none: the password would go in the clear
};
struct MailFieldError {
  MailProblem problem;
  QString key;    // the key in the file: "Server", "Port"...
  QString value;  // the value found
};

// [MAIL] of the settings file; a missing file or section gives empty fields.
MailFields readMailFields(const QString& settingsPath);
// Writes the six keys into [MAIL], keeping the rest of the file; an empty
// field is written empty. Throws platform::FileError when the file cannot be
// written. No password is ever written.
void writeMailFields(const QString& settingsPath, const MailFields& fields);
// Every problem of the fields, in the order Server, Security, Port, From,
// AdminAddress, User; empty when the settings can be used to send mail.
QList<MailFieldError> checkMailFields(const MailFields& fields);
// The problem in English, naming the key: [MAIL] Port "x" is not a port
// number.
QString describeMailProblem(const MailFieldError& error);
// The settings the fields say, without checking them: a Port that is no
// number or missing is the default of the security (587 for starttls and
// none, 465 for tls), an unknown Security is starttls.
MailSettings mailSettings(const MailFields& fields);

// Reads [MAIL] from the settings file: Server, Port, Security (starttls,
// tls or none), From, User, AdminAddress. Missing Port means 587 for
// starttls and none, 465 for tls. Throws MailError naming the key when a
// value is wrong or Server or From is missing (checkMailFields).
MailSettings readMailSettings(const QString& settingsPath);

// The credential store's key of the SMTP password for the settings' User
// at their Server (service "Quorix Desk", as the client's sign-in).
QString smtpPasswordKey(const MailSettings& settings);

// Sends one message to the recipients. Returns when the server has accepted
// it; throws MailError with the server's or libcurl's words and the kind of
// failure otherwise.
// Server certificates are always checked.
void sendMail(const MailSettings& settings, const QStringList& recipients, const QByteArray& message);

}  // namespace notify
