#include "register/upgrade.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "db/connection.h"
#include "db/error.h"
#include "db/registerscript.h"
#include "db/script.h"
#include "db/sqldialect.h"
#include "platform/system.h"
#include "register/recordschema.h"
#include "register/registersettings.h"

namespace registry {
namespace {

using Re = QRegularExpression;
constexpr auto kCi = Re::CaseInsensitiveOption;
constexpr auto kCiLines = Re::CaseInsensitiveOption | Re::MultilineOption;

// The tables and columns this version reads besides the record's own
// columns (recordFields): what registerNeedsUpgrade looks for.
struct Needed {
  const char* table;
  const char* column;  // nullptr: the table itself
};
constexpr Needed kNeeded[] = {
    {"licworkersContacts", "DigestDay"},
    {"LicTerms", nullptr},
    {"LicSettings", nullptr},
};

struct ScriptColumn {
  QString name;
  QString definition;  // as the script writes it: "noticeDays int NULL"
  QString defaultValue;
};

struct ScriptTable {
  QString name;     // as the catalog knows it: "licenses"
  QString written;  // as the script names it: "dbo.licenses" or "licenses"
  QString create;   // the script's CREATE TABLE statement
  QList<ScriptColumn> columns;
};

// What the upgrade takes from the creation script.
struct ScriptParts {
  QList<ScriptTable> tables;
  QList<std::pair<QString, QString>> indexes;  // table, statement
  QList<std::pair<QString, QString>> grants;   // table, statement
  QList<std::pair<QString, QString>> inserts;  // table, statement (reference rows)
  QList<db::Batch> triggerBatches;
};

QString withoutComment(const QString& line) {
  const qsizetype at = line.indexOf(QLatin1String("--"));
  return at < 0 ? line : line.left(at);
}

QList<ScriptColumn> parseColumns(const QString& body) {
  static const Re columnLine(QStringLiteral(R"(^(\[[^\]]+\]|\w+)\s+\S)"));
  static const Re defaultValue(QStringLiteral(R"(\bDEFAULT\s*(\(.*\)|[^\s,()]+))"), kCi);
  static const QStringList notColumns = {"CONSTRAINT", "PRIMARY", "FOREIGN", "UNIQUE", "CHECK", "INDEX"};
  QList<ScriptColumn> columns;
  for (const QString& raw : body.split(u'\n')) {
    QString line = withoutComment(raw).trimmed();
    if (line.endsWith(u',')) line.chop(1);
    line = line.trimmed();
    const QRegularExpressionMatch m = columnLine.match(line);
    if (!m.hasMatch()) continue;
    QString name = m.captured(1);
    if (notColumns.contains(name, Qt::CaseInsensitive)) continue;
    if (name.startsWith(u'[')) name = name.mid(1, name.size() - 2);
    ScriptColumn c{name, line, {}};
    if (const QRegularExpressionMatch d = defaultValue.match(line); d.hasMatch()) c.defaultValue = d.captured(1);
    columns.append(c);
  }
  return columns;
}

ScriptParts parseScript(const QString& scriptText) {
  // The register's own schema alone: the demo's sample rows and sign-ins
  // are no part of it.
  const QString script = db::registerScript(scriptText, QString(db::kDemoDatabase), db::RegisterContent::Empty);
  static const Re createTable(QStringLiteral(R"(^[ \t]*CREATE\s+TABLE\s+((?:dbo\.)?(\w+))\s*\()"), kCiLines);
  static const Re tableEnd(QStringLiteral(R"(^[ \t]*\)\s*;)"), Re::MultilineOption);
  static const Re index(
      QStringLiteral(R"(^[ \t]*(CREATE\s+(?:UNIQUE\s+)?INDEX\s+\S+\s+ON\s+(?:dbo\.)?(\w+)\s*\([^;]*);)"), kCiLines);
  static const Re grant(QStringLiteral(R"(^[ \t]*(GRANT\s+[^;\n]*?\s+ON\s+(?:dbo\.)?(\w+)\s+TO\s+[^;\n]+);)"),
                        kCiLines);
  static const Re insert(QStringLiteral(R"(^[ \t]*(INSERT\s+INTO\s+(?:dbo\.)?(\w+)\s*\([^;]*);)"), kCiLines);
  static const Re trigger(QStringLiteral(R"(\b(CREATE|DROP)\s+TRIGGER\b)"), kCi);
  ScriptParts parts;
  for (const db::Batch& batch : db::splitBatches(script)) {
    const QString& text = batch.text;
    for (auto it = createTable.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QRegularExpressionMatch end = tableEnd.match(text, m.capturedEnd());
      if (!end.hasMatch())
        throw db::Error(QStringLiteral("the creation script's table %1 has no end").arg(m.captured(1)));
      ScriptTable t;
      t.written = m.captured(1);
      t.name = m.captured(2);
      t.create = text.mid(m.capturedStart(), end.capturedStart() - m.capturedStart()) + u')';
      t.columns = parseColumns(text.mid(m.capturedEnd(), end.capturedStart() - m.capturedEnd()));
      parts.tables.append(t);
    }
    for (auto it = index.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      parts.indexes.append({m.captured(2), m.captured(1)});
    }
    for (auto it = grant.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      parts.grants.append({m.captured(2), m.captured(1)});
    }
    for (auto it = insert.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      parts.inserts.append({m.captured(2), m.captured(1)});
    }
    if (trigger.match(text).hasMatch()) parts.triggerBatches.append(batch);
  }
  if (parts.tables.isEmpty()) throw db::Error(QStringLiteral("the creation script makes no table"));
  return parts;
}

bool tableExists(db::Connection& connection, const QString& name) {
  return connection.query(db::sqlDialect(connection.dialect()).tableExists(name)).rows.value(0).value(0).toInt() == 1;
}

// The columns of a table, as its rows come (none read).
QSet<QString> columnsOf(db::Connection& connection, const QString& written) {
  QSet<QString> names;
  for (const QString& c : connection.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(written)).columns)
    names.insert(c.toLower());
  return names;
}

struct Plan {
  QList<const ScriptTable*> newTables;
  QList<std::pair<const ScriptTable*, const ScriptColumn*>> newColumns;
};

Plan planFor(db::Connection& connection, const ScriptParts& parts) {
  Plan plan;
  for (const ScriptTable& t : parts.tables) {
    if (!tableExists(connection, t.name)) {
      plan.newTables.append(&t);
      continue;
    }
    const QSet<QString> there = columnsOf(connection, t.written);
    for (const ScriptColumn& c : t.columns)
      if (!there.contains(c.name.toLower())) plan.newColumns.append({&t, &c});
  }
  return plan;
}

UpgradeReport reportOf(const Plan& plan) {
  UpgradeReport r;
  for (const ScriptTable* t : plan.newTables) r.tables.append(t->name);
  for (const auto& [t, c] : plan.newColumns) r.columns.append(t->name + u'.' + c->name);
  r.triggers = r.changed();
  return r;
}

// Each batch that drops or makes a trigger, in the script's order; a
// trigger that the script makes without dropping it first (the embedded
// engine's script, which makes a new database) is dropped before its batch.
void remakeTriggers(db::Connection& connection, const QList<db::Batch>& batches) {
  static const Re created(QStringLiteral(R"(\bCREATE\s+TRIGGER\s+([^\s(]+))"), kCi);
  static const Re dropped(QStringLiteral(R"(\bDROP\s+TRIGGER\s+(?:IF\s+EXISTS\s+)?([^\s;]+))"), kCi);
  QSet<QString> droppedNames;
  for (const db::Batch& batch : batches) {
    for (auto it = dropped.globalMatch(batch.text); it.hasNext();) droppedNames.insert(it.next().captured(1).toLower());
    for (auto it = created.globalMatch(batch.text); it.hasNext();) {
      const QString name = it.next().captured(1);
      if (!droppedNames.contains(name.toLower())) connection.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
    }
    connection.execute(batch.text);
  }
}

}  // namespace

QString UpgradeReport::summary() const {
  if (!changed()) return QStringLiteral("already up to date");
  QStringList parts;
  if (!columns.isEmpty())
    parts.append(QStringLiteral("%1 column%2").arg(columns.size()).arg(columns.size() == 1 ? "" : "s"));
  if (!tables.isEmpty())
    parts.append(QStringLiteral("%1 table%2").arg(tables.size()).arg(tables.size() == 1 ? "" : "s"));
  if (triggers) parts.append(QStringLiteral("triggers"));
  return QStringLiteral("upgraded: ") + parts.join(QStringLiteral(", "));
}

bool registerNeedsUpgrade(db::Connection& connection) {
  // A database without the register's table is no register of any version:
  // nothing to bring up to date (whoever opens it says what it lacks).
  if (!tableExists(connection, QStringLiteral("licenses"))) return false;
  QSet<QString> recordColumns;
  for (const RecordField& f : recordFields())
    if (f.column) recordColumns.insert(QString::fromLatin1(f.column).toLower());
  const QSet<QString> licenses = columnsOf(connection, db::sqlDialect(connection.dialect()).table("licenses"));
  if (!licenses.contains(recordColumns)) return true;
  for (const Needed& n : kNeeded) {
    const QString table = QString::fromLatin1(n.table);
    if (!tableExists(connection, table)) return true;
    if (n.column && !columnsOf(connection, db::sqlDialect(connection.dialect()).table(table))
                         .contains(QString::fromLatin1(n.column).toLower()))
      return true;
  }
  return false;
}

bool mayUpgradeRegister(db::Connection& connection) {
  const db::Result r = connection.query(
      QStringLiteral("SELECT CASE WHEN IS_SRVROLEMEMBER('sysadmin') = 1 OR IS_ROLEMEMBER('db_owner') = 1 THEN 1 "
                     "ELSE 0 END AS may"));
  return r.rows.value(0).value(0).toInt() == 1;
}

UpgradeReport plannedUpgrade(db::Connection& connection, const QString& scriptText) {
  const ScriptParts parts = parseScript(scriptText);
  return reportOf(planFor(connection, parts));
}

UpgradeReport upgradeRegister(db::Connection& connection, const QString& scriptText) {
  const ScriptParts parts = parseScript(scriptText);
  db::Transaction transaction(connection);
  const Plan plan = planFor(connection, parts);
  UpgradeReport report = reportOf(plan);
  if (!report.changed()) return report;

  // The tables first, with their indexes, grants and reference rows (the
  // register's settings with their defaults).
  for (const ScriptTable* t : plan.newTables) {
    connection.execute(t->create);
    for (const auto& list : {parts.indexes, parts.grants, parts.inserts})
      for (const auto& [table, statement] : list)
        if (table.compare(t->name, Qt::CaseInsensitive) == 0) connection.execute(statement);
  }
  // Then the columns. The triggers are still the earlier version's, which
  // know none of the new columns: filling them logs no change.
  bool currencyAdded = false;
  const ScriptTable* licenses = nullptr;
  for (const auto& [t, c] : plan.newColumns) {
    connection.execute(QStringLiteral("ALTER TABLE %1 ADD %2").arg(t->written, c->definition));
    if (!c->defaultValue.isEmpty())
      connection.execute(
          QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(t->written, c->name, c->defaultValue));
    if (t->name.compare(u"licenses", Qt::CaseInsensitive) == 0 &&
        c->name.compare(u"currency", Qt::CaseInsensitive) == 0) {
      currencyAdded = true;
      licenses = t;
    }
  }
  if (currencyAdded) {
    const RegisterSettings settings = readRegisterSettings(connection);
    report.currencyFilled = connection.execute(
        QStringLiteral("UPDATE %1 SET currency = :currency WHERE cost IS NOT NULL AND currency IS NULL")
            .arg(licenses->written),
        {{QStringLiteral("currency"), settings.defaultCurrency}});
  }
  remakeTriggers(connection, parts.triggerBatches);
  transaction.commit();
  return report;
}

QString readCreationScript(const db::Connection& connection) {
  const QString path = QDir(platform::programDir()).filePath(db::sqlDialect(connection.dialect()).demoScript());
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw db::Error(
        QStringLiteral("cannot read the creation script %1: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
  return db::decodeScript(f.readAll());
}

}  // namespace registry
