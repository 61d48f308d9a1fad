// quorixdb: the command-line client of the embedded engine, and of a SQL
// Server reached through ODBC with --server.
//
//   quorixdb [--data-dir DIR | --server NAME] [--database NAME] [--user NAME]
//            (--script FILE | --query SQL | --create-login NAME |
//             --drop-login NAME | --set-password NAME |
//             --create-register NAME [--empty] | --upgrade)
//   quorixdb [--data-dir DIR] --first-start [--register demo|empty]
//            [--language CODE]
//
// Without --user it signs in as the operating-system account; with --user it
// reads that login's password from the first line of standard input.
// Passwords are never taken from the command line.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include "db/connection.h"
#include "db/error.h"
#include "db/script.h"
#include "db/sqldialect.h"
#include "db/sqltext.h"
#include "platform/settingspath.h"
#include "quorixdb/commandlinesignin.h"
#include "quorixdb/registercommands.h"

namespace {

QString cell(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("NULL");
  QString s;
  switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: s = v.toString();
  }
  s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\t', QStringLiteral("\\t"));
  s.replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
  return s;
}

int fail(const QString& message, int code = 1) {
  QTextStream(stderr) << "quorixdb: " << message << Qt::endl;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorixdb"));
  QCommandLineParser p;
  p.setApplicationDescription(
      QStringLiteral("Command-line client of the Quorix Desk embedded engine, and of a SQL Server with --server."));
  p.addHelpOption();
  const cli::SignInOptions signIn(QStringLiteral("master"));
  const QCommandLineOption script(
      QStringLiteral("script"), QStringLiteral("Run a file of batches separated by GO lines."), QStringLiteral("FILE"));
  const QCommandLineOption query(QStringLiteral("query"),
                                 QStringLiteral("Run SQL and print each of its result sets as tab-separated text."),
                                 QStringLiteral("SQL"));
  const QCommandLineOption createLogin(QStringLiteral("create-login"),
                                       QStringLiteral("Create a SQL login; the password is read from standard input."),
                                       QStringLiteral("NAME"));
  const QCommandLineOption dropLogin(QStringLiteral("drop-login"), QStringLiteral("Drop a SQL login."),
                                     QStringLiteral("NAME"));
  const QCommandLineOption setPassword(QStringLiteral("set-password"),
                                       QStringLiteral("Change a SQL login's password, read from standard input."),
                                       QStringLiteral("NAME"));
  const QCommandLineOption createRegister(
      QStringLiteral("create-register"),
      QStringLiteral("Create a register: the demo database with its sample data under this name, or with --empty an "
                     "empty one (the tables, roles and rights, and the account signed in as its administrator)."),
      QStringLiteral("NAME"));
  const QCommandLineOption empty(QStringLiteral("empty"),
                                 QStringLiteral("With --create-register: no sample records, people or sign-ins."));
  const QCommandLineOption firstStart(
      QStringLiteral("first-start"),
      QStringLiteral("Prepare the first start on the embedded engine: the register's database (QuorixDemo, or "
                     "QuorixRegister with --register empty) and the settings file, each when missing."));
  const QCommandLineOption registerKind(
      QStringLiteral("register"),
      QStringLiteral("With --first-start: demo or empty; the settings file is then made to open that register."),
      QStringLiteral("KIND"));
  const QCommandLineOption language(QStringLiteral("language"),
                                    QStringLiteral("With --first-start: the language of a new settings file."),
                                    QStringLiteral("CODE"));
  const QCommandLineOption upgrade(
      QStringLiteral("upgrade"),
      QStringLiteral("Bring a register made by an earlier version up to date: the database of --database, else the "
                     "one the settings file opens on that engine or server."));
  signIn.addTo(p);
  p.addOptions({script, query, createLogin, dropLogin, setPassword, createRegister, empty, firstStart, registerKind,
                language, upgrade});
  if (!p.parse(app.arguments())) return fail(p.errorText(), 2);
  if (p.isSet(QStringLiteral("help"))) {
    QTextStream(stdout) << p.helpText();
    return 0;
  }
  int actions = 0;
  for (const auto* o :
       {&script, &query, &createLogin, &dropLogin, &setPassword, &createRegister, &firstStart, &upgrade})
    actions += p.isSet(*o) ? 1 : 0;
  if (actions != 1 || !p.positionalArguments().isEmpty())
    return fail(QStringLiteral("give exactly one of --script, --query, --create-login, --drop-login, --set-password, "
                               "--create-register, --first-start, --upgrade (see --help)"),
                2);
  if (p.isSet(empty) && !p.isSet(createRegister))
    return fail(QStringLiteral("--empty belongs to --create-register"), 2);
  if ((p.isSet(registerKind) || p.isSet(language)) && !p.isSet(firstStart))
    return fail(QStringLiteral("--register and --language belong to --first-start"), 2);
  if (p.isSet(firstStart)) {
    if (p.isSet(signIn.server) || p.isSet(signIn.user) || p.isSet(signIn.database))
      return fail(QStringLiteral("--first-start prepares the embedded engine for the operating-system account: leave "
                                 "out --server, --user and --database"),
                  2);
    cli::FirstStart request;
    if (p.isSet(registerKind)) {
      if (!db::parseRegisterContent(p.value(registerKind), request.content))
        return fail(QStringLiteral("--register is '%1'; it must be demo or empty").arg(p.value(registerKind)), 2);
      request.contentChosen = true;
    }
    request.languageCode = p.value(language);
    request.dataDir = p.value(signIn.dataDir);
    QTextStream out(stdout), err(stderr);
    return cli::firstStart(request, out, err);
  }
  if (p.isSet(createRegister) && p.isSet(signIn.database))
    return fail(QStringLiteral("--create-register works from master: leave out --database"), 2);
  const bool managesLogins = p.isSet(createLogin) || p.isSet(dropLogin) || p.isSet(setPassword);
  if (managesLogins && p.isSet(signIn.user))
    return fail(QStringLiteral("logins are managed under operating-system authentication only: leave out --user"), 2);

  if (p.isSet(signIn.server) && (managesLogins || p.isSet(signIn.dataDir)))
    return fail(QStringLiteral("--data-dir and the login options belong to the embedded engine: leave out --server"),
                2);

  // The register to upgrade: the one named, else the one the user's client
  // opens there.
  cli::SignInOptions target = signIn;
  if (p.isSet(upgrade) && !p.isSet(signIn.database)) {
    target.defaultDatabase = cli::settingsDatabaseFor(p, signIn, platform::perUserSettingsPath());
    if (target.defaultDatabase.isEmpty())
      return fail(QStringLiteral("--upgrade needs the register: give --database NAME"), 2);
  }

  QString connectionString;
  try {
    connectionString = cli::signInConnectionString(p, target, QStringLiteral("quorixdb"));
  } catch (const cli::SignInError& e) {
    return fail(QString::fromUtf8(e.what()));
  }

  db::Connection c;
  try {
    c.open(connectionString);
  } catch (const db::Error& e) {
    return fail(QStringLiteral("cannot connect to %1: %2").arg(cli::signInShown(p, target), e.message()));
  }
  try {
    if (p.isSet(script)) {
      QFile f(p.value(script));
      if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(f.fileName(), f.errorString()));
      try {
        db::runScript(c, db::decodeScript(f.readAll()));
      } catch (const db::ScriptError& e) {
        return fail(QStringLiteral("%1, batch %2 (line %3): %4")
                        .arg(f.fileName())
                        .arg(e.batch())
                        .arg(e.firstLine())
                        .arg(e.message()));
      }
    } else if (p.isSet(query)) {
      // Each result set is printed as soon as its statement is done, so that
      // an error in a later statement comes after the sets before it.
      QTextStream o(stdout);
      o.setEncoding(QStringConverter::Utf8);
      int sets = 0;
      const db::Outcome out = c.run(p.value(query), {}, [&](const db::Result& r) {
        if (sets++ > 0) o << '\n';
        o << r.columns.join(u'\t') << '\n';
        for (const QVariantList& row : r.rows) {
          QStringList cells;
          for (const QVariant& v : row) cells.append(cell(v));
          o << cells.join(u'\t') << '\n';
        }
        o.flush();
      });
      if (sets == 0) o << "(" << out.rowsAffected << " rows affected)\n";
    } else if (p.isSet(createRegister)) {
      QTextStream out(stdout), err(stderr);
      return cli::createRegister(c, p.value(createRegister),
                                 p.isSet(empty) ? db::RegisterContent::Empty : db::RegisterContent::Demo, out, err);
    } else if (p.isSet(upgrade)) {
      QTextStream out(stdout), err(stderr);
      return cli::upgradeRegister(c, out, err);
    } else if (p.isSet(dropLogin)) {
      c.execute(QStringLiteral("DROP LOGIN ") + db::quoteName(p.value(dropLogin)));
    } else {
      const bool create = p.isSet(createLogin);
      const QString name = create ? p.value(createLogin) : p.value(setPassword);
      QString password;
      if (!cli::readSecretLine("New password: ", password))
        return fail(QStringLiteral("no password on standard input"));
      // A server takes no parameter in CREATE or ALTER LOGIN: the password
      // is a literal, quoted as every other text.
      const db::SqlDialect& dialect = db::sqlDialect(c.dialect());
      c.executeWithSecret(
          create ? dialect.createLogin(name, password, c.database()) : db::SqlDialect::alterPassword(name, password),
          password);
    }
  } catch (const db::Error& e) {
    return fail(e.message());
  }
  return 0;
}
