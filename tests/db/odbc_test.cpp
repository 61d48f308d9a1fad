// The ODBC backend, run for real against the SQLite ODBC driver: the same
// connect, bind, fetch and error paths that carry the statements to SQL
// Server through FreeTDS or the vendor's driver.

#include <gtest/gtest.h>

#include <QFile>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/odbc/odbcbackend.h"
#include "db/odbc/values.h"
#include "dbtest.h"

namespace {

using dbtest::errorOf;

QString q(const char* s) { return QString::fromUtf8(s); }

const QString kDriver = QStringLiteral("SQLite3");

// A database file reached through the SQLite ODBC driver, with one table of
// every column type the register uses.
class OdbcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.open(connectionString());
    c.execute(
        "create table items (id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, cost DECIMAL(18,2),"
        " active BIT, due DATE, at TIMESTAMP)");
  }
  QString connectionString(const QString& file = QStringLiteral("register.db"), const QString& options = {}) const {
    db::ConnectionString cs;
    cs.set("Provider", "SQLOLEDB");
    cs.set("Data Source", dir.file(file));
    db::odbc::setDriver(cs, kDriver, options);
    return cs.toString();
  }

  testsupport::TempDir dir;
  db::Connection c;
};

TEST_F(OdbcTest, ConnectsAndTakesTheDialectFromTheServer) {
  ASSERT_TRUE(c.isOpen());
  EXPECT_EQ(c.dialect(), db::Dialect::Embedded);  // the driver reports SQLite
  EXPECT_EQ(c.login(), dbtest::osAccount());

  // Driver Options reach the driver: with NoCreat the SQLite driver refuses
  // a database file that does not exist.
  db::Connection withOptions;
  EXPECT_THROW(withOptions.open(connectionString("missing.db", "NoCreat=1")), db::Error);
  EXPECT_FALSE(QFile::exists(dir.file("missing.db")));
  withOptions.open(connectionString("missing.db"));
  EXPECT_TRUE(QFile::exists(dir.file("missing.db")));
}

TEST_F(OdbcTest, EveryParameterTypeRoundTrips) {
  const QString cyrillic = q("Лицензия «Ёлка» — ключ №1; 'кавычки'");
  const QDateTime at(QDate(2026, 12, 14), QTime(9, 30, 15, 250));
  const qlonglong id = c.insert(
                            "insert into items (name, qty, cost, active, due, at)"
                            " values (:name, :qty, :cost, :active, :due, :at)",
                            {{"name", cyrillic},
                             {"qty", 5000000000LL},
                             {"cost", 1234.5},
                             {"active", true},
                             {"due", QDate(2027, 2, 28)},
                             {"at", at}})
                           .toLongLong();
  EXPECT_EQ(id, 1);
  // NULL of every type, and an untyped NULL.
  c.insert("insert into items (name, qty, cost, active, due, at) values (:name, :qty, :cost, :active, :due, :at)",
           {{"name", QVariant()},
            {"qty", QVariant(QMetaType(QMetaType::Int))},
            {"cost", QVariant(QMetaType(QMetaType::Double))},
            {"active", QVariant(QMetaType(QMetaType::Bool))},
            {"due", QVariant(QMetaType(QMetaType::QDate))},
            {"at", QVariant(QMetaType(QMetaType::QDateTime))}});

  const db::Result r = c.query("select id, name, qty, cost, active, due, at from items order by id");
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_EQ(r.value(0, "name").toString(), cyrillic);
  EXPECT_EQ(r.value(0, "qty").toLongLong(), 5000000000LL);
  EXPECT_DOUBLE_EQ(r.value(0, "cost").toDouble(), 1234.5);
  EXPECT_EQ(r.value(0, "active"), QVariant(true));
  EXPECT_EQ(r.value(0, "due"), QVariant(QDate(2027, 2, 28)));
  EXPECT_EQ(r.value(0, "at"), QVariant(at));
  for (const char* column : {"name", "qty", "cost", "active", "due", "at"}) {
    EXPECT_TRUE(r.value(1, column).isNull()) << column;
    EXPECT_TRUE(r.value(1, column).metaType().isValid()) << column;  // typed by the column
  }

  // Text in a WHERE clause, Cyrillic letters both ways, the same parameter
  // twice, and a colon inside a literal that is no parameter.
  const db::Result found =
      c.query("select name || ' :not_a_parameter' as n from items where name = :n or (qty = :q and :q > 0)",
              {{"n", cyrillic}, {"q", 7}});
  ASSERT_EQ(found.rows.size(), 1);
  EXPECT_EQ(found.rows[0][0].toString(), cyrillic + " :not_a_parameter");
}

TEST_F(OdbcTest, LongTextArrivesWhole) {
  // Longer than one read of the driver's buffer, with characters of two
  // bytes and more.
  QString text;
  for (int i = 0; i < 3000; ++i) text += q("Длинный текст ✓ ");
  c.execute("insert into items (name) values (:t)", {{"t", text}});
  EXPECT_EQ(c.query("select name from items").rows[0][0].toString(), text);
}

TEST_F(OdbcTest, CountsChangedRows) {
  c.execute("insert into items (name, qty) values ('a', 1), ('b', 2), ('c', 3)");
  EXPECT_EQ(c.execute("update items set qty = qty + 1 where qty >= :q", {{"q", 2}}), 2);
  EXPECT_EQ(c.execute("update items set qty = 0 where qty > 100"), 0);
  // The result set goes to a sink as well as into the outcome.
  QList<db::Result> sets;
  const db::Outcome out =
      c.run("select name from items where qty = 1", {}, [&](const db::Result& r) { sets.append(r); });
  EXPECT_TRUE(out.hasResult);
  EXPECT_EQ(out.result.rows.size(), 1);
  ASSERT_EQ(sets.size(), 1);
  EXPECT_EQ(sets[0].columns, out.result.columns);
  EXPECT_EQ(sets[0].rows, out.result.rows);
}

TEST_F(OdbcTest, TransactionsCommitOrRollBack) {
  {
    db::Transaction t(c);
    c.execute("insert into items (name) values ('undone')");
  }
  {
    db::Transaction t(c);
    c.execute("insert into items (name) values ('kept')");
    t.commit();
  }
  // Back in autocommit: a plain statement stays without a commit.
  c.execute("insert into items (name) values ('plain')");
  db::Connection other;
  other.open(connectionString());
  const db::Result r = other.query("select name from items order by id");
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_EQ(r.rows[0][0].toString(), q("kept"));
  EXPECT_EQ(r.rows[1][0].toString(), q("plain"));
}

TEST_F(OdbcTest, ErrorsCarryTheDriversMessage) {
  struct Case {
    const char* what;
    std::function<void()> run;
    const char* expected;  // part of the message
  };
  db::Connection& conn = c;
  const QString file = dir.file("register.db");
  const Case cases[] = {
      {"missing table", [&] { conn.query("select * from nosuch"); }, "no such table: nosuch"},
      {"syntax", [&] { conn.execute("selec 1"); }, "syntax error"},
      {"missing parameter", [&] { conn.query("select :a"); }, "No value given for parameter :a."},
      {"unknown driver",
       [&] {
         db::Connection other;
         other.open(QStringLiteral("Data Source=%1;Driver=No Such Driver").arg(file));
       },
       "No Such Driver"},
  };
  for (const Case& k : cases) {
    const QString m = errorOf(k.run);
    EXPECT_TRUE(m.contains(q(k.expected))) << k.what << ": " << m.toStdString();
    EXPECT_FALSE(m.startsWith(u'[')) << k.what << ": " << m.toStdString();
  }
  // The connection still works after an error.
  EXPECT_EQ(c.query("select count(*) from items").rows[0][0].toLongLong(), 0);
}

TEST(OdbcErrorKind, SqlServersNumbersSayWhatFailed) {
  using Kind = db::Error::Kind;
  using db::odbc::DiagnosticRecord;
  struct Case {
    QList<DiagnosticRecord> records;
    Kind kind;
  } const cases[] = {
      // The server follows its 4060 with a failed login: the database is the cause.
      {{{"42000", 4060, "Cannot open database \"X\" requested by the login. The login failed."},
        {"28000", 18456, "Login failed for user 'u'."}},
       Kind::DatabaseMissing},
      {{{"08004", 4060, "Cannot open database \"X\" requested by the login."}}, Kind::DatabaseMissing},
      {{{"42000", 911, "Database 'X' does not exist."}}, Kind::DatabaseMissing},
      {{{"28000", 18456, "Login failed for user 'u'."}}, Kind::LoginFailed},
      {{{"28000", 0, "Login incorrect."}}, Kind::LoginFailed},
      {{{"42S02", 208, "Invalid object name 'nosuch'."}}, Kind::Other},
      {{{"HYT00", 0, "Login timeout expired"}}, Kind::Other},
      {{}, Kind::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(db::odbc::errorKind(c.records), c.kind)
        << (c.records.isEmpty() ? "" : c.records[0].message.toStdString());
}

// The types a server reports for columns of its own: read as text where
// only text holds them whole, refused where the reader knows no way (a
// column of such a type ends in an error naming it, never in a guess).
TEST(OdbcColumnTypes, ServerTypesReadAsTextOrRefused) {
  struct Case {
    SQLSMALLINT sqlType;
    SQLULEN size;
    SQLSMALLINT digits;
    QMetaType::Type type;  // UnknownType: refused
  } const cases[] = {
      {-150, 8000, 0, QMetaType::QString},  // sql_variant
      {-152, 0, 0, QMetaType::QString},     // xml
      {-154, 16, 7, QMetaType::QString},    // time(7)
      {-155, 34, 7, QMetaType::QString},    // datetimeoffset
      {SQL_GUID, 36, 0, QMetaType::QString},
      {SQL_NUMERIC, 18, 0, QMetaType::LongLong},
      {SQL_NUMERIC, 19, 0, QMetaType::Double},
      {SQL_DECIMAL, 18, 2, QMetaType::Double},
      {-151, 0, 0, QMetaType::UnknownType},  // geography, hierarchyid and other user types
      {SQL_INTERVAL_DAY, 0, 0, QMetaType::UnknownType},
      {SQL_UNKNOWN_TYPE, 0, 0, QMetaType::UnknownType},
  };
  for (const Case& k : cases)
    EXPECT_EQ(db::odbc::typeOfColumn(k.sqlType, k.size, k.digits).id(), int(k.type)) << k.sqlType;
}

TEST_F(OdbcTest, DatasetEditAndPostGuardsAgainstAnotherUser) {
  c.execute("insert into items (name, qty, due) values (:n, 1, '2027-01-31')", {{"n", q("Альфа")}});
  db::Connection other;
  other.open(connectionString());

  db::Dataset ds(&c);
  ds.setSql("select id, name, qty, due from items order by id");
  ds.setUpdateTable("items");
  ds.open();
  ds.edit();
  ds.setValue("name", q("Бета"));
  ds.setValue("due", QDate(2028, 2, 29));
  ds.post();
  const db::Result after = other.query("select name, due, qty from items");
  EXPECT_EQ(after.rows[0][0].toString(), q("Бета"));
  EXPECT_EQ(after.rows[0][1].toDate(), QDate(2028, 2, 29));

  // Another user changes the record meanwhile: the post is refused and the
  // other user's change stays.
  other.execute("update items set name = :n", {{"n", q("Гамма")}});
  ds.edit();
  ds.setValue("name", q("Дельта"));
  EXPECT_THROW(ds.post(), db::ConflictError);
  EXPECT_EQ(other.query("select name from items").rows[0][0].toString(), q("Гамма"));
  ds.cancel();

  // Append writes a new row and learns its id.
  ds.append();
  ds.setValue("name", q("Новая"));
  ds.setValue("qty", 3);
  ds.post();
  EXPECT_EQ(ds.value("id").toLongLong(), 2);
  EXPECT_EQ(other.query("select name from items where id = 2").rows[0][0].toString(), q("Новая"));
}

}  // namespace
