#pragma once
// The About box of the main window: the product, its version and the day the
// program file was made, the Qt it runs on, the database it is connected to
// and the licence, each line in the user's language.

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Connection;
}

namespace registry {

struct AboutFacts {
  QString version;       // "2.2.0.0"
  QDate built;           // the program file's date
  QString qtVersion;     // the Qt the program runs on (qVersion())
  QString server;        // as the sign-in named it; empty for the embedded engine
  QString database;      // empty when not connected
  QString databaseFile;  // the embedded engine's file of the database
};

// The facts of the running program and of `connection`. A connection that
// is closed, or no longer answers, gives no database.
AboutFacts aboutFacts(const db::Connection& connection);

// The lines under the product's name, in the current language: version and
// date (dates as the language writes them), Qt, the database, the licence.
QStringList aboutLines(const AboutFacts& facts);

// Shows the About box over `owner` until the user closes it.
void showAbout(QWidget* owner, const AboutFacts& facts);

}  // namespace registry
