// The ODBC reader against a T-SQL server through FreeTDS: the column types
// of T-SQL read back as the client expects them, values bound as parameters
// and read back unchanged, long and Cyrillic text whole.

#include <QCoreApplication>
#include <QDateTime>
#include <functional>
#include <memory>

#include "db/backend.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/rowstore.h"
#include "testsupport.h"
#include "tsqlserver.h"

namespace {

using tsqltest::TsqlTest;

QString q(const char* s) { return QString::fromUtf8(s); }

class TsqlOdbc : public TsqlTest {
 protected:
  void SetUp() override {
    TsqlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    open(c);
  }
  void TearDown() override {
    c.close();  // the database is dropped after
    TsqlTest::TearDown();
  }

  db::Connection c;
};

// A sql_variant may hold any type, another in every row; it is read as the
// text of what it holds (SERVERPROPERTY answers one).
TEST_F(TsqlOdbc, VariantColumnsReadAsTheTextOfTheirValue) {
  struct Case {
    const char* expression;
    const char* text;  // nullptr: NULL
  } const cases[] = {
      {"CAST(1 AS sql_variant)", "1"},
      {"CAST(12.5 AS sql_variant)", "12.5"},
      {"CAST(N'Ёлка «ель»' AS sql_variant)", "Ёлка «ель»"},
      {"CAST(CAST('2024-02-29' AS date) AS sql_variant)", "2024-02-29"},
      {"CAST(CAST('2024-02-29 13:04:05' AS datetime) AS sql_variant)", "2024-02-29 13:04:05.000"},
      {"CAST(0x0102FF AS sql_variant)", "0102FF"},
      {"CAST(NULL AS sql_variant)", nullptr},
  };
  QStringList columns;
  for (const Case& k : cases) columns.append(q(k.expression) + QStringLiteral(" AS v%1").arg(columns.size()));
  const db::Result r = c.query(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")));
  ASSERT_EQ(r.rows.size(), 1);
  for (int i = 0; i < int(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].expression);
    EXPECT_EQ(r.types[i], QMetaType(QMetaType::QString));
    if (cases[i].text)
      EXPECT_EQ(r.rows[0][i].toString().toUpper(), q(cases[i].text).toUpper());  // hex digits in either case
    else
      EXPECT_TRUE(r.rows[0][i].isNull());
  }

  // Values of other types in one column, and what the server says of itself.
  const db::Result mixed = c.query(
      "SELECT v FROM (VALUES (1, CAST(7 AS sql_variant)), (2, CAST(N'семь' AS sql_variant)),"
      " (3, SERVERPROPERTY('ProductVersion'))) AS t(k, v) ORDER BY k");
  ASSERT_EQ(mixed.rows.size(), 3);
  EXPECT_EQ(mixed.rows[0][0].toString(), q("7"));
  EXPECT_EQ(mixed.rows[1][0].toString(), q("семь"));
  EXPECT_FALSE(mixed.rows[2][0].toString().isEmpty());
}

TEST_F(TsqlOdbc, ValuesRoundTripThroughParametersAndResults) {
  c.execute(
      "CREATE TABLE dbo.roundtrip (id int IDENTITY PRIMARY KEY, i int, b bigint, f bit, d decimal(18,2), dt date,"
      " ts datetime, n nvarchar(100), v varchar(100), m nvarchar(max), vb varbinary(max))");
  // Longer than 8,000 characters and than one read of the reader's buffer,
  // with letters of two and of four bytes in UTF-8 and UTF-16 both.
  QString longText;
  for (int i = 0; longText.size() < 20000; ++i) longText += QStringLiteral("%1 Длинный текст ✓ 🌲 ").arg(i);
  QByteArray bytes;
  for (int i = 0; i < 20000; ++i) bytes.append(char(i * 7 % 256));
  const QString cyrillic = q("Лицензия «Ёлка» — ключ №1; 'кавычки'");
  const QDateTime at(QDate(2026, 12, 14), QTime(9, 30, 15, 250));

  const db::Params values = {{"i", -2147483647 - 1}, {"b", 5000000000LL},        {"f", true},
                             {"d", 1234567.89},      {"dt", QDate(2028, 2, 29)}, {"ts", at},
                             {"n", cyrillic},        {"v", q("Ёж и ёлка")},      {"m", longText},
                             {"vb", bytes}};
  const QString insert = QStringLiteral(
      "INSERT INTO dbo.roundtrip (i, b, f, d, dt, ts, n, v, m, vb) VALUES (:i, :b, :f, :d, :dt, :ts, :n, :v, :m, :vb)");
  const qlonglong id = c.insert(insert, values).toLongLong();
  EXPECT_EQ(id, 1);
  db::Params nulls;
  for (auto it = values.begin(); it != values.end(); ++it) nulls.insert(it.key(), QVariant(it.value().metaType()));
  EXPECT_EQ(c.insert(insert, nulls).toLongLong(), 2);

  const db::Result r = c.query("SELECT i, b, f, d, dt, ts, n, v, m, vb FROM dbo.roundtrip ORDER BY id");
  ASSERT_EQ(r.rows.size(), 2);
  for (auto it = values.begin(); it != values.end(); ++it) {
    const QString& name = it.key();
    const QVariant& value = it.value();
    SCOPED_TRACE(name.toStdString());
    const QVariant got = r.value(0, name);
    if (value.metaType().id() == QMetaType::Double)
      EXPECT_DOUBLE_EQ(got.toDouble(), value.toDouble());
    else if (value.metaType().id() == QMetaType::QString)
      EXPECT_EQ(got.toString(), value.toString()) << got.toString().size() << " of " << value.toString().size();
    else
      EXPECT_EQ(got.toString(), value.toString());
    EXPECT_EQ(db::valueKind(got.metaType()), db::valueKind(value.metaType()));
    EXPECT_TRUE(r.value(1, name).isNull());
    EXPECT_EQ(db::valueKind(r.value(1, name).metaType()), db::valueKind(value.metaType()));  // typed by the column
  }

  // Text and dates as conditions, the same parameter twice.
  const db::Result found = c.query(
      "SELECT id FROM dbo.roundtrip WHERE n = :n AND v = :v AND m = :m AND dt = :dt AND (b = :b OR :b IS NULL)",
      {{"n", cyrillic}, {"v", q("Ёж и ёлка")}, {"m", longText}, {"dt", QDate(2028, 2, 29)}, {"b", 5000000000LL}});
  ASSERT_EQ(found.rows.size(), 1);
  EXPECT_EQ(found.rows[0][0].toLongLong(), 1);
}

// A query read a slice at a time holds the connection's one result: any
// other statement first reads the rest into the query's rows, a query left
// half read lets the connection go on, and an error after the rows comes
// after them.
TEST_F(TsqlOdbc, ACursorGivesWayToEveryOtherStatement) {
  c.execute("CREATE TABLE dbo.numbers (n int PRIMARY KEY, t nvarchar(20))");
  c.execute(
      "WITH d AS (SELECT 0 AS n UNION ALL SELECT n + 1 FROM d WHERE n < 1999)"
      " INSERT INTO dbo.numbers (n, t) SELECT n, N'№ ' + CAST(n AS nvarchar(10)) FROM d OPTION (MAXRECURSION 0)");
  const QString query =
      QStringLiteral("DECLARE @from int = :from\r\nSELECT n, t FROM dbo.numbers WHERE n >= @from ORDER BY n");
  const struct {
    const char* what;
    std::function<void()> between;
  } cases[] = {
      {"a query", [&] { EXPECT_EQ(c.query("SELECT COUNT(*) FROM dbo.numbers").rows[0][0].toInt(), 2000); }},
      {"a write", [&] { EXPECT_EQ(c.execute("UPDATE dbo.numbers SET t = N'x' WHERE n = 1999"), 1); }},
      {"a transaction",
       [&] {
         db::Transaction t(c);
         c.execute("UPDATE dbo.numbers SET t = N'y' WHERE n = 1998");
         t.commit();
       }},
      {"another cursor",
       [&] {
         std::unique_ptr<db::Cursor> other = c.openCursor(query, {{"from", 1990}});
         db::RowStore rows(other->types());
         other->setTarget(&rows);
         EXPECT_FALSE(other->fetch(100));
         EXPECT_EQ(rows.size(), 10);
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<db::Cursor> cursor = c.openCursor(query, {{"from", 10}});
    ASSERT_EQ(cursor->columns(), QStringList({"n", "t"}));
    db::RowStore rows(cursor->types());
    cursor->setTarget(&rows);
    EXPECT_TRUE(cursor->fetch(100));
    k.between();
    EXPECT_FALSE(cursor->fetch(100));  // read to its end meanwhile
    ASSERT_EQ(rows.size(), 1990);
    EXPECT_EQ(rows.value(0, 0).toLongLong(), 10);
    EXPECT_EQ(rows.value(989, 1).toString(), q("№ 999"));
  }

  // Left half read: the connection is free again.
  {
    std::unique_ptr<db::Cursor> cursor = c.openCursor(query, {{"from", 0}});
    db::RowStore rows(cursor->types());
    cursor->setTarget(&rows);
    EXPECT_TRUE(cursor->fetch(10));
  }
  EXPECT_EQ(c.query("SELECT MAX(n) FROM dbo.numbers").rows[0][0].toInt(), 1999);

  // A failing statement after the query: its rows first, then the error.
  std::unique_ptr<db::Cursor> failing =
      c.openCursor("SELECT n FROM dbo.numbers WHERE n < 3 ORDER BY n; SELECT 1 / (n - n) FROM dbo.numbers");
  db::RowStore rows(failing->types());
  failing->setTarget(&rows);
  EXPECT_THROW(failing->fetch(100), db::Error);
  EXPECT_EQ(rows.size(), 3);
  EXPECT_THROW(failing->fetch(100), db::Error);

  // The register list as the main window keeps it: the first rows at once,
  // the rest from the event loop, a statement in between.
  db::Dataset list(&c);
  list.setIncremental(true);
  list.setSql("SELECT n, t FROM dbo.numbers ORDER BY n");
  list.open();
  EXPECT_EQ(c.query("SELECT COUNT(*) FROM dbo.numbers").rows[0][0].toInt(), 2000);
  list.fetchAll();
  EXPECT_EQ(list.recordCount(), 2000);
}

}  // namespace

namespace {

// Passwords with the characters that end or quote a value of the
// connection string sign in through FreeTDS as they are; one that FreeTDS
// cannot be given at all is refused before the server is asked.
TEST_F(TsqlOdbc, PasswordsWithConnectionStringCharactersSignIn) {
  const QString login = QStringLiteral("quorix_pw_%1").arg(QCoreApplication::applicationPid());
  loginsMade_ << login;
  for (const char* password : {"a]b'c;d", "p}w;x}y", "{braced}", "ends}", " blank=first "}) {
    SCOPED_TRACE(password);
    const QString pw = q(password);
    c.execute(QStringLiteral("IF SUSER_ID(N'%1') IS NULL CREATE LOGIN %1 WITH PASSWORD = N'%2' "
                             "ELSE ALTER LOGIN %1 WITH PASSWORD = N'%2'")
                  .arg(login, QString(pw).replace(u'\'', QStringLiteral("''"))));
    db::Connection as;
    as.open(tsqltest::connectionString(QStringLiteral("master"), login, pw));
    EXPECT_EQ(as.login(), login);
  }
  db::Connection refused;
  const QString m = testsupport::errorOf(
      [&] { refused.open(tsqltest::connectionString(QStringLiteral("master"), login, q("a};b"))); });
  EXPECT_TRUE(m.contains(q("};"))) << m.toStdString();
}

}  // namespace
