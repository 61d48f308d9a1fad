#pragma once
// Mail out through an SMTP server with libcurl, and the settings of section
// [MAIL] of the settings file that say which server and how.
#include <QByteArray>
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
// take; what() is the message in UTF-8.
class MailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads [MAIL] from the settings file: Server, Port, Security (starttls,
// tls or none), From, User, AdminAddress. Missing Port means 587 for
// starttls and none, 465 for tls. Throws MailError naming the key when a
// value is wrong or Server or From is missing.
MailSettings readMailSettings(const QString& settingsPath);

// Sends one message to the recipients. Returns when the server has accepted
// it; throws MailError with the server's or libcurl's words otherwise.
// Server certificates are always checked.
void sendMail(const MailSettings& settings, const QStringList& recipients, const QByteArray& message);

}  // namespace notify
