#pragma once
// The sign-in of the command-line programs (quorixdb, quorix-notify): the
// options that choose the engine, the database and the login, and the
// connection string they make.
//
// Without --user a program signs in as the operating-system account; with
// --user it takes that login's password from the environment variable the
// program names, else from the first line of standard input. Passwords are
// never taken from the command line.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <stdexcept>

namespace cli {

// A sign-in the options cannot make; what() is the message in UTF-8.
class SignInError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SignInOptions {
  // `shownDefault`: how --help names the default database (empty: its name).
  explicit SignInOptions(const QString& defaultDatabase, const QString& shownDefault = {});
  QCommandLineOption dataDir, server, database, user;
  QString defaultDatabase;
  // Adds the four options to the parser.
  void addTo(QCommandLineParser& parser) const;
};

// One line of standard input, without its line end; at a terminal the
// typing is not echoed and `prompt` goes to standard error first.
bool readSecretLine(const char* prompt, QString& out);

// The connection string the parsed options give: the embedded engine unless
// --server names a SQL Server (its ODBC driver from the settings file, as the
// client takes it). `passwordVariable`, when not empty, names an environment
// variable holding the password of --user. Throws SignInError when a password
// is needed and none is given.
QString signInConnectionString(const QCommandLineParser& parser, const SignInOptions& options,
                               const QString& applicationName, const char* passwordVariable = nullptr);

// The database that the settings file at `settingsPath` opens on the engine
// or server the parsed options choose: its [LOGIN] Database when its Server
// is that one ("(embedded)" for the embedded engine, letter case aside);
// empty otherwise.
QString settingsDatabaseFor(const QCommandLineParser& parser, const SignInOptions& options,
                            const QString& settingsPath);

// Where and how the parsed options sign in, for the message of a failed
// sign-in: "the SQL Server '<name>' with SQL login <user>" (or "with Windows
// authentication"), "the embedded engine as SQL login <user>" (or "as the
// operating-system account"), the database after it. No password.
QString signInShown(const QCommandLineParser& parser, const SignInOptions& options);

}  // namespace cli
