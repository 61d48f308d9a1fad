// The embedded engine's collation, LIKE and the server's functions, as pure
// functions and through SQL.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "db/connection.h"
#include "db/datetext.h"
#include "db/embedded/functions.h"
#include "db/error.h"
#include "dbtest.h"

namespace {

using db::embedded::compareCi;
using db::embedded::likeMatch;

QString q(const char* s) { return QString::fromUtf8(s); }
// Reduces a comparison to -1, 0 or 1, since only the sign of compareCi matters: for 5 it gives 1 -
// 0 = 1, for -5 it gives 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareCi, TableOfCases) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } const cases[] = {
      {"abc", "ABC", 0},     {"Лицензия", "ЛИЦЕНЗИЯ", 0},
      {"ёлка", "ЁЛКА", 0},   {"Договор", "договор", 0},
      {"", "", 0},           {"a", "b", -1},
      {"B", "a", 1},         {"z", "а", -1},  // Latin before Cyrillic
      {"Zeta", "альфа", -1}, {"е", "ё", -1},  // ё right after е ...
      {"ё", "ж", -1},                         // ... and before ж
      {"Ё", "ж", -1},        {"Е", "ё", -1},
      {"ёж", "еж", 1},       {"ежа", "ёж", -1},  // the letter decides before the length
      {"abc", "ab", 1},      {"ab", "ABC", -1},
      {"Я", "а", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(sign(compareCi(q(c.a), q(c.b))), c.expected);
    // Swapping the arguments must turn the sign round and leave 0 as it is; a sort needs an order
    // that is consistent in this way.
    EXPECT_EQ(sign(compareCi(q(c.b), q(c.a))), -c.expected);
  }
}

TEST(LikeMatch, TableOfCases) {
  struct Case {
    const char* value;
    // Ranges in brackets follow the collation, not the code points. ё lies outside а to я in
    // Unicode but belongs to [а-я], while [а-е] leaves it out because it sorts after е.
    const char* pattern;
    // 0 means that there is no escape character and is passed on as a null QChar.
    char escape;
    bool expected;
  } const cases[] = {
      {"Лицензия", "лиц%", 0, true},
      {"Лицензия", "%ЕНЗ%", 0, true},
      {"Лицензия", "%енз", 0, false},
      {"ёлка", "ЁЛ%", 0, true},
      {"елка", "ёл%", 0, false},
      {"abc", "ABC", 0, true},
      {"abc", "a_c", 0, true},
      {"abbc", "a_c", 0, false},
      {"ac", "a_c", 0, false},
      {"", "%", 0, true},
      {"", "_", 0, false},
      {"abc", "%%c", 0, true},
      {"b", "[abc]", 0, true},
      {"B", "[abc]", 0, true},
      {"d", "[abc]", 0, false},
      {"Q", "[a-z]", 0, true},
      {"5", "[a-z]", 0, false},
      {"Ж", "[а-я]", 0, true},
      {"ё", "[а-я]", 0, true},
      {"Ё", "[а-е]", 0, false},
      {"x", "[^a]", 0, true},
      {"A", "[^a]", 0, false},
      {"Я", "[^а-я]", 0, false},
      {"a-", "a[-]", 0, true},
      {"%", "[%]", 0, true},
      {"x", "[%]", 0, false},
      {"50%", "50!%", '!', true},
      {"500", "50!%", '!', false},
      {"a_b", "a!_b", '!', true},
      {"axb", "a!_b", '!', false},
      {"[x]", "![x]", '!', true},
      {"a[b", "a[b", 0, true},  // a lone bracket is an ordinary character
      {"Договор КМ-118/С", "%км-118%", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " LIKE " + c.pattern);
    EXPECT_EQ(likeMatch(q(c.value), q(c.pattern), c.escape ? QChar(c.escape) : QChar()), c.expected);
  }
}

TEST(DateFunctions, DiffAndAdd) {
  using db::embedded::dateAdd;
  using db::embedded::dateDiff;
  // The parsed value is dereferenced at once, so the texts used here must all be readable dates.
  auto dt = [](const char* s) { return *db::parseDateTime(q(s)); };
  struct Diff {
    const char* part;
    const char* a;
    const char* b;
    qint64 expected;
  } const diffs[] = {
      {"DAY", "2024-01-31", "2024-02-01", 1},
      {"DAY", "2024-12-31", "2025-01-01", 1},
      {"DAY", "2024-02-28", "2024-03-01", 2},
      {"DAY", "2023-02-28", "2023-03-01", 1},
      {"DAY", "2024-03-01", "2024-02-28", -2},
      {"DAY", "2024-12-31 23:59:59", "2025-01-01 00:00:01", 1},
      {"DAY", "2024-05-10 00:00:01", "2024-05-10 23:59:59", 0},
      {"day", "2024-01-01", "2025-01-01", 366},
      {"MONTH", "2024-01-31", "2024-02-01", 1},
      {"YEAR", "2024-12-31", "2025-01-01", 1},
      {"HOUR", "2024-01-01 23:59", "2024-01-02 00:01", 1},
  };
  // The difference counts boundaries crossed, not time elapsed. From 23:59:59 to 00:00:01 is two
  // seconds but one DAY, while 00:00:01 to 23:59:59 on one date is 0. MONTH, YEAR and HOUR count
  // in the same way.
  for (const Diff& d : diffs) {
    SCOPED_TRACE(std::string(d.part) + " " + d.a + " .. " + d.b);
    EXPECT_EQ(dateDiff(q(d.part), dt(d.a), dt(d.b)), d.expected);
  }
  EXPECT_EQ(dateAdd("DAY", 1, dt("2024-12-31")), dt("2025-01-01"));
  // February has no day 31, so the result is cut back to its last day, the 29th in the leap year
  // 2024.
  EXPECT_EQ(dateAdd("MONTH", 1, dt("2024-01-31")), dt("2024-02-29"));
  EXPECT_EQ(dateAdd("DAY", -1, dt("2024-03-01")), dt("2024-02-29"));
  // An unknown part is an error, not a silent zero.
  EXPECT_THROW(dateDiff("FORTNIGHT", dt("2024-01-01"), dt("2024-01-02")), db::Error);
}

// The same through SQL, on a database of the engine.
class SqlFunctions : public ::testing::Test {
 protected:
  // The tests of this suite only read, so one database serves them all. The ten names get the ids
  // 1 to 10 in the order listed.
  static void SetUpTestSuite() {
    scratch_ = new dbtest::ScratchDatabase;
    c_ = new db::Connection;
    c_->open(scratch_->osLogin());
    c_->execute(
        "create table names (id INTEGER PRIMARY KEY, name NVARCHAR(50) COLLATE CI_AS);"
        "insert into names (name) values ('жук'), ('Ёж'), ('ель'), ('Zebra'), ('apple'), ('Ёлка'), "
        "('ЕНОТ'), ('Ель'), ('Banana'), ('АИСТ');");
  }
  static void TearDownTestSuite() {
    // The connection goes first, as it has a file open in the folder that belongs to the database.
    delete c_;
    delete scratch_;
  }
  static QVariant one(const QString& sql) {
    const db::Result r = c_->query(sql);
    // A fatal assertion cannot be used in a function that returns a value. The check therefore
    // only records the failure, and value(0) then gives an empty QVariant if there is no row.
    EXPECT_EQ(r.rows.size(), 1) << sql.toStdString();
    return r.rows.value(0).value(0);
  }
  static QStringList column(const QString& sql) {
    QStringList out;
    for (const auto& row : c_->query(sql).rows) out.append(row[0].toString());
    return out;
  }
  static inline dbtest::ScratchDatabase* scratch_ = nullptr;
  static inline db::Connection* c_ = nullptr;
};

TEST_F(SqlFunctions, OrderByEqualsAndLikeOnACiColumn) {
  // ель and Ель are equal here, so the id decides: 3 comes before 8. The words with Ё follow all
  // those with Е, whatever their later letters.
  EXPECT_EQ(column("select name from names order by name, id"),
            QStringList({"apple", "Banana", "Zebra", "АИСТ", "ель", "Ель", "ЕНОТ", "Ёж", "Ёлка", "жук"}));
  EXPECT_EQ(column("select name from names where name = 'ЕЛЬ' order by id"), QStringList({"ель", "Ель"}));
  EXPECT_EQ(column("select name from names where name = 'ёж'"), QStringList({"Ёж"}));
  EXPECT_EQ(column("select name from names where name like 'ё%' order by id"), QStringList({"Ёж", "Ёлка"}));
  EXPECT_EQ(column("select name from names where name like '%Н%' order by id"),
            QStringList({"ЕНОТ"}));  // Cyrillic Н, not Latin N
  EXPECT_EQ(column("select name from names where name like '%n%' order by id"), QStringList({"Banana"}));
  // Ёж and Ёлка are missing because ё sorts after е, the end of the range.
  EXPECT_EQ(column("select name from names where name like '[а-е]%' order by id"),
            QStringList({"ель", "ЕНОТ", "Ель", "АИСТ"}));
  EXPECT_EQ(column("select name from names where name like '5!%' escape '!'"), QStringList());
  // Ten rows give nine names, as ель and Ель count as one.
  EXPECT_EQ(one("select count(distinct name) from names").toLongLong(), 9);
  // By character code the capital B of Banana would come before the small a, so this shows that
  // the minimum uses the column's collation.
  EXPECT_EQ(one("select min(name) from names").toString(), "apple");
  EXPECT_EQ(one("select max(name) from names").toString(), "жук");
}

TEST_F(SqlFunctions, UpperAndLowerOfCyrillic) {
  // SQLite's built-in functions change only ASCII letters, so the engine has to supply its own.
  EXPECT_EQ(one("select UPPER('ёлка Абв xyz')").toString(), q("ЁЛКА АБВ XYZ"));
  EXPECT_EQ(one("select LOWER('ЁЛКА Абв XYZ')").toString(), q("ёлка абв xyz"));
  EXPECT_TRUE(one("select UPPER(NULL)").isNull());
}

TEST_F(SqlFunctions, DateDiffAndDateAdd) {
  struct Case {
    const char* sql;
    QVariant expected;
  } const cases[] = {
      {"select DATEDIFF(DAY, '2024-01-31', '2024-02-01')", 1},
      {"select DATEDIFF(DAY, '2024-12-31', '2025-01-01')", 1},
      {"select DATEDIFF(day, '2024-12-31 23:59:59.000', '2025-01-01 00:00:00.000')", 1},
      {"select DATEDIFF(DAY, '2024-06-01 08:00', '2024-06-01 20:00')", 0},
      {"select DATEDIFF(DAY, '2025-03-01', '2025-02-01')", -28},
      {"select DATEDIFF(DAY, N'2024-02-01', N'2024-03-01')", 29},
      {"select DATEDIFF(MONTH, '2024-12-15', '2025-01-01')", 1},
      {"select DATEDIFF(DAY, GETDATE(), date(GETDATE(), '+5 days'))", 5},
      {"select DATEADD(DAY, 1, '2024-12-31')", "2025-01-01"},
      {"select DATEADD(MONTH, 1, '2024-01-31')", "2024-02-29"},
      {"select DATEADD(DAY, -1, '2024-03-01')", "2024-02-29"},
      {"select DATEADD(HOUR, 2, '2024-12-31 23:30:00.000')", "2025-01-01 01:30:00.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const QVariant v = one(q(c.sql));
    // The type of the expected value picks the comparison: a number for DATEDIFF, a text for
    // DATEADD. The text also fixes the format, a bare date staying bare and a date with a time
    // keeping its milliseconds.
    if (c.expected.typeId() == QMetaType::Int)
      EXPECT_EQ(v.toLongLong(), c.expected.toLongLong());
    else
      EXPECT_EQ(v.toString(), c.expected.toString());
  }
  // NULL gives NULL, but a text that is no date is an error and must not pass for NULL.
  EXPECT_TRUE(one("select DATEDIFF(DAY, NULL, '2024-01-01')").isNull());
  EXPECT_THROW(c_->query("select DATEDIFF(DAY, 'not a date', '2024-01-01')"), db::Error);
}

TEST_F(SqlFunctions, DateDiffWithBoundDates) {
  // Bound dates must behave like date texts. The second pair is 26 hours apart, but midnight
  // passes twice because 2024 has a February 29, so the result is 2.
  const db::Result r = c_->query("select DATEDIFF(DAY, :a, :b), DATEDIFF(DAY, :c, :d)",
                                 {{"a", QDate(2024, 12, 31)},
                                  {"b", QDate(2025, 1, 1)},
                                  {"c", QDateTime(QDate(2024, 2, 28), QTime(23, 0))},
                                  {"d", QDateTime(QDate(2024, 3, 1), QTime(1, 0))}});
  EXPECT_EQ(r.rows[0][0].toLongLong(), 1);
  EXPECT_EQ(r.rows[0][1].toLongLong(), 2);
}

TEST_F(SqlFunctions, GetDateIsLocalTimeInServerFormat) {
  const QString text = one("select GETDATE()").toString();
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}$").match(text).hasMatch())
      << text.toStdString();
  const QDateTime at = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss.zzz");
  ASSERT_TRUE(at.isValid());
  // The minute allows for a slow run. A time in UTC would be off by far more wherever local time
  // differs from it.
  EXPECT_LE(qAbs(at.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(SqlFunctions, ObjectIdAndSessionFunctions) {
  EXPECT_FALSE(one("select OBJECT_ID('dbo.names', 'U')").isNull());
  // Brackets and letter case make no difference to the name looked up.
  EXPECT_FALSE(one("select OBJECT_ID('[dbo].[NAMES]')").isNull());
  EXPECT_TRUE(one("select OBJECT_ID('dbo.names', 'V')").isNull());
  EXPECT_TRUE(one("select OBJECT_ID('dbo.no_such_table', 'U')").isNull());
  // The suite signs in through the operating system, so the session's user is the account running
  // the test.
  EXPECT_EQ(one("select SUSER_NAME()").toString(), dbtest::osAccount());
  EXPECT_FALSE(one("select HOST_NAME()").toString().isEmpty());
}

}  // namespace
