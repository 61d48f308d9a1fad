// Rows held compactly, and results that come in a slice at a time: values
// come out as they went in, the rows a cursor reads are the ones a whole
// query gives, and whatever a user does while a long list is still coming
// in (editing, deleting, appending, sorting, closing, another user writing)
// leaves every row there exactly once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>

#include "db/backend.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/datasetmodel.h"
#include "db/error.h"
#include "db/rowstore.h"
#include "dbtest.h"

namespace {

using db::Dataset;
using db::RowStore;

QString q(const char* s) { return QString::fromUtf8(s); }

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void waitLoaded(Dataset& ds) {
  while (ds.isFetching()) QCoreApplication::processEvents();
}

TEST(RowStoreTest, EveryKindOfValueComesOutAsItWentIn) {
  const QMetaType text(QMetaType::QString), whole(QMetaType::LongLong), date(QMetaType::QDate),
      moment(QMetaType::QDateTime);
  const QList<QMetaType> types{
      text, whole, date, moment, QMetaType(QMetaType::Double), QMetaType(QMetaType::Bool), QMetaType()};
  const QString longText = QString(300, QChar(0x0416)) + q("конец");
  const QList<QVariantList> rows{
      {q("Альфа"), qlonglong(-9'000'000'000'000LL), QDate(2024, 2, 29),
       QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0, 250)), 10.25, true, QVariant()},
      {QVariant(text), QVariant(whole), QVariant(date), QVariant(moment), QVariant(QMetaType(QMetaType::Double)), false,
       QVariant(QByteArray("\0\1\2", 3))},
      {QString(), 7, QDate(), QDateTime(QDate(2025, 3, 1), QTime(1, 2), Qt::UTC), 1e300, QVariant(date), longText},
      {q(""), QVariant(qlonglong(0)), QDate(1, 1, 1), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), -0.5,
       true, q("😀 ok")},
  };
  RowStore store(types);
  for (const QVariantList& r : rows) store.append(r);
  ASSERT_EQ(store.size(), rows.size());
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < types.size(); ++c) {
      const QVariant got = store.value(r, c), want = rows[r][c];
      EXPECT_EQ(got.metaType(), want.metaType()) << r << "," << c;
      EXPECT_EQ(got.isNull(), want.isNull()) << r << "," << c;
      EXPECT_EQ(got, want) << r << "," << c << " " << got.toString().toStdString();
    }
  EXPECT_FALSE(store.value(9, 0).isValid());
  EXPECT_FALSE(store.value(0, 9).isValid());

  // A copy keeps what it saw while the store moves on: a snapshot.
  const RowStore copy = store;
  store.replace(0, {q("Бета"), qlonglong(2)});
  store.remove(1);
  EXPECT_EQ(store.size(), 3);
  EXPECT_EQ(store.value(0, 0), q("Бета"));
  EXPECT_EQ(store.value(0, 2), QVariant(date));  // cells not given are nulls
  EXPECT_EQ(store.value(1, 6), longText);
  EXPECT_EQ(copy.size(), 4);
  EXPECT_EQ(copy.value(0, 0), q("Альфа"));
  EXPECT_EQ(copy.value(1, 6), QVariant(QByteArray("\0\1\2", 3)));
  EXPECT_THROW(store.replace(5, {}), db::Error);
}

TEST(RowStoreTest, RowsWrittenCellByCellAcrossBlocks) {
  // Rows of every size, one longer than a block, written in place and moved
  // to a new block when they do not fit; appends and a snapshot between.
  const QList<QMetaType> types{QMetaType(QMetaType::LongLong), QMetaType(QMetaType::QString),
                               QMetaType(QMetaType::QDateTime), QMetaType(QMetaType::Bool)};
  RowStore store(types);
  auto text = [](int r) {
    return r == 1500 ? QString(5 << 20, u'ы') : QString(r % 700, QChar(u'a' + r % 26)) + QString::number(r);
  };
  auto moment = [](int r) { return QDateTime(QDate(2020, 1, 1).addDays(r), QTime(r % 24, 30, 0, r % 1000)); };
  {
    RowStore::RowWriter w(store);
    w.addInteger(-1);
    w.addText("dropped", 7);  // never finished: the next writer drops it
  }
  RowStore snapshot;
  for (int r = 0; r < 3000; ++r) {
    if (r % 500 == 7) {
      store.append({qlonglong(r), text(r), moment(r), r % 2 == 0});
      continue;
    }
    RowStore::RowWriter w(store);
    const QByteArray utf8 = text(r).toUtf8();
    w.addInteger(r);
    w.addText(utf8.constData(), int(utf8.size()));
    w.addLocalDateTime(moment(r).date(), moment(r).time());
    if (r % 3) w.addBool(r % 2 == 0);  // else left out: a null
    w.finish();
    if (r == 2000) snapshot = store;
  }
  ASSERT_EQ(store.size(), 3000);
  EXPECT_EQ(snapshot.size(), 2001);
  for (int r = 0; r < 3000; ++r) {
    ASSERT_EQ(store.value(r, 0).toLongLong(), r);
    ASSERT_EQ(store.value(r, 1).toString(), text(r)) << r;
    ASSERT_EQ(store.value(r, 2).toDateTime(), moment(r)) << r;
    const bool written = r % 500 == 7 || r % 3;
    ASSERT_EQ(store.value(r, 3).isNull(), !written) << r;
    if (written) {
      ASSERT_EQ(store.value(r, 3).toBool(), r % 2 == 0) << r;
    }
    if (r <= 2000) {
      ASSERT_EQ(snapshot.value(r, 1), store.value(r, 1)) << r;
    }
  }
}

// A table of n generated rows and a dataset over it, read in id order.
class LargeListTest : public ::testing::Test {
 protected:
  static constexpr int kRows = 25000;

  void SetUp() override {
    c.open(scratch.osLogin());
    other.open(scratch.osLogin());
    c.execute(
        "create table items (id INTEGER PRIMARY KEY, name NVARCHAR(100) COLLATE CI_AS, qty INT, cost DECIMAL(18,2),"
        " due DATE, at DATETIME, active BIT);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 25000)"
        " insert into items select i, 'Запись ' || i, i % 7, i / 4.0,"
        " date('2024-01-01', '+' || (i % 900) || ' days'),"
        " case when i % 5 = 0 then null else '2024-05-06 07:08:09.' || printf('%03d', i % 1000) end,"
        " i % 2 from n");
    ds.setSql("select id, name, qty, cost, due, at, active from items order by id");
    ds.setUpdateTable("items");
    ds.setIncremental(true);
  }

  // Every id once, and the rows the table holds but for `unseen` (rows
  // another user added after the list was read).
  void expectWholeAndOnce(const QSet<qlonglong>& unseen = {}) {
    waitLoaded(ds);
    QSet<qlonglong> stored;
    for (const QVariantList& r : other.query("select id from items").rows) stored.insert(r[0].toLongLong());
    QSet<qlonglong> ids;
    for (int r = 0; r < ds.recordCount(); ++r) ids.insert(ds.value(r, 0).toLongLong());
    EXPECT_EQ(ids.size(), ds.recordCount()) << "a row came twice";
    EXPECT_EQ(ids + unseen, stored);
    EXPECT_EQ(model.rowCount(), ds.recordCount());
  }

  dbtest::ScratchDatabase scratch;
  db::Connection c, other;
  Dataset ds{&c};
  db::DatasetModel model{&ds, {{q("id"), q("id")}, {q("name"), q("name")}}};
};

TEST_F(LargeListTest, TheFirstRowsAtOnceTheRestFromTheEventLoopAsAWholeQueryGivesThem) {
  int loaded = 0;
  QObject::connect(&ds, &Dataset::loaded, [&] { ++loaded; });
  ds.open();
  EXPECT_TRUE(ds.isFetching());
  EXPECT_LT(ds.recordCount(), kRows);
  EXPECT_GT(ds.recordCount(), 100);
  EXPECT_EQ(model.rowCount(), ds.recordCount());
  EXPECT_EQ(loaded, 0);
  waitLoaded(ds);
  EXPECT_EQ(loaded, 1);
  const db::Result all = c.query(ds.sql());
  ASSERT_EQ(ds.recordCount(), all.rows.size());
  ASSERT_EQ(model.rowCount(), kRows);
  for (int r = 0; r < kRows; r += 997)
    for (int f = 0; f < ds.fieldCount(); ++f) {
      EXPECT_EQ(ds.value(r, f), all.rows[r][f]) << r << "," << f;
      EXPECT_EQ(ds.value(r, f).metaType(), all.rows[r][f].metaType()) << r << "," << f;
    }
  EXPECT_EQ(model.index(kRows - 1, 1).data().toString(), q("Запись 25000"));

  // Without being made incremental a dataset reads everything at open.
  ds.setIncremental(false);
  ds.open();
  EXPECT_FALSE(ds.isFetching());
  EXPECT_EQ(ds.recordCount(), kRows);
  EXPECT_EQ(model.rowCount(), kRows);
}

TEST_F(LargeListTest, WhatNeedsEveryRowReadsTheRest) {
  struct Case {
    const char* what;
    std::function<void(Dataset&)> act;
  };
  const Case cases[] = {
      {"locate far down", [](Dataset& d) { ASSERT_TRUE(d.locate(q("id"), 24000)); }},
      {"locate of none", [](Dataset& d) { EXPECT_FALSE(d.locate(q("id"), -1)); }},
      {"append", [](Dataset& d) { d.append(); }},
      {"snapshot", [](Dataset& d) { (void)d.snapshot(); }},
      {"fetchAll", [](Dataset& d) { d.fetchAll(); }},
  };
  for (const Case& k : cases) {
    ds.open();
    ASSERT_TRUE(ds.isFetching()) << k.what;
    k.act(ds);
    EXPECT_FALSE(ds.isFetching()) << k.what;
    EXPECT_GE(ds.recordCount(), kRows) << k.what;
    EXPECT_EQ(model.rowCount(), ds.recordCount()) << k.what;
    if (ds.isPending()) ds.cancel();
  }
  ds.open();
  ASSERT_TRUE(ds.locate(q("id"), 24000));
  EXPECT_EQ(ds.value(q("name")), q("Запись 24000"));
}

TEST_F(LargeListTest, AWriteWhileRowsAreComingReadsTheRestFirst) {
  ds.open();
  ASSERT_TRUE(ds.isFetching());
  // A row the list already holds, moved to where the rows still to come
  // are read: it must not come a second time.
  c.execute("update items set id = 99999 where id = 7");
  ds.setRecNo(5);
  ds.edit();
  ds.setValue(q("name"), q("Изменена"));
  ds.post();
  waitLoaded(ds);
  ASSERT_EQ(ds.recordCount(), kRows);
  QSet<qlonglong> ids;
  for (int r = 0; r < ds.recordCount(); ++r) ids.insert(ds.value(r, 0).toLongLong());
  EXPECT_EQ(ids.size(), kRows) << "a row came twice";
  EXPECT_FALSE(ids.contains(99999));
  EXPECT_EQ(ds.value(6, 0), 7);
  EXPECT_EQ(ds.value(5, 1), q("Изменена"));
  EXPECT_EQ(other.query("select name from items where id = 6").rows[0][0], q("Изменена"));
}

TEST_F(LargeListTest, ClosingOrReopeningWhileRowsAreComingStopsThem) {
  ds.open();
  ds.close();
  settle();
  EXPECT_FALSE(ds.isFetching());
  EXPECT_EQ(model.rowCount(), 0);
  ds.open();
  ds.setSql("select id, name, qty, cost, due, at, active from items order by id desc");
  ds.open();
  EXPECT_EQ(ds.value(0, 0), kRows);
  expectWholeAndOnce();
  // The connection closing ends the reading; the dataset keeps what it had.
  ds.open();
  c.close();
  EXPECT_THROW(ds.fetchAll(), db::Error);
  EXPECT_FALSE(ds.isFetching());
  EXPECT_EQ(model.rowCount(), ds.recordCount());

  // Met while reading from the event loop, the error is told, once.
  c.open(scratch.osLogin());
  ds.open();
  QStringList failures;
  QObject::connect(&ds, &Dataset::fetchFailed, [&](const QString& m) { failures << m; });
  c.close();
  waitLoaded(ds);
  EXPECT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.value(0).contains(q("closed"))) << failures.value(0).toStdString();
  EXPECT_EQ(model.rowCount(), ds.recordCount());
}

// Seeded random orders of what a user does while a long list comes in,
// with another user writing too; after each step the rows the views know
// are the dataset's, and once loaded every row is there exactly once.
TEST_F(LargeListTest, RandomOrdersOfActionsWhileRowsAreComing) {
  for (const quint32 start : {1u, 7u, 2026u}) {
    QRandomGenerator rng(start);
    ds.open();
    QSet<qlonglong> unseen;
    for (int step = 0; step < 40; ++step) {
      const int action = rng.bounded(10);
      const int row = ds.recordCount() ? rng.bounded(ds.recordCount()) : 0;
      try {
        switch (action) {
          case 0: QCoreApplication::processEvents(); break;
          case 1:
            ds.setRecNo(row);
            ds.edit();
            ds.setValue(q("qty"), rng.bounded(100));
            ds.post();
            break;
          case 2:
            ds.setRecNo(row);
            ds.remove();
            break;
          case 3:
            ds.append();
            ds.setValue(q("name"), q("Новая"));
            ds.post();
            break;
          case 4:
            ds.open();
            unseen.clear();
            break;
          case 5: unseen.insert(other.insert("insert into items (name) values ('Чужая')").toLongLong()); break;
          case 6: ds.locate(q("id"), rng.bounded(kRows) + 1); break;
          case 7:
            ds.setRecNo(row);
            ds.edit();
            ds.setValue(q("name"), q("Отменена"));
            ds.cancel();
            break;
          case 8: {
            const Dataset::Snapshot s = ds.snapshot();
            ds.restore(s);
            break;
          }
          case 9:
            other.execute("update items set name = 'Чужая правка' where id = :id", {{"id", rng.bounded(kRows) + 1}});
            break;
        }
      } catch (const db::ConflictError&) {
        ds.cancel();  // another user's row; the list keeps going
      }
      ASSERT_EQ(model.rowCount(), ds.recordCount()) << "start " << start << " step " << step;
      ASSERT_FALSE(ds.isPending());
    }
    expectWholeAndOnce(unseen);
  }
}

}  // namespace
