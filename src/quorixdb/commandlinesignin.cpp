#include "quorixdb/commandlinesignin.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifndef Q_OS_WIN
#  include <termios.h>
#  include <unistd.h>
#endif

#include "db/connectionstring.h"
#include "db/odbc/datasource.h"
#include "platform/odbcsettings.h"
#include "platform/settingsfile.h"

namespace cli {

SignInOptions::SignInOptions(const QString& defaultDatabaseName, const QString& shownDefault)
    : dataDir(QStringLiteral("data-dir"), QStringLiteral("Data folder of the engine."), QStringLiteral("DIR")),
      server(QStringLiteral("server"),
             QStringLiteral("SQL Server to connect to through ODBC (\".\\SQLEXPRESS\", \"host,port\") instead of the "
                            "embedded engine."),
             QStringLiteral("NAME")),
      database(QStringLiteral("database"),
               QStringLiteral("Database to connect to (default %1).")
                   .arg(shownDefault.isEmpty() ? defaultDatabaseName : shownDefault),
               QStringLiteral("NAME")),
      user(QStringLiteral("user"),
           QStringLiteral("SQL login; its password is read from standard input. Without it the operating-system "
                          "account signs in."),
           QStringLiteral("NAME")),
      defaultDatabase(defaultDatabaseName) {}

void SignInOptions::addTo(QCommandLineParser& parser) const { parser.addOptions({dataDir, server, database, user}); }

bool readSecretLine(const char* prompt, QString& out) {
  std::string line;
  bool ok = false;
#ifndef Q_OS_WIN
  if (isatty(STDIN_FILENO)) {
    std::fprintf(stderr, "%s", prompt);
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    ok = bool(std::getline(std::cin, line));
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fprintf(stderr, "\n");
  } else
#endif
  {
    (void)prompt;
    ok = bool(std::getline(std::cin, line));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  out = QString::fromStdString(line);
  return ok;
}

QString signInConnectionString(const QCommandLineParser& p, const SignInOptions& o, const QString& applicationName,
                               const char* passwordVariable) {
  if (p.isSet(o.server) && p.isSet(o.dataDir))
    throw SignInError("--data-dir belongs to the embedded engine: leave out --server");
  db::ConnectionString cs;
  cs.set(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB"));
  cs.set(QStringLiteral("Data Source"), p.isSet(o.server) ? p.value(o.server) : QStringLiteral("(embedded)"));
  cs.set(QStringLiteral("Initial Catalog"), p.isSet(o.database) ? p.value(o.database) : o.defaultDatabase);
  if (p.isSet(o.dataDir)) cs.set(QStringLiteral("Data Directory"), p.value(o.dataDir));
  if (p.isSet(o.server)) {
    // The driver the settings file names, as the client takes it.
    const platform::OdbcSettings odbc = platform::readOdbcSettings();
    db::odbc::setDriver(cs, odbc.driver, odbc.options);
  }
  cs.set(QStringLiteral("Application Name"), applicationName);
  if (p.isSet(o.user)) {
    QString password;
    if (passwordVariable && qEnvironmentVariableIsSet(passwordVariable))
      password = qEnvironmentVariable(passwordVariable);
    else if (!readSecretLine("Password: ", password))
      throw SignInError("no password on standard input");
    cs.set(QStringLiteral("User ID"), p.value(o.user));
    cs.set(QStringLiteral("Password"), password);
  } else {
    cs.set(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
  }
  return cs.toString();
}

QString settingsDatabaseFor(const QCommandLineParser& p, const SignInOptions& o, const QString& settingsPath) {
  const platform::SavedSignIn saved = platform::readSavedSignIn(settingsPath);
  const QString server = saved.server.trimmed();
  const bool same = p.isSet(o.server) ? server.compare(p.value(o.server).trimmed(), Qt::CaseInsensitive) == 0
                                      : server.compare(u"(embedded)", Qt::CaseInsensitive) == 0;
  return same ? saved.database.trimmed() : QString();
}

QString signInShown(const QCommandLineParser& p, const SignInOptions& o) {
  const QString database = p.isSet(o.database) ? p.value(o.database) : o.defaultDatabase;
  const bool sqlLogin = p.isSet(o.user);
  const QString login = sqlLogin ? QStringLiteral("SQL login %1").arg(p.value(o.user)) : QString();
  if (p.isSet(o.server))
    return QStringLiteral("the SQL Server '%1' (database %2) with %3")
        .arg(p.value(o.server), database, sqlLogin ? login : QStringLiteral("Windows authentication"));
  return QStringLiteral("the embedded engine (database %1) as %2")
      .arg(database, sqlLogin ? login : QStringLiteral("the operating-system account"));
}

}  // namespace cli
