// The cost totals: the sums of the list by department and by category
// against a query of their own on the same database, exact to the kopeck;
// a row per currency, never added across, a record without one under the
// register's default; by year with the closed terms of a renewed record;
// what they leave out (inactive records, a record not yet saved, values not
// yet saved); the window's sorting with the totals last, its export read
// back from the workbook, and its language.

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>

#include "../reports/workbookreader.h"
#include "platform/ui/shell.h"
#include "register/totals.h"
#include "registry/totalswindow.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::CostTotals;
using registry::TotalsGrouping;
using registry::TotalsRow;
using registry::TotalsWindow;
using reports::Amount;
using windowtest::q;

const char* const kExactDept = "Отдел точных сумм";

// The rule, written apart from the client: the records of the list (not
// deleted, expiring within the filter's default dates) that are active, in
// whole kopecks, the quantity where it is given, per currency.
const char* const kExpected =
    "SELECT %1, COALESCE(l.currency, 'RUB'), COUNT(*), "
    "COALESCE(SUM(CAST(ROUND(l.cost * 100, 0) AS BIGINT) * COALESCE(l.Qty, 1)), 0), "
    "COALESCE(SUM(CASE WHEN l.DTexpire >= :today AND l.DTexpire <= :last "
    "THEN CAST(ROUND(l.cost * 100, 0) AS BIGINT) * COALESCE(l.Qty, 1) END), 0) "
    "FROM licenses l LEFT JOIN licDeparts d ON d.ID = l.DeptID LEFT JOIN licCategories c ON c.catID = l.category "
    "WHERE l.dtdelete IS NULL AND l.active = 1 AND l.DTexpire >= '2008-01-01' AND l.DTexpire <= '2100-01-01' "
    "GROUP BY %1, COALESCE(l.currency, 'RUB')";

// A group's figures as the client prints them.
struct Figures {
  int records = 0;
  QString sum, expiring;
  bool operator==(const Figures&) const = default;
};
void PrintTo(const Figures& f, std::ostream* out) {
  *out << f.records << " / " << f.sum.toStdString() << " / " << f.expiring.toStdString();
}

// A group and its currency.
using Key = std::pair<QString, QString>;

// A row as "group|currency|records|sum|expiring", the expiring part empty
// where the row shows none; `title` in place of the group's name.
QString line(const TotalsRow& row, const QString& title) {
  return QStringList{title, row.currency, QString::number(row.records), row.sum.toString(),
                     row.current ? row.expiring.toString() : QString()}
      .join(u'|');
}
QString line(const TotalsRow& row) { return line(row, row.group); }
QStringList lines(const QList<TotalsRow>& rows) {
  QStringList texts;
  for (const TotalsRow& row : rows) texts.append(line(row));
  return texts;
}

class TotalsTest : public windowtest::RegisterWindowTest {
 protected:
  void SetUp() override {
    RegisterWindowTest::SetUp();
    MessageBox::clearShown();
    platform::setShellOpenHook([this](const QString& path) { opened_.append(path); });
  }
  void TearDown() override { platform::setShellOpenHook({}); }

  static QString day(int fromToday) { return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate); }

  void insert(const char* name, const QVariant& cost, const QVariant& qty, int expiresIn, const QVariant& dept,
              const QVariant& category, int active = 1, bool deleted = false, const QVariant& currency = {},
              const QVariant& start = q("2020-01-01")) {
    sql(q("INSERT INTO licenses ([type], name, DTstart, DTexpire, cost, Qty, active, DeptID, category, dtdelete, "
          "currency) VALUES ('Лицензия', :name, :start, :exp, :cost, :qty, :active, :dept, :cat, :del, :cur)"),
        {{"name", q(name)},
         {"start", start},
         {"cur", currency},
         {"exp", day(expiresIn)},
         {"cost", cost},
         {"qty", qty},
         {"active", active},
         {"dept", dept},
         {"cat", category},
         {"del", deleted ? QVariant(q("2024-01-01 00:00:00")) : QVariant()}});
  }

  // Amounts that floating point does not add up exactly, at the edges of the
  // 90 days, without a cost, without a department or a category, inactive
  // and deleted, and one in euros beside the roubles.
  void insertTestRecords() {
    sql(q("INSERT INTO licDeparts (DeptName) VALUES (:n)"), {{"n", q(kExactDept)}});
    const QVariant dept = sql(q("SELECT ID FROM licDeparts WHERE DeptName = :n"), {{"n", q(kExactDept)}}).rows[0][0];
    const QVariant category = sql(q("SELECT MIN(catID) FROM licCategories")).rows[0][0];
    const QVariant none;
    for (int i = 0; i < 10; ++i) {
      insert("Десять копеек", 0.10, none, 400, dept, category);
      insert("Двадцать копеек", 0.20, 1, 400, dept, category);
    }
    insert("Три лицензии", 1234567.89, 3, 10, dept, category);
    insert("Сто по семь копеек", 0.07, 100, 0, dept, category);
    insert("Истекает через 90 дней", 5.00, none, 90, dept, category);
    insert("Истекает через 91 день", 5.00, none, 91, dept, category);
    insert("Истекла вчера", 5.00, none, -1, dept, category);
    insert("Без стоимости", none, 4, 5, dept, category);
    insert("Без отдела и категории", 10.01, none, 30, none, none);
    insert("Неактивная дорогая", 1000000.00, none, 5, dept, category, 0);
    insert("Удалённая дорогая", 1000000.00, none, 5, dept, category, 1, true);
    insert("В евро", 99.99, 2, 10, dept, category, 1, false, q("EUR"));
  }

  std::map<Key, Figures> expected(TotalsGrouping by) {
    const QString group = by == TotalsGrouping::Department ? q("d.DeptName") : q("c.catName");
    std::map<Key, Figures> groups;
    for (const QVariantList& row : sql(q(kExpected).arg(group), {{"today", day(0)}, {"last", day(90)}}).rows)
      groups[{row[0].toString(), row[1].toString()}] = {row[2].toInt(),
                                                        Amount::fromHundredths(row[3].toLongLong()).toString(),
                                                        Amount::fromHundredths(row[4].toLongLong()).toString()};
    return groups;
  }
  static Figures figures(const TotalsRow& row) { return {row.records, row.sum.toString(), row.expiring.toString()}; }
  static std::map<Key, Figures> byGroup(const QList<TotalsRow>& rows) {
    std::map<Key, Figures> groups;
    for (const TotalsRow& row : rows) groups[{row.group, row.currency}] = figures(row);
    return groups;
  }
  static std::map<Key, Figures> byGroup(const CostTotals& totals) { return byGroup(totals.groups); }
  // The groups' figures added up per currency, as the total rows must show.
  static std::map<Key, Figures> sumOf(const std::map<Key, Figures>& groups) {
    std::map<Key, Figures> all;
    for (const auto& [key, f] : groups) {
      Figures& t = all[{QString(), key.second}];
      t.records += f.records;
      t.sum = (Amount::parse(t.sum.isEmpty() ? q("0") : t.sum) + Amount::parse(f.sum)).toString();
      t.expiring = (Amount::parse(t.expiring.isEmpty() ? q("0") : t.expiring) + Amount::parse(f.expiring)).toString();
    }
    return all;
  }
  static CostTotals totalsOf(registry::MainWindow& w, TotalsGrouping by, const QString& currency = q("RUB")) {
    return registry::costTotals(w.qLicList(), by, QDate::currentDate(), currency,
                                registry::readClosedTerms(w.connection()));
  }
  static const TotalsRow& totalIn(const TotalsWindow& t, const char* currency) {
    for (const TotalsRow& row : t.totalRows())
      if (row.currency == q(currency)) return row;
    ADD_FAILURE() << "no total in " << currency;
    static const TotalsRow none;
    return none;
  }
  // The grid's row of a group in a currency; -1 when none.
  static int gridRow(const TotalsWindow& t, const QString& group, const char* currency) {
    for (int r = 0; r < t.grid()->rowCount(); ++r)
      if (t.grid()->item(r, registry::kTotalsGroup)->text() == group &&
          t.grid()->item(r, registry::kTotalsCurrency)->text() == q(currency))
        return r;
    return -1;
  }
  // Every listed record of the demo made inactive: only the test's own count.
  void onlyOwnRecords() { sql(q("UPDATE licenses SET active = 0")); }
  QVariant idOf(const char* name) {
    return sql(q("SELECT id FROM licenses WHERE name = :n"), {{"n", q(name)}}).rows.value(0).value(0);
  }
  void insertTerm(const QVariant& record, const QVariant& start, const QVariant& expires, const QVariant& cost,
                  const QVariant& currency, const QVariant& qty) {
    sql(q("INSERT INTO LicTerms (RecordID, DTstart, DTexpire, cost, currency, Qty, Renewal) "
          "VALUES (:id, :start, :exp, :cost, :cur, :qty, 'manual')"),
        {{"id", record}, {"start", start}, {"exp", expires}, {"cost", cost}, {"cur", currency}, {"qty", qty}});
  }
  static QStringList sheetLines(const reportstest::Sheet& sheet) {
    QStringList texts;
    for (int r = 1; r < sheet.rows; ++r) {
      QStringList cells;
      for (int c = 0; c < registry::kTotalsColumnCount; ++c) {
        const reportstest::SheetCell* cell = sheet.cell(r, c);
        QString text = cell ? cell->text : QString();
        if (c > registry::kTotalsCurrency && !text.isEmpty()) {
          EXPECT_TRUE(cell->type.isEmpty() || cell->type == u"n") << "a number, not " << cell->type.toStdString();
          text = QString::number(text.toDouble(), 'f', c == registry::kTotalsRecords ? 0 : 2);
        }
        cells.append(text);
      }
      texts.append(cells.join(u'|'));
    }
    return texts;
  }

  static TotalsWindow* openFromMenu(registry::MainWindow& w) {
    auto* item = w.findChild<QAction*>(q("miTotals"));
    EXPECT_TRUE(item && item->isEnabled());
    if (item) item->trigger();
    TotalsWindow* totals = w.reports().totalsWindow();
    EXPECT_TRUE(totals && totals->isVisible());
    return totals;
  }
  static QStringList column(const TotalsWindow& t, int c) {
    QStringList texts;
    for (int r = 0; r < t.grid()->rowCount(); ++r) texts.append(t.grid()->item(r, c)->text());
    return texts;
  }
  static void clickTitle(TotalsWindow& t, int c) {
    QHeaderView* h = t.grid()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
  }

  QStringList opened_;
};

TEST_F(TotalsTest, EachGroupingMatchesAnIndependentSumToTheKopeck) {
  insertTestRecords();
  auto w = signIn();
  for (const TotalsGrouping by : {TotalsGrouping::Department, TotalsGrouping::Category}) {
    SCOPED_TRACE(by == TotalsGrouping::Department ? "by department" : "by category");
    const CostTotals totals = totalsOf(*w, by);
    const std::map<Key, Figures> want = expected(by);
    EXPECT_EQ(byGroup(totals), want);
    EXPECT_EQ(byGroup(totals.totals), sumOf(want));
    EXPECT_TRUE(want.count({QString(), q("RUB")})) << "a group without a name";
    // By name, the group without one last; within a group by currency.
    ASSERT_FALSE(totals.groups.isEmpty());
    EXPECT_TRUE(totals.groups.last().group.isEmpty());
    for (qsizetype i = 1; i + 1 < totals.groups.size(); ++i) {
      const TotalsRow &a = totals.groups[i - 1], &b = totals.groups[i];
      const int byName = QString::localeAwareCompare(a.group, b.group);
      EXPECT_TRUE(byName < 0 || (byName == 0 && a.currency < b.currency))
          << line(a).toStdString() << " before " << line(b).toStdString();
    }
  }
  // Ten dimes, ten twenty-kopeck pieces, three times 1,234,567.89, a hundred
  // times seven kopecks and three times five, of which the ten-day, today's
  // and the 90-day records expire; the record without a cost counts. The
  // euros stand apart.
  const CostTotals byDept = totalsOf(*w, TotalsGrouping::Department);
  EXPECT_EQ(byGroup(byDept)[Key(q(kExactDept), q("RUB"))], (Figures{26, q("3703728.67"), q("3703715.67")}));
  EXPECT_EQ(byGroup(byDept)[Key(q(kExactDept), q("EUR"))], (Figures{1, q("199.98"), q("199.98")}));
  EXPECT_EQ(byGroup(byDept)[Key(QString(), q("RUB"))].sum, q("10.01"));
  EXPECT_EQ(byGroup(byDept.totals)[Key(QString(), q("EUR"))], (Figures{1, q("199.98"), q("199.98")}));

  // The list showing inactive records too: they still do not count.
  child<QCheckBox>(*w, "CheckBox1")->click();
  ASSERT_GE(rowOf(*w, "Неактивная дорогая"), 0);
  EXPECT_EQ(byGroup(totalsOf(*w, TotalsGrouping::Department)), byGroup(byDept));
}

TEST_F(TotalsTest, ARecordBeingCreatedOrEditedCountsAsStored) {
  auto w = signIn();
  TotalsWindow* t = openFromMenu(*w);
  const QStringList before = lines(t->totalRows());
  db::Dataset& list = w->qLicList();

  button(*w, "Button6")->click();  // create
  ASSERT_EQ(list.state(), db::Dataset::State::Insert);
  type(*w, "DBEdit1", q("Новая дорогая"));
  list.setValue(q("Стоимость"), 5000000);
  list.setValue(q("Активная"), true);
  t = openFromMenu(*w);
  EXPECT_EQ(lines(t->totalRows()), before);
  button(*w, "Button10")->click();  // cancel
  // Dropping the typed record asks first; the test's answer is yes.
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgDropChanges)});
  MessageBox::clearShown();

  click(*w, windowtest::kOwnRow);
  button(*w, "Button4")->click();  // edit
  ASSERT_TRUE(list.isPending());
  list.setValue(q("Стоимость"), 7777777);
  t = openFromMenu(*w);
  EXPECT_EQ(lines(t->totalRows()), before);
  EXPECT_TRUE(w->inWorkingMode());
  EXPECT_EQ(MessageBox::shown(), QStringList{});
}

TEST_F(TotalsTest, WindowSortsWithTheTotalsLastAndExportsWhatItShows) {
  insertTestRecords();
  auto w = signIn();
  TotalsWindow* t = openFromMenu(*w);
  EXPECT_EQ(t->windowTitle(), q("Итоги по стоимости"));
  const CostTotals byDept = totalsOf(*w, TotalsGrouping::Department);
  const qsizetype groups = byDept.groups.size();
  // The totals in euros and in roubles, by code, below the groups.
  ASSERT_EQ(lines(byDept.totals).size(), 2);
  const QStringList totalSums = {q("Итого|EUR|") + byDept.totals[0].sum.toLocalString(),
                                 q("Итого|RUB|") + byDept.totals[1].sum.toLocalString()};
  const auto shownTotals = [&] {
    QStringList texts;
    for (int r = int(groups); r < t->grid()->rowCount(); ++r)
      texts.append(QStringList{t->grid()->item(r, registry::kTotalsGroup)->text(),
                               t->grid()->item(r, registry::kTotalsCurrency)->text(),
                               t->grid()->item(r, registry::kTotalsSum)->text()}
                       .join(u'|'));
    return texts;
  };
  ASSERT_EQ(t->grid()->rowCount(), groups + 2);
  EXPECT_EQ(t->grid()->horizontalHeaderItem(registry::kTotalsGroup)->text(), q("Отдел"));
  EXPECT_EQ(t->grid()->horizontalHeaderItem(registry::kTotalsCurrency)->text(), q("Валюта"));
  EXPECT_EQ(shownTotals(), totalSums);
  EXPECT_TRUE(t->grid()->item(int(groups), registry::kTotalsSum)->font().bold());
  EXPECT_EQ(column(*t, registry::kTotalsGroup)[groups - 1], q("(без отдела)"));
  EXPECT_TRUE(t->grid()->item(0, registry::kTotalsSum)->textAlignment() & Qt::AlignRight);
  EXPECT_GE(gridRow(*t, q(kExactDept), "EUR"), 0);
  EXPECT_EQ(gridRow(*t, q(kExactDept), "RUB"), gridRow(*t, q(kExactDept), "EUR") + 1);

  // Each column ascending, then descending; the totals stay below.
  for (const int c : {int(registry::kTotalsSum), int(registry::kTotalsRecords), int(registry::kTotalsExpiring),
                      int(registry::kTotalsCurrency), int(registry::kTotalsGroup)}) {
    for (const bool ascending : {true, false}) {
      SCOPED_TRACE(testing::Message() << "column " << c << (ascending ? " ascending" : " descending"));
      clickTitle(*t, c);
      const QList<TotalsRow>& shown = t->shownGroups();
      ASSERT_EQ(shown.size(), groups);
      for (qsizetype i = 1; i < shown.size(); ++i) {
        const TotalsRow &a = ascending ? shown[i - 1] : shown[i], &b = ascending ? shown[i] : shown[i - 1];
        if (c == registry::kTotalsSum) {
          EXPECT_LE(a.sum, b.sum);
        } else if (c == registry::kTotalsRecords) {
          EXPECT_LE(a.records, b.records);
        } else if (c == registry::kTotalsExpiring) {
          EXPECT_LE(a.expiring, b.expiring);
        } else if (c == registry::kTotalsCurrency) {
          EXPECT_LE(a.currency, b.currency);
        }
      }
      EXPECT_EQ(shownTotals(), totalSums);
      EXPECT_EQ(t->grid()->rowCount(), groups + 2);
    }
  }
  EXPECT_EQ(t->shownGroups().first().group, QString()) << "by name descending: the group without one first";

  // By category, sorted by sum descending, as the workbook then holds it.
  t->findChild<QRadioButton*>(q("RadioButton2"))->click();
  EXPECT_EQ(t->grouping(), TotalsGrouping::Category);
  EXPECT_EQ(t->grid()->horizontalHeaderItem(registry::kTotalsGroup)->text(), q("Категория"));
  EXPECT_EQ(column(*t, registry::kTotalsGroup)[t->grid()->rowCount() - 3], q("(без категории)"));
  clickTitle(*t, registry::kTotalsSum);
  clickTitle(*t, registry::kTotalsSum);
  const QList<TotalsRow> shown = t->shownGroups();

  t->findChild<QPushButton*>(q("Button1"))->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{});
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_EQ(QFileInfo(opened_[0]).suffix(), q("xlsx"));
  const reportstest::Sheet sheet = reportstest::readSheet(opened_[0]);
  EXPECT_EQ(sheet.name, q("Итоги"));
  const QStringList titles = {q("Категория"), q("Валюта"), q("Записей"), q("Сумма"), q("Истекает за 90 дней")};
  for (int c = 0; c < titles.size(); ++c) EXPECT_EQ(sheet.cell(0, c)->text, titles[c]);
  QStringList rows;
  for (const TotalsRow& row : shown) rows.append(line(row, registry::groupTitle(row, TotalsGrouping::Category)));
  for (const TotalsRow& row : t->totalRows()) rows.append(line(row, q("Итого")));
  EXPECT_EQ(sheetLines(sheet), rows);

  // A workbook that cannot be made says why; nothing opens.
  const QByteArray cache = qgetenv("XDG_CACHE_HOME");
  testsupport::writeFile(testsupport::homeDir() + q("/not-a-folder"), "x");
  qputenv("XDG_CACHE_HOME", QFile::encodeName(testsupport::homeDir() + q("/not-a-folder/cache")));
  opened_.clear();
  t->findChild<QPushButton*>(q("Button1"))->click();
  qputenv("XDG_CACHE_HOME", cache);
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].startsWith(q("Ошибка при экспорте в Excel:")))
      << MessageBox::shown()[0].toStdString();
  EXPECT_TRUE(opened_.isEmpty());

  t->findChild<QPushButton*>(q("Button2"))->click();
  EXPECT_FALSE(t->isVisible());
  // Esc in the grid closes it as Close does.
  t = openFromMenu(*w);
  QTest::keyClick(t->grid(), Qt::Key_Escape);
  EXPECT_FALSE(t->isVisible());
}

TEST_F(TotalsTest, ReopeningReadsTheListAnewAndTheWindowFollowsTheLanguage) {
  auto w = signIn();
  TotalsWindow* t = openFromMenu(*w);
  const Figures before = figures(totalIn(*t, "RUB"));
  // Without a currency: counted in roubles, the register's default.
  insert("Добавлена другим", 100.50, 2, 10, QVariant(), QVariant());
  w->qLicListRefresh();
  // The open window follows the list read again, without being reopened.
  QTRY_COMPARE(totalIn(*t, "RUB").records, before.records + 1);
  t = openFromMenu(*w);
  EXPECT_EQ(t->totalRows().size(), 1);
  EXPECT_EQ(totalIn(*t, "RUB").records, before.records + 1);
  EXPECT_EQ(totalIn(*t, "RUB").sum, Amount::parse(before.sum) + Amount::parse(u"201.00"));
  EXPECT_EQ(totalIn(*t, "RUB").expiring, Amount::parse(before.expiring) + Amount::parse(u"201.00"));

  auto* item = w->findChild<QAction*>(q("miTotals"));
  EXPECT_EQ(item->text().remove(u'&'), q("Итоги по стоимости"));
  lang::LoadLanguage(q("de"));
  w->LocalizeMainWindow();
  EXPECT_EQ(item->text().remove(u'&'), q("Kostensummen"));
  EXPECT_EQ(t->windowTitle(), q("Kostensummen"));
  EXPECT_EQ(t->findChild<QRadioButton*>(q("RadioButton1"))->text(), q("Nach &Abteilungen"));
  EXPECT_EQ(t->findChild<QRadioButton*>(q("RadioButton3"))->text(), q("Nach &Jahren"));
  EXPECT_EQ(t->grid()->horizontalHeaderItem(registry::kTotalsCurrency)->text(), q("Währung"));
  EXPECT_EQ(t->findChild<QPushButton*>(q("Button2"))->text(), q("Schließen"));
  EXPECT_EQ(t->grid()->horizontalHeaderItem(registry::kTotalsGroup)->text(), q("Abteilung"));
  EXPECT_EQ(column(*t, registry::kTotalsGroup).last(), q("Gesamt"));
  EXPECT_TRUE(column(*t, registry::kTotalsGroup).contains(q("(ohne Abteilung)")));
}

// Amounts in two currencies in one department are never added up; a record
// without a currency counts under the register's default, whichever it is,
// and the window takes that default from the register's settings.
TEST_F(TotalsTest, SumsArePerCurrencyAndARecordWithoutOneTakesTheDefault) {
  onlyOwnRecords();
  const char* const dept = "Валютный отдел";
  sql(q("INSERT INTO licDeparts (DeptName) VALUES (:n)"), {{"n", q(dept)}});
  const QVariant d = sql(q("SELECT ID FROM licDeparts WHERE DeptName = :n"), {{"n", q(dept)}}).rows[0][0];
  const QVariant none;
  insert("Евро", 100.00, 2, 10, d, none, 1, false, q("EUR"));
  insert("Рубли", 50.00, none, 400, d, none, 1, false, q("RUB"));
  insert("Без валюты", 30.00, none, 10, d, none);
  insert("Доллары без стоимости", none, none, 10, d, none, 1, false, q("USD"));
  insert("Евро без отдела", 7.50, none, 10, none, none, 1, false, q("EUR"));

  const struct {
    const char* defaultCurrency;
    QStringList groups, totals;
  } cases[] = {
      {"RUB",
       {q("Валютный отдел|EUR|1|200.00|200.00"), q("Валютный отдел|RUB|2|80.00|30.00"),
        q("Валютный отдел|USD|1|0.00|0.00"), q("|EUR|1|7.50|7.50")},
       {q("|EUR|2|207.50|207.50"), q("|RUB|2|80.00|30.00"), q("|USD|1|0.00|0.00")}},
      {"EUR",
       {q("Валютный отдел|EUR|2|230.00|230.00"), q("Валютный отдел|RUB|1|50.00|0.00"),
        q("Валютный отдел|USD|1|0.00|0.00"), q("|EUR|1|7.50|7.50")},
       {q("|EUR|3|237.50|237.50"), q("|RUB|1|50.00|0.00"), q("|USD|1|0.00|0.00")}},
  };
  auto w = signIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaultCurrency);
    const CostTotals totals = totalsOf(*w, TotalsGrouping::Department, q(c.defaultCurrency));
    EXPECT_EQ(lines(totals.groups), c.groups);
    EXPECT_EQ(lines(totals.totals), c.totals);
  }
  // An empty list still has its total, in the default currency.
  sql(q("UPDATE licenses SET active = 0"));
  w->qLicListRefresh();
  EXPECT_EQ(lines(totalsOf(*w, TotalsGrouping::Category, q("EUR")).totals), QStringList{q("|EUR|0|0.00|0.00")});

  sql(q("UPDATE licenses SET active = 1 WHERE DeptID = :d OR name = :n"), {{"d", d}, {"n", q("Евро без отдела")}});
  sql(q("UPDATE LicSettings SET Value = 'EUR' WHERE Name = 'DefaultCurrency'"));
  w->qLicListRefresh();
  TotalsWindow* t = openFromMenu(*w);
  EXPECT_EQ(lines(t->shownGroups()), cases[1].groups);
  EXPECT_EQ(lines(t->totalRows()), cases[1].totals);
  EXPECT_EQ(column(*t, registry::kTotalsCurrency),
            (QStringList{q("EUR"), q("RUB"), q("USD"), q("EUR"), q("EUR"), q("RUB"), q("USD")}));
}

// By year: a renewed record's closed terms count in the years their costs
// fell in, its current term in the year it started (else the year it
// ends), the record once in a year however many of its terms fall there; a
// term without dates under "no date", last; the part expiring is
// the current terms' alone; terms of a record the totals leave out do not
// count. The window shows it so and the workbook holds it so.
TEST_F(TotalsTest, ByYearCountsEachTermInTheYearItsCostFallsIn) {
  onlyOwnRecords();
  const QVariant none;
  insert("Продлённая", 100.00, 2, 10, none, none, 1, false, none, q("2026-02-01"));
  insert("Без даты начала", 5.00, none, 400, none, none, 1, false, q("RUB"), none);
  insert("Неактивная с историей", 1000.00, none, 10, none, none, 0, false, none, q("2026-02-01"));
  const QVariant renewed = idOf("Продлённая");
  insertTerm(renewed, q("2025-02-01"), q("2025-12-31"), 90.00, q("RUB"), 2);
  insertTerm(renewed, q("2026-01-01"), q("2026-01-31"), 20.00, q("RUB"), none);
  insertTerm(renewed, q("2024-02-01"), q("2025-01-31"), 40.00, q("EUR"), none);
  insertTerm(renewed, none, none, 10.00, none, none);
  insertTerm(idOf("Неактивная с историей"), q("2025-02-01"), q("2026-01-31"), 1000.00, q("RUB"), none);

  const QString later = QString::number(QDate::currentDate().addDays(400).year());
  const QStringList groups = {q("2024|EUR|1|40.00|"), q("2025|RUB|1|180.00|"), q("2026|RUB|1|220.00|200.00"),
                              later + q("|RUB|1|5.00|0.00"), q("|RUB|1|10.00|")};
  const QStringList totals = {q("|EUR|1|40.00|"), q("|RUB|2|415.00|200.00")};
  auto w = signIn();
  const CostTotals byYear = totalsOf(*w, TotalsGrouping::Year);
  EXPECT_EQ(lines(byYear.groups), groups);
  EXPECT_EQ(lines(byYear.totals), totals);
  // By department the closed terms add nothing.
  EXPECT_EQ(lines(totalsOf(*w, TotalsGrouping::Department).totals), QStringList{q("|RUB|2|205.00|200.00")});

  TotalsWindow* t = openFromMenu(*w);
  auto* note = t->findChild<QLabel*>(q("Label2"));
  EXPECT_FALSE(note->isVisible());
  t->findChild<QRadioButton*>(q("RadioButton3"))->click();
  EXPECT_EQ(t->grouping(), TotalsGrouping::Year);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(t->grid()->horizontalHeaderItem(registry::kTotalsGroup)->text(), q("Год"));
  EXPECT_EQ(column(*t, registry::kTotalsGroup),
            (QStringList{q("2024"), q("2025"), q("2026"), later, q("(без даты)"), q("Итого"), q("Итого")}));
  EXPECT_EQ(column(*t, registry::kTotalsExpiring)[1], QString()) << "closed terms alone: nothing expiring";
  // Years sort as numbers, "no date" after every year.
  clickTitle(*t, registry::kTotalsGroup);
  clickTitle(*t, registry::kTotalsGroup);
  EXPECT_EQ(column(*t, registry::kTotalsGroup).mid(0, 5),
            (QStringList{q("(без даты)"), later, q("2026"), q("2025"), q("2024")}));

  t->findChild<QPushButton*>(q("Button1"))->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{});
  ASSERT_EQ(opened_.size(), 1);
  const reportstest::Sheet sheet = reportstest::readSheet(opened_[0]);
  EXPECT_EQ(sheet.cell(0, registry::kTotalsGroup)->text, q("Год"));
  EXPECT_EQ(sheetLines(sheet),
            (QStringList{q("(без даты)|RUB|1|10.00|"), later + q("|RUB|1|5.00|0.00"), q("2026|RUB|1|220.00|200.00"),
                         q("2025|RUB|1|180.00|"), q("2024|EUR|1|40.00|"), q("Итого|EUR|1|40.00|"),
                         q("Итого|RUB|2|415.00|200.00")}));
}

// The sums as the chosen language writes numbers: its group separator and
// decimal sign, counts grouped alike.
TEST_F(TotalsTest, SumsFollowTheLanguagesNumbers) {
  insertTestRecords();
  auto w = signIn();
  TotalsWindow* t = openFromMenu(*w);
  const QLocale before;
  const struct {
    const char* language;
    QLocale locale;
    const char* sum;  // of 3703728.67
    const char* expiring;
  } cases[] = {
      {"en", QLocale(QLocale::English, QLocale::UnitedStates), "3,703,728.67", "3,703,715.67"},
      {"fr", QLocale(QLocale::French, QLocale::France), "3\u202F703\u202F728,67", "3\u202F703\u202F715,67"},
      {"de", QLocale(QLocale::German, QLocale::Germany), "3.703.728,67", "3.703.715,67"},
      {"ru", QLocale(QLocale::Russian, QLocale::Russia), "3\u00A0703\u00A0728,67", "3\u00A0703\u00A0715,67"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    lang::LoadLanguage(q(c.language));
    QLocale::setDefault(c.locale);
    w->LocalizeMainWindow();
    const int row = gridRow(*t, q(kExactDept), "RUB");
    ASSERT_GE(row, 0);
    EXPECT_EQ(t->grid()->item(row, registry::kTotalsSum)->text(), QString::fromUtf8(c.sum));
    EXPECT_EQ(t->grid()->item(row, registry::kTotalsExpiring)->text(), QString::fromUtf8(c.expiring));
    EXPECT_EQ(t->grid()->item(row, registry::kTotalsRecords)->text(), q("26"));
    EXPECT_EQ(column(*t, registry::kTotalsRecords).last(), reports::toLocalWhole(totalIn(*t, "RUB").records, c.locale));
  }
  QLocale::setDefault(before);
}

}  // namespace
