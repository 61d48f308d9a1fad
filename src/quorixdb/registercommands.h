#pragma once
// quorixdb's commands that make a register:
//
//   --create-register NAME [--empty]   the demo register (or an empty one)
//                                      under the name NAME
//   --first-start [--register demo|empty] [--language CODE]
//                                      what a newcomer's first start on the
//                                      embedded engine needs: the register's
//                                      database and the settings file
//   --upgrade [--database NAME]        brings a register made by an earlier
//                                      version up to date
//
// Both take the creation script of the server's dialect beside the program
// (db::SqlDialect::demoScript below platform::programDir()).

#include <QString>
#include <QTextStream>

#include "db/registerscript.h"

namespace db {
class Connection;
}

namespace cli {

// Makes register `name` on the connection (in master) from the script
// beside the program. Answers the exit code: 0 when made, 1 when the script
// is missing, the name is refused, the database exists already (left as it
// is) or a batch fails (the database it began dropped again); the message on
// `err`, what was made on `out`.
int createRegister(db::Connection& connection, const QString& name, db::RegisterContent content, QTextStream& out,
                   QTextStream& err);

// Brings the register on the connection (its current database) up to date
// from the creation script beside the program (registry::upgradeRegister):
// says on `out` what it added ("upgraded: 10 columns, 2 tables, triggers")
// or "already up to date". Answers the exit code: 0, or 1 with the engine's
// words on `err` (the register then left as it was).
int upgradeRegister(db::Connection& connection, QTextStream& out, QTextStream& err);

struct FirstStart {
  db::RegisterContent content = db::RegisterContent::Demo;
  // Whether the content was asked for (--register): then a settings file
  // that exists is made to open that register; otherwise it is left alone.
  bool contentChosen = false;
  QString languageCode;  // of a new settings file; empty: en
  QString dataDir;       // empty: platform::embeddedDataDir()
};

// A newcomer's first start on the embedded engine, safe to run at every
// start and by several starts at once (they take turns through a lock file in
// the data folder):
// - the data folder, made private when missing;
// - the register's database (QuorixDemo, or QuorixRegister when empty),
//   created when missing and left as it is when there; without a choice,
//   the demo when there is no settings file yet, else the one of the two
//   that the settings file opens on the embedded engine, if it opens one;
// - the per-user settings file: written whole when missing or empty (the embedded
//   engine, that database, the user's own account, the language); when it is
//   there and the content was chosen, its sign-in is made to open that
//   database with the user's own account, its language and every other line
//   kept (platform::mergedSettingsText), else it is left alone;
// - a register of the two that is there but was made by an earlier version
//   is brought up to date (upgradeRegister).
// Answers the exit code (0, or 1 with the message on `err`).
int firstStart(const FirstStart& request, QTextStream& out, QTextStream& err);

}  // namespace cli
