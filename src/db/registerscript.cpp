#include "db/registerscript.h"

#include <QRegularExpression>
#include <QStringList>

#include "db/connection.h"
#include "db/script.h"
#include "db/sqldialect.h"

namespace db {
namespace {

const QString kSampleBegin = QStringLiteral("-- sample: begin");
const QString kSampleEnd = QStringLiteral("-- sample: end");

// The script without its sample sections. The lines that stay keep their
// numbers' order; a removed section leaves one blank line per line, so
// that an error's line number still points into the file.
QString withoutSamples(const QString& script) {
  const QStringList lines = script.split(u'\n');
  QStringList kept;
  kept.reserve(lines.size());
  int openedAt = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const QString marker = trimBlanks(lines[i]);
    if (marker == kSampleBegin) {
      if (openedAt)
        throw Error(QStringLiteral("The script opens a sample section on line %1 inside the one of line %2.")
                        .arg(i + 1)
                        .arg(openedAt));
      openedAt = i + 1;
      kept.append(QString());
    } else if (marker == kSampleEnd) {
      if (!openedAt)
        throw Error(QStringLiteral("The script closes a sample section on line %1 that it never opened.").arg(i + 1));
      openedAt = 0;
      kept.append(QString());
    } else {
      kept.append(openedAt ? QString() : lines[i]);
    }
  }
  if (openedAt) throw Error(QStringLiteral("The sample section of line %1 is never closed.").arg(openedAt));
  return kept.join(u'\n');
}

}  // namespace

bool parseRegisterContent(const QString& text, RegisterContent& content) {
  if (text.compare(u"demo", Qt::CaseInsensitive) == 0) {
    content = RegisterContent::Demo;
    return true;
  }
  if (text.compare(u"empty", Qt::CaseInsensitive) == 0) {
    content = RegisterContent::Empty;
    return true;
  }
  return false;
}

void checkRegisterName(const QString& name) {
  bool ok = !name.isEmpty() && name.size() <= 100 && name.toUtf8().size() <= 120 && trimBlanks(name) == name &&
            !name.startsWith(u'.');
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("/\\:*?\"<>|").contains(c)) ok = false;
  if (!ok)
    throw Error(QStringLiteral("'%1' cannot name a register: use 1 to 100 characters without blanks at either end, "
                               "a leading '.', control characters or any of / \\ : * ? \" < > |.")
                    .arg(name));
}

void checkRegisterNameOn(Connection& connection, const QString& name) {
  checkRegisterName(name);
  const QString probe = sqlDialect(connection.dialect()).babelfishProbe();
  if (connection.query(probe).value(0, QStringLiteral("babelfish")).toInt() != 1) return;
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,58}$"));
  if (!plain.match(name).hasMatch())
    throw Error(QStringLiteral("'%1' cannot name a register on this server (Babelfish): use a letter or _, then "
                               "letters, digits and _ (ASCII), at most 59 characters.")
                    .arg(name));
}

QString registerScript(const QString& demoScript, const QString& database, RegisterContent content) {
  checkRegisterName(database);
  QString script = content == RegisterContent::Empty ? withoutSamples(demoScript) : demoScript;
  // Also checks the markers of the demo, so that a script whose empty form
  // would fail fails as the demo too.
  if (content == RegisterContent::Demo) withoutSamples(demoScript);
  if (database == kDemoDatabase) return script;
  static const QRegularExpression demo(QStringLiteral("\\bQuorixDemo\\b"));
  return script.replace(demo, quoteName(database));
}

bool databaseExists(Connection& connection, const QString& database) {
  try {
    connection.execute(QStringLiteral("USE ") + quoteName(database));
  } catch (const Error& e) {
    if (e.kind() == Error::Kind::DatabaseMissing) return false;
    throw Error(QStringLiteral("Cannot tell whether the database %1 exists: %2").arg(database, e.message()), e.kind());
  }
  connection.execute(QStringLiteral("USE master"));
  return true;
}

void createRegister(Connection& connection, const QString& script, const QString& database) {
  checkRegisterNameOn(connection, database);
  try {
    runScript(connection, script);
  } catch (const ScriptError& e) {
    if (e.batch() <= 1) throw;
    QString message = e.message();
    try {
      // A batch that failed may have left its transaction open, in which
      // no database can be dropped.
      if (const QString abandon = sqlDialect(connection.dialect()).abandonTransaction(); !abandon.isEmpty())
        connection.execute(abandon);
      connection.execute(QStringLiteral("USE master"));
      connection.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + quoteName(database));
    } catch (const Error& dropError) {
      message += QStringLiteral("\nThe database %1 that the script began could not be removed: %2")
                     .arg(database, dropError.message());
    }
    throw ScriptError(message, e.batch(), e.firstLine(), e.kind());
  }
}

}  // namespace db
