// The client-side cursor: navigation, Append / Edit / Post / Cancel and
// optimistic locking against a second connection.

#include <gtest/gtest.h>

#include "db/backend.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/error.h"
#include "dbtest.h"

namespace {

using db::Dataset;
using dbtest::errorOf;

QString q(const char* s) { return QString::fromUtf8(s); }

// A table on a scratch database, a dataset over it, and a second
// connection standing for another user.
class DatasetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c.open(scratch.osLogin());
    other.open(scratch.osLogin());
    c.execute(
        "create table items (id INTEGER PRIMARY KEY, name NVARCHAR(100) COLLATE CI_AS, notes NVARCHAR(100) COLLATE "
        "CI_AS,"
        " qty INT, cost DECIMAL(18,2), due DATE, at DATETIME, active BIT DEFAULT 1);");
    refill();
    ds.setSql("select id, name, notes, qty, cost, due, at, active from items order by id");
    ds.setUpdateTable("items");
    ds.open();
  }
  // The three rows as at the start, under their first keys.
  void refill() {
    other.execute(
        "delete from items;"
        "insert into items (id, name, notes, qty, cost, due, at, active) values"
        " (1, 'Альфа', NULL, 1, 10.5, '2024-01-31', '2024-01-31 10:00:00.250', 1),"
        " (2, 'Бета', 'б', 2, 20, '2024-02-29', NULL, 0),"
        " (3, 'Гамма', 'г', 3, NULL, NULL, NULL, 1);");
  }
  qlonglong storedCount() { return other.query("select count(*) from items").rows[0][0].toLongLong(); }
  QVariant stored(qlonglong id, const char* column) {
    const db::Result r =
        other.query(QStringLiteral("select %1 from items where id = :id").arg(q(column)), {{"id", id}});
    return r.rows.isEmpty() ? QVariant() : r.rows[0][0];
  }

  dbtest::ScratchDatabase scratch;
  db::Connection c, other;
  Dataset ds{&c};
};

TEST_F(DatasetTest, FieldsRowsAndLocate) {
  EXPECT_EQ(ds.state(), Dataset::State::Browse);
  EXPECT_EQ(ds.recordCount(), 3);
  EXPECT_EQ(ds.fieldCount(), 8);
  EXPECT_EQ(ds.fieldName(1), "name");
  EXPECT_EQ(ds.fieldIndex("NAME"), 1);
  EXPECT_EQ(ds.fieldIndex("nope"), -1);
  EXPECT_THROW(ds.field("nope"), db::Error);
  EXPECT_EQ(ds.recNo(), 0);
  EXPECT_EQ(ds.value("Name").toString(), q("Альфа"));
  EXPECT_EQ(ds.value(3).toLongLong(), 1);
  EXPECT_EQ(ds.value("due").toDate(), QDate(2024, 1, 31));
  EXPECT_EQ(ds.value("at").toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0, 250)));
  EXPECT_EQ(ds.value("active").toBool(), true);
  EXPECT_TRUE(ds.value("notes").isNull());
  EXPECT_EQ(ds.value(2, 1).toString(), q("Гамма"));

  ds.next();
  EXPECT_EQ(ds.recNo(), 1);
  ds.last();
  EXPECT_FALSE(ds.eof());
  ds.next();
  EXPECT_TRUE(ds.eof());
  EXPECT_EQ(ds.recNo(), 2);
  ds.first();
  EXPECT_FALSE(ds.eof());
  EXPECT_EQ(ds.recNo(), 0);

  EXPECT_TRUE(ds.locate("name", q("бета"), true));
  EXPECT_EQ(ds.recNo(), 1);
  EXPECT_FALSE(ds.locate("name", q("ГАММА")));
  EXPECT_EQ(ds.recNo(), 1);
  EXPECT_TRUE(ds.locate("qty", 3));  // an int finds a whole number of the database
  EXPECT_EQ(ds.value("name").toString(), q("Гамма"));
  EXPECT_TRUE(ds.locate("due", QDate(2024, 2, 29)));
  EXPECT_EQ(ds.recNo(), 1);

  ds.close();
  EXPECT_FALSE(ds.isOpen());
  EXPECT_THROW(ds.value(0), db::Error);
  EXPECT_TRUE(ds.eof());
}

TEST_F(DatasetTest, EmptyResult) {
  ds.setSql("select id, name from items where id = :id");
  ds.setParam("ID", -1);
  ds.open();
  EXPECT_TRUE(ds.isEmpty());
  EXPECT_TRUE(ds.eof());
  EXPECT_EQ(ds.recNo(), -1);
  EXPECT_TRUE(ds.value("name").isNull());
  EXPECT_THROW(ds.edit(), db::Error);
}

TEST_F(DatasetTest, AppendAndPostInsertsAndLearnsTheNewId) {
  ds.append();
  EXPECT_EQ(ds.state(), Dataset::State::Insert);
  EXPECT_EQ(ds.recordCount(), 4);
  ds.setValue("name", q("Дельта"));
  ds.setValue("qty", "12");
  ds.setValue("due", "31.12.2025");
  ds.post();
  EXPECT_EQ(ds.state(), Dataset::State::Browse);
  const qlonglong id = ds.value("id").toLongLong();
  EXPECT_EQ(id, 4);
  EXPECT_EQ(stored(id, "name").toString(), q("Дельта"));
  EXPECT_EQ(stored(id, "qty").toLongLong(), 12);
  EXPECT_EQ(stored(id, "due").toDate(), QDate(2025, 12, 31));
  EXPECT_EQ(stored(id, "active").toBool(), true);  // a column not given keeps its default
  EXPECT_TRUE(stored(id, "notes").isNull());

  // The new row can be edited at once, by the key it learnt.
  ds.edit();
  ds.setValue("notes", q("д"));
  ds.post();
  EXPECT_EQ(stored(id, "notes").toString(), q("д"));
  EXPECT_EQ(other.query("select count(*) from items").rows[0][0].toLongLong(), 4);
}

TEST_F(DatasetTest, CancelOfAppendRemovesTheRow) {
  ds.setRecNo(1);
  ds.append();
  ds.setValue("name", q("Отменённая"));
  ds.cancel();
  EXPECT_EQ(ds.state(), Dataset::State::Browse);
  EXPECT_EQ(ds.recordCount(), 3);
  EXPECT_GE(ds.recNo(), 0);
  EXPECT_LT(ds.recNo(), 3);
  EXPECT_EQ(other.query("select count(*) from items").rows[0][0].toLongLong(), 3);
  EXPECT_FALSE(ds.locate("name", q("Отменённая")));
}

TEST_F(DatasetTest, CancelOfEditRestoresTheValues) {
  ds.edit();
  ds.setValue("name", q("Не то"));
  EXPECT_EQ(ds.value("name").toString(), q("Не то"));
  ds.cancel();
  EXPECT_EQ(ds.value("name").toString(), q("Альфа"));
  EXPECT_EQ(stored(1, "name").toString(), q("Альфа"));
}

TEST_F(DatasetTest, PostWritesOnlyTheChangedColumns) {
  ds.edit();
  ds.setValue("name", q("Альфа-2"));
  ds.setValue("qty", 1);  // set to the value it had: no change
  // Meanwhile another user changes other columns of the same row.
  ASSERT_EQ(other.execute("update items set notes = 'чужая правка', qty = 99 where id = 1"), 1);
  ds.post();
  EXPECT_EQ(stored(1, "name").toString(), q("Альфа-2"));
  EXPECT_EQ(stored(1, "notes").toString(), q("чужая правка"));
  EXPECT_EQ(stored(1, "qty").toLongLong(), 99);
}

TEST_F(DatasetTest, PostOfEveryKindOfColumn) {
  ds.edit();  // row 1: notes NULL, dates and a fraction of a second set
  ds.setValue("notes", q("была пустой"));
  ds.setValue("cost", "1 234,50");
  ds.setValue("due", QDate(2024, 3, 1));
  ds.setValue("at", "2024-02-01 09:30:00");
  ds.setValue("active", q("нет"));
  ds.post();
  EXPECT_EQ(stored(1, "notes").toString(), q("была пустой"));
  EXPECT_DOUBLE_EQ(stored(1, "cost").toDouble(), 1234.5);
  EXPECT_EQ(stored(1, "due").toDate(), QDate(2024, 3, 1));
  EXPECT_EQ(stored(1, "at").toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(9, 30)));
  EXPECT_EQ(stored(1, "active").toBool(), false);
  // And back to NULL, from the values just written.
  ds.edit();
  ds.setValue("notes", QVariant());
  ds.setValue("due", "");
  ds.setValue("at", QVariant());
  ds.post();
  EXPECT_TRUE(stored(1, "notes").isNull());
  EXPECT_TRUE(stored(1, "due").isNull());
  EXPECT_TRUE(stored(1, "at").isNull());
}

TEST_F(DatasetTest, RowChangedOrDeletedMeanwhileIsNotOverwritten) {
  struct Case {
    const char* name;
    const char* meanwhile;
  } const cases[] = {
      {"same column changed", "update items set name = 'Чужое имя' where id = 2"},
      {"letter case changed", "update items set name = 'БЕТА' where id = 2"},
      {"row deleted", "delete from items where id = 2"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    other.execute("delete from items where id = 2");
    other.execute("insert into items (id, name, notes, qty) values (2, 'Бета', 'б', 2)");
    ds.open();
    ds.setRecNo(1);
    ds.edit();
    ds.setValue("name", q("Моя правка"));
    ASSERT_EQ(other.execute(q(k.meanwhile)), 1);
    const QVariant before = stored(2, "name");
    EXPECT_THROW(ds.post(), db::ConflictError);
    EXPECT_EQ(stored(2, "name"), before);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.value("name").toString(), q("Моя правка"));
    ds.cancel();
  }
}

TEST_F(DatasetTest, TextForTypedFieldsIsConvertedOrRefused) {
  struct Good {
    const char* field;
    const char* text;
    QVariant expected;
  } const good[] = {
      {"qty", "12", qlonglong(12)},
      {"qty", " -7 ", qlonglong(-7)},
      {"cost", "10.25", 10.25},
      {"cost", "1 234,5", 1234.5},
      {"due", "2024-12-31", QDate(2024, 12, 31)},
      {"due", "31.12.2024", QDate(2024, 12, 31)},
      {"at", "2024-12-31 23:59:58.5", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 500))},
      {"at", "31.12.2024 10:15", QDateTime(QDate(2024, 12, 31), QTime(10, 15))},
      {"active", "1", true},
      {"active", "false", false},
      {"active", "да", true},
      {"name", " 12 ", " 12 "},
  };
  ds.edit();
  for (const Good& g : good) {
    SCOPED_TRACE(std::string(g.field) + " = '" + g.text + "'");
    ds.setValue(q(g.field), q(g.text));
    EXPECT_EQ(ds.value(q(g.field)), g.expected);
  }
  ds.setValue("qty", "");
  EXPECT_TRUE(ds.value("qty").isNull());
  ds.cancel();

  const char* const bad[][2] = {
      {"qty", "abc"},  {"qty", "12x"},        {"qty", "1.5"},    {"cost", "12,3,4"},         {"cost", "inf"},
      {"cost", "nan"}, {"due", "2024-02-30"}, {"due", "завтра"}, {"at", "31.12.2024 25:00"}, {"active", "может быть"}};
  ds.edit();
  for (const auto& b : bad) {
    SCOPED_TRACE(std::string(b[0]) + " = '" + b[1] + "'");
    const QVariant before = ds.value(q(b[0]));
    const QString msg = errorOf([&] { ds.setValue(q(b[0]), q(b[1])); });
    EXPECT_TRUE(msg.contains(q(b[1])) && msg.contains(q(b[0]))) << msg.toStdString();
    EXPECT_EQ(ds.value(q(b[0])), before);
    EXPECT_FALSE(ds.isModified(ds.field(q(b[0]))));
  }
  ds.post();
  const db::Result r = other.query("select qty, cost, due, at, active from items where id = 1");
  EXPECT_EQ(r.rows[0][0].toLongLong(), 1);
  EXPECT_DOUBLE_EQ(r.rows[0][1].toDouble(), 10.5);
  EXPECT_EQ(r.rows[0][2].toDate(), QDate(2024, 1, 31));
  EXPECT_EQ(r.rows[0][3].toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0, 250)));
  EXPECT_EQ(r.rows[0][4].toBool(), true);
}

TEST_F(DatasetTest, SetValueOnlyWhileEditing) {
  EXPECT_THROW(ds.setValue("name", "x"), db::Error);
  ds.close();
  EXPECT_THROW(ds.setValue("name", "x"), db::Error);
  EXPECT_THROW(ds.edit(), db::Error);
  ds.open();
  ds.edit();
  EXPECT_THROW(ds.setValue(99, "x"), db::Error);
  ds.cancel();
  EXPECT_EQ(stored(1, "name").toString(), q("Альфа"));
}

TEST_F(DatasetTest, AliasedAndReadOnlyFields) {
  ds.setSql("select i.id, i.name as title, i.qty * 2 as doubled from items i order by i.id");
  ds.setFieldColumn("title", "name");
  ds.setFieldColumn("doubled", "");
  ds.open();
  ds.edit();
  EXPECT_THROW(ds.setValue("doubled", 10), db::Error);
  ds.setValue("title", q("Новое имя"));
  ds.post();
  EXPECT_EQ(stored(1, "name").toString(), q("Новое имя"));
}

TEST_F(DatasetTest, MovingToAnotherRowPostsThePendingEdit) {
  ds.edit();
  ds.setValue("name", q("Сохранится"));
  ds.next();
  EXPECT_EQ(ds.state(), Dataset::State::Browse);
  EXPECT_EQ(ds.recNo(), 1);
  EXPECT_EQ(stored(1, "name").toString(), q("Сохранится"));
  EXPECT_EQ(ds.value(0, 1).toString(), q("Сохранится"));
}

TEST_F(DatasetTest, RolledBackPostsAreUndoneInTheTableAndInTheRows) {
  const Dataset::Snapshot before = ds.snapshot();
  {
    db::Transaction t(c);
    for (int row : {0, 1}) {
      ds.setRecNo(row);
      ds.edit();
      ds.setValue("notes", q("вместе"));
      ds.post();
    }
    ds.setRecNo(2);
    ds.edit();
    ds.setValue("qty", 30);  // pending when the transaction ends
  }                          // not committed
  ds.restore(before);
  EXPECT_EQ(ds.state(), Dataset::State::Browse);
  EXPECT_EQ(ds.recNo(), 0);
  EXPECT_TRUE(stored(1, "notes").isNull());
  EXPECT_EQ(stored(2, "notes").toString(), q("б"));
  EXPECT_TRUE(ds.value(0, 2).isNull());
  EXPECT_EQ(ds.value(1, 2).toString(), q("б"));
  EXPECT_EQ(ds.value(2, 3).toLongLong(), 3);
  // The rows can be written again as they were read.
  ds.edit();
  ds.setValue("notes", q("снова"));
  ds.post();
  EXPECT_EQ(stored(1, "notes").toString(), q("снова"));

  // A committed transaction keeps its rows; only one is open at a time.
  db::Transaction t(c);
  EXPECT_EQ(errorOf([&] { c.beginTransaction(); }), q("A transaction is already open on this connection."));
  c.execute("update items set qty = 7 where id = 3");
  t.commit();
  EXPECT_FALSE(c.inTransaction());
  EXPECT_EQ(stored(3, "qty").toLongLong(), 7);
}

TEST_F(DatasetTest, WithoutAnUpdateTableNothingIsWritten) {
  Dataset ro(&c);
  ro.setSql("select id, name from items");
  ro.open();
  ro.edit();
  ro.setValue("name", "x");
  EXPECT_THROW(ro.post(), db::Error);
  EXPECT_EQ(stored(1, "name").toString(), q("Альфа"));
}

// The rows from key `from` on, with an aliased field and a computed one
// that maps to no column.
void openAliased(Dataset& ds, qlonglong from) {
  ds.setSql(
      "select i.id, i.name as title, i.notes, i.qty * 2 as doubled, i.cost, i.due, i.at, i.active from items i"
      " where i.id >= :from order by i.id");
  ds.setFieldColumn("title", "name");
  ds.setFieldColumn("doubled", "");
  ds.setParam("from", from);
  ds.open();
}

TEST_F(DatasetTest, RemoveDeletesTheRowByItsKeyAndTheNextRowBecomesCurrent) {
  struct Case {
    const char* name;
    qlonglong from;
    int row;
    int current;
    const char* currentTitle;
  } const cases[] = {
      {"first row (dates, a fraction of a second, an empty column)", 1, 0, 0, "Бета"},
      {"middle row: the next moves up", 1, 1, 1, "Гамма"},
      {"last row: the one before", 1, 2, 1, "Бета"},
      {"only row: none is current", 3, 0, -1, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    refill();
    openAliased(ds, k.from);
    ds.setRecNo(k.row);
    const qlonglong id = ds.value("id").toLongLong();
    const int before = ds.recordCount();
    QStringList events;
    QObject watch;
    QObject::connect(&ds, &Dataset::rowAboutToBeRemoved, &watch,
                     [&](int r) { events << QStringLiteral("leaving %1").arg(r); });
    QObject::connect(&ds, &Dataset::rowRemoved, &watch, [&](int r) { events << QStringLiteral("removed %1").arg(r); });
    QObject::connect(&ds, &Dataset::currentChanged, &watch,
                     [&](int r) { events << QStringLiteral("current %1").arg(r); });
    ds.remove();
    EXPECT_FALSE(stored(id, "name").isValid());
    EXPECT_EQ(storedCount(), 2);
    EXPECT_EQ(ds.recordCount(), before - 1);
    EXPECT_EQ(ds.recNo(), k.current);
    EXPECT_EQ(events, QStringList({QStringLiteral("leaving %1").arg(k.row), QStringLiteral("removed %1").arg(k.row),
                                   QStringLiteral("current %1").arg(k.current)}));
    if (k.currentTitle)
      EXPECT_EQ(ds.value("title").toString(), q(k.currentTitle));
    else
      EXPECT_TRUE(ds.eof());
  }
  EXPECT_EQ(errorOf([&] { ds.remove(); }), q("Cannot delete: the dataset has no current record."));
}

TEST_F(DatasetTest, RemoveOfARowChangedMeanwhileDeletesNothing) {
  struct Case {
    const char* name;
    const char* meanwhile;
    bool conflict;
  } const cases[] = {
      {"name changed", "update items set name = 'Чужое' where id = 1", true},
      {"letter case changed", "update items set name = 'АЛЬФА' where id = 1", true},
      {"empty column filled", "update items set notes = 'н' where id = 1", true},
      {"date changed", "update items set due = '2024-02-01' where id = 1", true},
      {"time moved by a millisecond", "update items set at = '2024-01-31 10:00:00.251' where id = 1", true},
      {"flag changed", "update items set active = 0 where id = 1", true},
      {"no longer meets the update condition", "update items set qty = 100 where id = 1", true},
      {"row deleted", "delete from items where id = 1", true},
      {"a column shown only in a computed field changed", "update items set qty = 7 where id = 1", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    refill();
    openAliased(ds, 1);
    ds.setUpdateCondition("qty < 100");
    ASSERT_EQ(other.execute(q(k.meanwhile)), 1);
    const QVariant before = stored(1, "name");
    if (!k.conflict) {
      ds.remove();
      EXPECT_EQ(storedCount(), 2);
      continue;
    }
    EXPECT_THROW(ds.remove(), db::ConflictError);
    EXPECT_EQ(stored(1, "name"), before);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(ds.value("title").toString(), q("Альфа"));
  }
}

TEST_F(DatasetTest, RemoveWhileAppendingEditingAndJustAfterPosting) {
  ds.setRecNo(1);
  ds.append();
  ds.setValue("name", q("Новая"));
  {
    // A grid moves its current row away from a row that goes, as it learns
    // of it: that move must not post the append being dropped.
    QObject grid;
    QObject::connect(&ds, &Dataset::rowAboutToBeRemoved, &grid, [&] { ds.setRecNo(0); });
    ds.remove();
  }
  EXPECT_EQ(ds.state(), Dataset::State::Browse);
  EXPECT_EQ(ds.recordCount(), 3);
  EXPECT_EQ(storedCount(), 3);
  EXPECT_FALSE(ds.locate("name", q("Новая")));

  ds.setRecNo(0);
  ds.edit();
  ds.setValue("name", q("Правка"));
  ds.remove();
  EXPECT_EQ(ds.state(), Dataset::State::Browse);
  EXPECT_FALSE(stored(1, "name").isValid());
  EXPECT_EQ(ds.recordCount(), 2);
  EXPECT_EQ(ds.value("name").toString(), q("Бета"));

  // A row just posted holds the default the database gave the column it
  // left out, so it can be removed at once.
  ds.append();
  ds.setValue("name", q("Новая"));
  ds.post();
  EXPECT_EQ(ds.value("active"), QVariant(true));
  ds.remove();
  EXPECT_EQ(storedCount(), 2);
  EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(DatasetTest, RemoveRefusedByATriggerKeepsTheRow) {
  c.execute(
      "create table refs (item INT); insert into refs values (2);"
      "create trigger items_in_use before delete on items when exists (select 1 from refs where item = OLD.id)"
      " begin select raise(abort, 'The item is referred to and cannot be removed.'); end;");
  ds.setRecNo(1);
  const QString message = errorOf([&] { ds.remove(); });
  EXPECT_TRUE(message.contains("The item is referred to and cannot be removed.")) << message.toStdString();
  EXPECT_EQ(ds.recordCount(), 3);
  EXPECT_EQ(ds.recNo(), 1);
  EXPECT_EQ(ds.value("name").toString(), q("Бета"));
  EXPECT_EQ(stored(2, "name").toString(), q("Бета"));
  // A row that nothing refers to goes.
  ds.setRecNo(2);
  ds.remove();
  EXPECT_EQ(storedCount(), 2);
}

}  // namespace

// What Post sends to a SQL Server: a stand-in backend speaking T-SQL records
// the statements and answers as the server would.
class RecordingTSql : public db::Backend {
 public:
  db::Dialect dialect() const override { return db::Dialect::TSql; }
  QString login() const override { return QStringLiteral("sa"); }
  QString database() const override { return QStringLiteral("QuorixDemo"); }
  db::Outcome run(const QString& sql, const db::Params& params, const db::ResultSink& = {}) override {
    statements.append(sql);
    last = params;
    db::Outcome out;
    if (sql.startsWith(u"select", Qt::CaseInsensitive)) {
      out.hasResult = true;
      out.result.columns = {"id", "name", "lastChange", "DTexpire"};
      out.result.types = {QMetaType(QMetaType::LongLong), QMetaType(QMetaType::QString),
                          QMetaType(QMetaType::QDateTime), QMetaType(QMetaType::QDate)};
      out.result.rows = {
          {qlonglong(7), q("Альфа"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 7)), QDate(2027, 1, 31)}};
    } else {
      out.rowsAffected = 1;
    }
    return out;
  }
  QVariant insert(const QString& sql, const db::Params& params) override {
    run(sql, params);
    return qlonglong(8);
  }
  QStringList statements;
  db::Params last;
};

// A statement carrying a password fails with a driver that quotes the text
// near the error: the message that leaves the connection holds the password
// neither as typed nor as quoted; other failures pass unchanged.
class EchoingServer : public RecordingTSql {
 public:
  db::Outcome run(const QString& sql, const db::Params&, const db::ResultSink& = {}) override {
    throw db::Error(q("Incorrect syntax near '%1'.").arg(sql), db::Error::Kind::Other);
  }
};

TEST(ConnectionSecret, AFailingStatementNeverShowsItsSecret) {
  db::Connection c;
  c.open(std::make_unique<EchoingServer>());
  struct Case {
    QString secret, statement;
  };
  const Case cases[] = {
      {q("s3cr'et"), q("ALTER LOGIN [x] WITH PASSWORD = N's3cr''et'")},
      {q("plain"), q("CREATE LOGIN [x] WITH PASSWORD = N'plain'")},
  };
  for (const Case& k : cases) {
    const QString message = testsupport::errorOf([&] { c.executeWithSecret(k.statement, k.secret); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains(k.secret)) << message.toStdString();
    EXPECT_TRUE(message.contains(q("******"))) << message.toStdString();
  }
  EXPECT_TRUE(testsupport::errorOf([&] { c.executeWithSecret(q("SELECT 1"), q("absent")); }).contains(q("SELECT 1")));
}

TEST(DatasetTSql, UpdateAndDeleteCompareOriginalsAsTheServerStoresThem) {
  auto backend = std::make_unique<RecordingTSql>();
  RecordingTSql* server = backend.get();
  db::Connection c;
  c.open(std::move(backend));
  Dataset ds(&c);
  ds.setSql("select id, name, lastChange, DTexpire from licenses");
  ds.setUpdateTable("licenses");
  ds.open();
  ds.edit();
  ds.setValue("name", q("Бета"));
  ds.setValue("lastChange", QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
  ds.setValue("DTexpire", QDate(2028, 1, 31));
  ds.post();
  EXPECT_EQ(server->statements.last(),
            "UPDATE licenses SET [name] = :n1, [lastChange] = :n2, [DTexpire] = :n3 WHERE [id] = :k"
            " AND [name] = :o1 COLLATE Latin1_General_BIN2 AND [lastChange] = CAST(:o2 AS datetime)"
            " AND [DTexpire] = :o3");
  EXPECT_EQ(server->last.value("o2"), QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 7))));

  ds.remove();
  EXPECT_EQ(server->statements.last(),
            "DELETE FROM licenses WHERE [id] = :k AND [name] = :o1 COLLATE Latin1_General_BIN2"
            " AND [lastChange] = CAST(:o2 AS datetime) AND [DTexpire] = :o3");
  EXPECT_EQ(server->last.value("o1"), QVariant(q("Бета")));
  EXPECT_TRUE(ds.isEmpty());
}
