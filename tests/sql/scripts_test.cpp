// The two editions of the demo database script make the same database: the
// SQL Server one (sql/CreateQuorixDemo.sql) and the embedded engine's
// (sql/embedded/CreateQuorixDemo.sql). The scripts are read, not run: the
// same tables with the same columns, the same sample rows and the same later
// changes, whatever the dialect spells differently.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <ostream>
#include <string>

#include "db/registerscript.h"
#include "db/script.h"
#include "db/sqltext.h"
#include "testsupport.h"

// Values in failures as readable text.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using db::sql::Lexer;
using db::sql::Token;
using Tokens = QList<Token>;

struct Table {
  QString name;
  QStringList columns;
};

struct Insert {
  QString table;
  QStringList columns;
  QList<QStringList> rows;  // values, normalised
};

struct Update {
  QString table;
  QStringList assignments;  // column=value, the value normalised
  QStringList names;        // string literals of the WHERE clause
};

struct Script {
  QList<Table> tables;
  QList<Insert> inserts;
  QList<Update> updates;
};

// Text in messages, as UTF-8.
std::string s(const QString& text) { return text.toStdString(); }

Tokens tokenize(const QString& text) {
  Tokens tokens;
  Lexer lex(text);
  for (Token t = lex.next(); t.kind != Token::End; t = lex.next()) tokens.append(t);
  return tokens;
}

const Token& at(const Tokens& t, qsizetype i) {
  static const Token end;
  return i < t.size() ? t[i] : end;
}

// A name, bare, [bracketed] or qualified (dbo.x): its last part. Empty when
// t[i] is no name.
QString readName(const Tokens& t, qsizetype& i) {
  QString name;
  while (at(t, i).isName()) {
    name = t[i++].text;
    if (!at(t, i).isSymbol('.')) break;
    ++i;
  }
  return name;
}

// The index of the ')' that closes the '(' at open.
qsizetype closing(const Tokens& t, qsizetype open) {
  int depth = 0;
  for (qsizetype i = open; i < t.size(); ++i) {
    if (t[i].isSymbol('(')) ++depth;
    if (t[i].isSymbol(')') && --depth == 0) return i;
  }
  return t.size();
}

// The comma-separated elements between the '(' at open and its ')'.
QList<Tokens> elements(const Tokens& t, qsizetype open, qsizetype close) {
  QList<Tokens> out{Tokens()};
  int depth = 0;
  for (qsizetype i = open + 1; i < close; ++i) {
    if (t[i].isSymbol('(')) ++depth;
    if (t[i].isSymbol(')')) --depth;
    if (depth == 0 && t[i].isSymbol(','))
      out.append(Tokens());
    else
      out.last().append(t[i]);
  }
  return out;
}

// A value in a form both dialects share: 'text' for 'text' and N'text',
// now for GETDATE(), today+N / today-N for date(GETDATE(), '+N days') and
// DATEADD(DAY, N, @today) or DATEADD(DAY, N, CAST(GETDATE() AS date));
// anything else its tokens, words in capitals, separated by blanks.
QString normalise(const Tokens& value) {
  if (value.size() == 2 && value[0].isSymbol('-') && value[1].kind == Token::Number) return u'-' + value[1].text;
  QStringList parts;
  for (const Token& t : value) {
    if (t.kind == Token::String)
      parts << u'\'' + t.text + u'\'';
    else if (t.kind == Token::Word)
      parts << t.text.toUpper();
    else
      parts << t.text;
  }
  const QString text = parts.join(u' ');
  if (text == u"GETDATE ( )") return QStringLiteral("now");
  static const QRegularExpression days[] = {
      QRegularExpression(QStringLiteral(R"(^DATE \( GETDATE \( \) , '([+-]?)(\d+) days?' \)$)")),
      QRegularExpression(QStringLiteral(R"(^DATEADD \( DAY , (-?) ?(\d+) , @TODAY \)$)")),
      QRegularExpression(QStringLiteral(R"(^DATEADD \( DAY , (-?) ?(\d+) , CAST \( GETDATE \( \) AS DATE \) \)$)")),
  };
  for (const QRegularExpression& re : days) {
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch()) {
      const int n = m.captured(2).toInt();
      const bool before = m.captured(1) == u"-" && n != 0;
      return (before ? QStringLiteral("today-") : QStringLiteral("today+")) + QString::number(n);
    }
  }
  return text;
}

// CREATE TABLE at t[i]: the name and the column names, table-level
// constraints and indexes left out.
Table readTable(const Tokens& t, qsizetype& i) {
  i += 2;
  Table table{readName(t, i), {}};
  if (!at(t, i).isSymbol('(')) return table;
  const qsizetype close = closing(t, i);
  for (const Tokens& e : elements(t, i, close)) {
    const Token first = at(e, 0);
    bool constraint = false;
    for (const char* w : {"CONSTRAINT", "PRIMARY", "FOREIGN", "UNIQUE", "CHECK", "INDEX"})
      constraint = constraint || first.isWord(w);
    if (!constraint) table.columns << first.text;
  }
  i = close + 1;
  return table;
}

// INSERT [INTO] name (columns) VALUES (...), (...) at t[i]; false for
// another kind of INSERT (INSERT ... SELECT).
bool readInsert(const Tokens& t, qsizetype& i, Insert& insert) {
  ++i;
  if (at(t, i).isWord("INTO")) ++i;
  insert.table = readName(t, i);
  if (insert.table.isEmpty() || !at(t, i).isSymbol('(')) return false;
  const qsizetype close = closing(t, i);
  for (const Tokens& e : elements(t, i, close)) insert.columns << at(e, 0).text;
  i = close + 1;
  if (!at(t, i).isWord("VALUES")) return false;
  do {
    ++i;
    const qsizetype end = closing(t, i);
    QStringList row;
    for (const Tokens& e : elements(t, i, end)) row << normalise(e);
    insert.rows << row;
    i = end + 1;
  } while (at(t, i).isSymbol(','));
  return true;
}

// UPDATE name SET ... [WHERE ...] at t[i], up to its ';'; false for the
// UPDATE() of a trigger.
bool readUpdate(const Tokens& t, qsizetype& i, Update& update) {
  ++i;
  update.table = readName(t, i);
  if (update.table.isEmpty() || !at(t, i).isWord("SET")) return false;
  const qsizetype set = i;
  int depth = 0;
  qsizetype where = -1;
  for (; i < t.size() && !(depth == 0 && t[i].isSymbol(';')); ++i) {
    if (t[i].isSymbol('(')) ++depth;
    if (t[i].isSymbol(')')) --depth;
    if (depth == 0 && t[i].isWord("WHERE") && where < 0) where = i;
    if (where >= 0 && t[i].kind == Token::String) update.names << t[i].text;
  }
  // The assignments, as the elements of a list between SET and WHERE.
  const qsizetype setEnd = where >= 0 ? where : i;
  for (const Tokens& e : elements(t, set, setEnd)) {
    qsizetype k = 0;
    const QString column = readName(e, k);
    update.assignments << column + u'=' + normalise(e.mid(k + 1));
  }
  return true;
}

// CREATE [OR ALTER] TRIGGER, with t[i] the word TRIGGER.
bool createsTrigger(const Tokens& t, qsizetype i) {
  return t[i].isWord("TRIGGER") && i > 0 && (t[i - 1].isWord("CREATE") || t[i - 1].isWord("ALTER"));
}

bool isTriggerBatch(const Tokens& t) {
  for (qsizetype i = 0; i < t.size(); ++i)
    if (createsTrigger(t, i)) return true;
  return false;
}

// The tables, and the rows and changes that the script's own statements
// write. Trigger bodies are left out: they are code, not data.
Script parse(const QString& text) {
  Script script;
  for (const db::Batch& batch : db::splitBatches(text)) {
    const Tokens t = tokenize(batch.text);
    if (isTriggerBatch(t)) continue;
    for (qsizetype i = 0; i < t.size();) {
      Insert insert;
      Update update;
      if (t[i].isWord("CREATE") && at(t, i + 1).isWord("TABLE")) {
        script.tables << readTable(t, i);
      } else if (t[i].isWord("INSERT")) {
        if (readInsert(t, i, insert)) script.inserts << insert;
      } else if (t[i].isWord("UPDATE")) {
        if (readUpdate(t, i, update)) script.updates << update;
      } else {
        ++i;
      }
    }
  }
  return script;
}

// A parsed script as compact text, for the parser's own cases.
QString dump(const Script& script) {
  QStringList lines;
  for (const Table& t : script.tables) lines << t.name + u'(' + t.columns.join(u',') + u')';
  for (const Insert& ins : script.inserts) {
    QString line = QStringLiteral("insert ") + ins.table + u'(' + ins.columns.join(u',') + u')';
    for (const QStringList& row : ins.rows) line += QStringLiteral(" [") + row.join(u',') + u']';
    lines << line;
  }
  for (const Update& u : script.updates)
    lines << QStringLiteral("update %1 set %2 where %3").arg(u.table, u.assignments.join(u','), u.names.join(u','));
  return lines.join(u'\n');
}

QString readScript(const char* relativePath) {
  const QString path = testsupport::sourceDir() + u'/' + QLatin1String(relativePath);
  return db::decodeScript(testsupport::readFile(path));
}

class DemoScripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new Script(parse(readScript("sql/CreateQuorixDemo.sql")));
    embedded = new Script(parse(readScript("sql/embedded/CreateQuorixDemo.sql")));
  }
  static void TearDownTestSuite() {
    delete server;
    delete embedded;
  }
  static Script* server;
  static Script* embedded;
};
Script* DemoScripts::server = nullptr;
Script* DemoScripts::embedded = nullptr;

TEST(DemoScriptParser, ReadsWhatEachDialectSays) {
  struct Case {
    const char* name;
    const char* script;
    const char* parsed;
  } const cases[] = {
      {"server table: identity, computed column, named constraints",
       "CREATE TABLE dbo.t (id int IDENTITY(1,1) NOT NULL, [type] nvarchar(20) NULL CONSTRAINT DF_t "
       "DEFAULT (N'a,b'), d AS DATEDIFF(DAY, GETDATE(), x), CONSTRAINT PK_t PRIMARY KEY (id), "
       "CONSTRAINT FK_t FOREIGN KEY (d) REFERENCES dbo.u (ID));",
       "t(id,type,d)"},
      {"embedded table: inline references, unique and check",
       "CREATE TABLE [t] (id INTEGER PRIMARY KEY, n NVARCHAR(5) COLLATE CI_AS NULL REFERENCES u (ID), "
       "UNIQUE (n), CHECK (id > 0), INDEX ix (n));",
       "t(id,n)"},
      {"values of both dialects come out alike",
       "INSERT INTO dbo.t (a, b, c, d) VALUES (N'x', -5, NULL, GETDATE()),\n"
       "-- a comment between rows\n"
       "  ('y', 2.50, date(GETDATE(), '-5 days'), DATEADD(DAY, -5, @today)),\n"
       "  ('z', 0, date(GETDATE(), '+0 days'), DATEADD(DAY, 0, @today));",
       "insert t(a,b,c,d) ['x',-5,NULL,now] ['y',2.50,today-5,today-5] ['z',0,today+0,today+0]"},
      {"INSERT without INTO; INSERT ... SELECT is no sample row",
       "INSERT t (a) VALUES (1); INSERT INTO t (a) SELECT 1 WHERE 1 = 0;", "insert t(a) [1]"},
      {"later changes, with the record names of their WHERE clauses",
       "UPDATE dbo.licenses SET a = 1, d = DATEADD(DAY, 390, CAST(GETDATE() AS date)) WHERE name = N'p';\n"
       "UPDATE licenses SET d = date(GETDATE(), '+390 days'), e = f(1, 2) WHERE name IN ('q', N'r');",
       "update licenses set a=1,d=today+390 where p\n"
       "update licenses set d=today+390,e=F ( 1 , 2 ) where q,r"},
      {"trigger batches are code, not data",
       "CREATE OR ALTER TRIGGER tr ON t AFTER INSERT AS BEGIN IF NOT (UPDATE(a)) RETURN; "
       "INSERT INTO log (a) VALUES (1); UPDATE t SET a = 2 WHERE b = 'x'; END;\nGO\n"
       "INSERT INTO t (a) VALUES (3);",
       "insert t(a) [3]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dump(parse(QString::fromUtf8(c.script))), QString::fromUtf8(c.parsed));
  }
}

// The embedded engine alone stores the days left of a record (its triggers
// keep them); a T-SQL server cannot keep a column that follows GETDATE(), so
// its statements compute them. Every other column is in both.
TEST_F(DemoScripts, SameTablesWithTheSameColumns) {
  QStringList serverTables, embeddedTables;
  for (const Table& t : server->tables) serverTables << t.name;
  for (const Table& t : embedded->tables) embeddedTables << t.name;
  ASSERT_EQ(serverTables.join(u", "), embeddedTables.join(u", ")) << "tables (server, embedded)";
  ASSERT_EQ(serverTables.size(), 9);
  // quorix-notify's record of the notices it sent.
  EXPECT_TRUE(serverTables.contains(QStringLiteral("LicNotices"))) << s(serverTables.join(u", "));
  for (qsizetype i = 0; i < server->tables.size(); ++i) {
    QStringList embeddedColumns = embedded->tables[i].columns;
    if (serverTables[i] == u"licenses") {
      EXPECT_FALSE(server->tables[i].columns.contains(u"daysleft", Qt::CaseInsensitive));
      EXPECT_EQ(embeddedColumns.removeAll(u"daysleft"), 1) << "the embedded licenses store daysleft once";
    }
    EXPECT_EQ(server->tables[i].columns.join(u", "), embeddedColumns.join(u", "))
        << "columns of " << s(serverTables[i]) << " (server, embedded)";
  }
}

TEST_F(DemoScripts, SameSampleRows) {
  ASSERT_EQ(server->inserts.size(), embedded->inserts.size()) << "INSERT ... VALUES statements";
  ASSERT_GE(server->inserts.size(), 5);
  for (qsizetype i = 0; i < server->inserts.size(); ++i) {
    const Insert& a = server->inserts[i];
    const Insert& b = embedded->inserts[i];
    SCOPED_TRACE("INSERT number " + std::to_string(i + 1) + " into " + s(a.table));
    ASSERT_EQ(a.table, b.table);
    ASSERT_EQ(a.columns.join(u", "), b.columns.join(u", "));
    ASSERT_EQ(a.rows.size(), b.rows.size()) << "rows";
    for (qsizetype r = 0; r < a.rows.size(); ++r) {
      ASSERT_EQ(a.rows[r].size(), a.columns.size()) << "values of server row " << r + 1;
      ASSERT_EQ(b.rows[r].size(), b.columns.size()) << "values of embedded row " << r + 1;
      for (qsizetype c = 0; c < a.columns.size(); ++c)
        EXPECT_EQ(a.rows[r][c], b.rows[r][c])
            << s(a.table) << " row " << r + 1 << ", column " << s(a.columns[c]) << " (server, embedded)";
    }
  }
  // The register itself: fifty records, every date counted from today.
  const Insert& licenses = server->inserts.last();
  ASSERT_EQ(licenses.table, u"licenses");
  EXPECT_EQ(licenses.rows.size(), 50);
  const qsizetype expire = licenses.columns.indexOf(u"DTexpire");
  ASSERT_GE(expire, 0);
  for (const QStringList& row : licenses.rows) EXPECT_TRUE(row[expire].startsWith(u"today")) << s(row[expire]);
}

TEST_F(DemoScripts, SameLaterChangesOfTheSameRecords) {
  ASSERT_EQ(server->updates.size(), embedded->updates.size()) << "UPDATE statements";
  ASSERT_FALSE(server->updates.isEmpty());
  ASSERT_FALSE(server->inserts.isEmpty());
  QStringList names;  // of the sample records
  const Insert& licenses = server->inserts.last();
  const qsizetype name = licenses.columns.indexOf(u"name");
  ASSERT_GE(name, 0);
  for (const QStringList& row : licenses.rows) names << row[name].mid(1).chopped(1);
  for (qsizetype i = 0; i < server->updates.size(); ++i) {
    const Update& a = server->updates[i];
    const Update& b = embedded->updates[i];
    SCOPED_TRACE("UPDATE number " + std::to_string(i + 1));
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.assignments.join(u", "), b.assignments.join(u", "));
    EXPECT_EQ(a.names.join(u", "), b.names.join(u", "));
    // An UPDATE of a record that is not there would change nothing, in
    // both editions alike.
    EXPECT_FALSE(a.names.isEmpty());
    for (const QString& n : a.names) EXPECT_TRUE(names.contains(n)) << "no sample record " << s(n);
  }
}

// The server runs the script batch by batch from master: the first batch
// makes the database, a later one moves into it; a trigger must be alone at
// the head of its batch; text that is not plain ASCII is Unicode (N'...').
// So too the script of an empty register made from it.
class ServerDemoScript : public testing::TestWithParam<db::RegisterContent> {};

TEST_P(ServerDemoScript, BatchesAsTheServerNeedsThem) {
  const QList<db::Batch> batches = db::splitBatches(
      db::registerScript(readScript("sql/CreateQuorixDemo.sql"), QStringLiteral("QuorixDemo"), GetParam()));
  ASSERT_GE(batches.size(), 3);
  static const QRegularExpression nonAscii(QStringLiteral("[^\\x00-\\x7f]"));
  bool used = false;
  for (qsizetype b = 0; b < batches.size(); ++b) {
    const Tokens t = tokenize(batches[b].text);
    SCOPED_TRACE("batch at line " + std::to_string(batches[b].firstLine));
    ASSERT_FALSE(t.isEmpty()) << "a batch of comments only";
    if (b == 0) {
      EXPECT_TRUE(t[0].isWord("CREATE") && at(t, 1).isWord("DATABASE") && at(t, 2).text == u"QuorixDemo");
    }
    used = used || (b > 0 && t[0].isWord("USE") && at(t, 1).text == u"QuorixDemo");
    int triggers = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
      if (createsTrigger(t, i)) {
        ++triggers;
        EXPECT_TRUE(i == 1 || (i == 3 && t[1].isWord("OR"))) << "a trigger not first in its batch";
      }
      if (t[i].kind == Token::String && t[i].text.contains(nonAscii)) {
        EXPECT_TRUE(batches[b].text[t[i].start] != u'\'') << "not Unicode: '" << s(t[i].text) << "'";
      }
    }
    EXPECT_LE(triggers, 1) << "triggers share a batch";
    // Batches run as they are, with no parameters to bind: nothing in them
    // may read as a :name parameter.
    QStringList parameters;
    db::sql::positionalMarkers(batches[b].text, parameters);
    EXPECT_TRUE(parameters.isEmpty()) << s(parameters.join(u' '));
  }
  EXPECT_TRUE(used) << "no batch starts with USE QuorixDemo";
}

INSTANTIATE_TEST_SUITE_P(Contents, ServerDemoScript,
                         testing::Values(db::RegisterContent::Demo, db::RegisterContent::Empty), [](const auto& p) {
                           return std::string(p.param == db::RegisterContent::Empty ? "empty" : "demo");
                         });

// An empty register is each edition without its sample sections: the same
// tables, the roles and the running account, nothing of the demo's own.
TEST(RegisterScript, AnEmptyRegisterKeepsTheSchemaAndDropsTheSamples) {
  for (const char* edition : {"sql/CreateQuorixDemo.sql", "sql/embedded/CreateQuorixDemo.sql"}) {
    SCOPED_TRACE(edition);
    const QString demo = readScript(edition);
    const QString empty = db::registerScript(demo, QStringLiteral("Our Register"), db::RegisterContent::Empty);
    EXPECT_EQ(empty.count(u'\n'), demo.count(u'\n')) << "line numbers kept";
    EXPECT_FALSE(empty.contains(QLatin1String("demo_"))) << "a demo sign-in is left";
    EXPECT_FALSE(empty.contains(QLatin1String("Quorix-demo-1")));
    for (const char* table : {"licDeparts", "licCategories", "licenses"})
      EXPECT_FALSE(empty.contains(QStringLiteral("INSERT INTO dbo.%1 ").arg(QLatin1String(table))) ||
                   empty.contains(QStringLiteral("INSERT INTO %1 ").arg(QLatin1String(table))))
          << table;
    for (const char* kept :
         {"CREATE DATABASE \"Our Register\"", "USE \"Our Register\";", "CREATE TABLE", "CREATE TRIGGER",
          "licUserRoles (ID, RoleName)", "SUSER_NAME(), SUSER_NAME(), 1", "CREATE ROLE QuorixAdmins"})
      EXPECT_TRUE(empty.contains(QLatin1String(kept))) << kept;
    EXPECT_FALSE(empty.contains(QRegularExpression(QStringLiteral("\\bQuorixDemo\\b"))));
    EXPECT_EQ(db::registerScript(demo, QStringLiteral("QuorixDemo"), db::RegisterContent::Demo), demo);
  }
}

TEST(RegisterScript, NamesAndMarkersThatCannotMakeARegister) {
  const QString good = QStringLiteral("CREATE DATABASE QuorixDemo;\nGO\n-- sample: begin\nx\n-- sample: end\n");
  EXPECT_EQ(db::registerScript(good, QStringLiteral("a]b"), db::RegisterContent::Empty),
            QStringLiteral("CREATE DATABASE \"a]b\";\nGO\n\n\n\n"));
  EXPECT_EQ(db::registerScript(QStringLiteral("USE QuorixDemo2;"), QStringLiteral("Q'R"), db::RegisterContent::Demo),
            QStringLiteral("USE QuorixDemo2;"))
      << "only the whole name";
  struct Case {
    const char* script;
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"-- sample: begin\n-- sample: begin\n", "R", "line 2 inside the one of line 1"},
      {"x\n  -- sample: end  \n", "R", "line 2 that it never opened"},
      {"-- sample: begin\nx\n", "R", "line 1 is never closed"},
      {"", "", "cannot name a register"},
      {"", "a/b", "cannot name a register"},
      {"", "trailing ", "cannot name a register"},
      {"", "line\nbreak", "cannot name a register"},
      {"", "..a", "cannot name a register"},
      {"", "ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ", "cannot name a register"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + std::string(" / ") + c.name);
    for (const auto content : {db::RegisterContent::Demo, db::RegisterContent::Empty}) {
      try {
        db::registerScript(QString::fromUtf8(c.script), QString::fromUtf8(c.name), content);
        ADD_FAILURE() << "accepted";
      } catch (const db::Error& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr(c.error));
      }
    }
  }
}

}  // namespace
