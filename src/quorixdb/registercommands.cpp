#include "quorixdb/registercommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <stdexcept>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/error.h"
#include "db/script.h"
#include "db/sqldialect.h"
#include "platform/settingsfile.h"
#include "platform/settingspath.h"
#include "platform/system.h"
#include "register/upgrade.h"

namespace cli {
namespace {

QString contentShown(db::RegisterContent content, const QString& name) {
  return content == db::RegisterContent::Empty ? QStringLiteral("the empty register %1").arg(name)
                                               : QStringLiteral("the demo database %1").arg(name);
}

// The creation script of the connection's dialect, beside the program.
QString readScript(const db::Connection& connection, QString& path) {
  path = QDir(platform::programDir()).filePath(db::sqlDialect(connection.dialect()).demoScript());
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw db::Error(
        QStringLiteral("cannot read the creation script %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
  return db::decodeScript(f.readAll());
}

// Makes the register; throws db::Error (a ScriptError naming the script's
// file in its message) when it cannot.
void makeRegister(db::Connection& connection, const QString& name, db::RegisterContent content) {
  QString path;
  const QString script = db::registerScript(readScript(connection, path), name, content);
  try {
    db::createRegister(connection, script, name);
  } catch (const db::ScriptError& e) {
    throw db::Error(QStringLiteral("%1, batch %2 (line %3): %4")
                        .arg(QDir::toNativeSeparators(path))
                        .arg(e.batch())
                        .arg(e.firstLine())
                        .arg(e.message()),
                    e.kind());
  }
}

// Writes `bytes` as the file at `path` whole: under another name first, in
// its place only when complete.
void writeWhole(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    throw std::runtime_error(QStringLiteral("the folder of %1 could not be made").arg(path).toStdString());
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw std::runtime_error(QStringLiteral("%1 could not be written: %2").arg(path, f.errorString()).toStdString());
}

}  // namespace

int createRegister(db::Connection& connection, const QString& name, db::RegisterContent content, QTextStream& out,
                   QTextStream& err) {
  try {
    db::checkRegisterNameOn(connection, name);
    if (db::databaseExists(connection, name)) {
      err << "quorixdb: the database " << name << " exists already and was left as it is" << Qt::endl;
      return 1;
    }
    makeRegister(connection, name, content);
  } catch (const db::Error& e) {
    err << "quorixdb: " << contentShown(content, name) << " could not be created: " << e.message() << Qt::endl;
    return 1;
  }
  out << "Created " << contentShown(content, name);
  if (content == db::RegisterContent::Empty) out << ", with " << connection.login() << " as its administrator";
  out << '.' << Qt::endl;
  return 0;
}

int upgradeRegister(db::Connection& connection, QTextStream& out, QTextStream& err) {
  try {
    const db::Result isRegister =
        connection.query(db::sqlDialect(connection.dialect()).tableExists(QStringLiteral("licenses")));
    if (isRegister.rows.value(0).value(0).toInt() != 1) {
      err << "quorixdb: " << connection.database()
          << " holds no register (it has no table licenses): nothing to upgrade" << Qt::endl;
      return 1;
    }
    if (!registry::registerNeedsUpgrade(connection)) {
      out << connection.database() << ": already up to date" << Qt::endl;
      return 0;
    }
    if (!registry::mayUpgradeRegister(connection)) {
      err << "quorixdb: " << connection.database() << " was made by an earlier version; only an administrator of the "
          << "engine or server, or the database's owner, may bring it up to date (signed in as " << connection.login()
          << ")" << Qt::endl;
      return 1;
    }
    const registry::UpgradeReport report =
        registry::upgradeRegister(connection, registry::readCreationScript(connection));
    out << connection.database() << ": " << report.summary();
    if (report.currencyFilled > 0) out << "; " << report.currencyFilled << " records given their currency";
    out << Qt::endl;
  } catch (const db::Error& e) {
    err << "quorixdb: " << connection.database() << " could not be upgraded and was left as it was: " << e.message()
        << Qt::endl;
    return 1;
  }
  return 0;
}

int firstStart(const FirstStart& request, QTextStream& out, QTextStream& err) {
  const QString dataDir = request.dataDir.isEmpty() ? platform::embeddedDataDir() : request.dataDir;
  auto fail = [&](const QString& message) {
    err << "quorixdb: " << message << Qt::endl;
    return 1;
  };
  const QString language = request.languageCode.isEmpty() ? QStringLiteral("en") : request.languageCode;
  if (!platform::settingsLanguageCodes().contains(language))
    return fail(QStringLiteral("unknown language '%1': use one of %2")
                    .arg(language, platform::settingsLanguageCodes().join(QStringLiteral(", "))));
  const QString settings = platform::perUserSettingsPath();
  if (settings.isEmpty()) return fail(QStringLiteral("there is no per-user settings folder (HOME is not set)"));
  const bool hasSettings = QFileInfo::exists(settings) && QFileInfo(settings).size() > 0;

  // The register to make when missing: the one chosen; without a choice the
  // demo for a newcomer, else the one of ours that the settings file opens
  // on the embedded engine (none when it opens another), so that a register
  // removed to start over comes back and nobody gets a demo, with its
  // public sign-ins, unasked.
  db::RegisterContent content = request.content;
  bool make = true;
  if (!request.contentChosen && hasSettings) {
    const platform::SavedSignIn saved = platform::readSavedSignIn(settings);
    const QString database = saved.database.trimmed();
    make = saved.server.trimmed().compare(u"(embedded)", Qt::CaseInsensitive) == 0;
    if (database.compare(db::kEmptyRegisterDatabase, Qt::CaseInsensitive) == 0)
      content = db::RegisterContent::Empty;
    else if (database.compare(db::kDemoDatabase, Qt::CaseInsensitive) != 0)
      make = false;
  }
  const QString name =
      content == db::RegisterContent::Empty ? QString(db::kEmptyRegisterDatabase) : QString(db::kDemoDatabase);

  // The data folder and everything in it are the user's alone, from the
  // start.
  if (!platform::makePrivateDir(dataDir))
    return fail(QStringLiteral("the data folder %1 could not be made").arg(QDir::toNativeSeparators(dataDir)));
  // Two first starts at once (a double click in the menu) take turns: the
  // second finds the database the first made, rather than failing on it.
  QLockFile lock(QDir(dataDir).filePath(QStringLiteral(".first-start.lock")));
  lock.setStaleLockTime(0);
  if (!lock.lock())
    return fail(QStringLiteral("the data folder %1 could not be locked: %2")
                    .arg(QDir::toNativeSeparators(dataDir),
                         lock.error() == QLockFile::PermissionError
                             ? QStringLiteral("no permission to write in it (is it another user's?)")
                             : QStringLiteral("the lock file could not be made")));

  try {
    db::ConnectionString cs;
    cs.set(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB"));
    cs.set(QStringLiteral("Data Source"), QStringLiteral("(embedded)"));
    cs.set(QStringLiteral("Initial Catalog"), QStringLiteral("master"));
    cs.set(QStringLiteral("Data Directory"), dataDir);
    cs.set(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
    cs.set(QStringLiteral("Application Name"), QStringLiteral("quorixdb"));
    db::Connection connection;
    connection.open(cs.toString());
    if (make && !db::databaseExists(connection, name)) {
      out << "Creating " << contentShown(content, name) << " in " << QDir::toNativeSeparators(dataDir) << Qt::endl;
      makeRegister(connection, name, content);
    } else if (make) {
      // A register of an earlier version is brought up to date before the
      // client opens it.
      cs.set(QStringLiteral("Initial Catalog"), name);
      db::Connection opened;
      bool needed = false;
      try {
        opened.open(cs.toString());
        needed = registry::registerNeedsUpgrade(opened);
      } catch (const db::Error& e) {
        return fail(QStringLiteral("%1 could not be read: %2").arg(name, e.message()));
      }
      if (needed && upgradeRegister(opened, out, err) != 0) return 1;
    }
  } catch (const db::Error& e) {
    return fail(QStringLiteral("%1 could not be created: %2")
                    .arg(content == db::RegisterContent::Empty ? QStringLiteral("the empty register")
                                                               : QStringLiteral("the demo database"),
                         e.message()));
  }

  // The settings file as the installer writes it.
  const platform::FirstSignIn signIn{QStringLiteral("(embedded)"), name, QString(), language};
  try {
    if (!hasSettings) {
      writeWhole(settings, platform::firstSettingsText(signIn));
    } else if (request.contentChosen) {
      QFile f(settings);
      if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("the settings file %1 could not be read: %2").arg(settings, f.errorString()));
      const QByteArray existing = f.readAll();
      f.close();
      // The language the user chose stays.
      platform::FirstSignIn switched = signIn;
      switched.replaceSignIn = true;
      if (const QString kept = platform::readLanguageCode(settings).trimmed();
          platform::settingsLanguageCodes().contains(kept))
        switched.languageCode = kept;
      const QByteArray merged = platform::mergedSettingsText(existing, switched);
      if (merged != existing) {
        writeWhole(settings, merged);
        out << "The settings file " << QDir::toNativeSeparators(settings) << " now opens " << name << '.' << Qt::endl;
      }
    }
  } catch (const std::exception& e) {
    return fail(QStringLiteral("the settings file could not be written: %1").arg(QString::fromUtf8(e.what())));
  }
  return 0;
}

}  // namespace cli
