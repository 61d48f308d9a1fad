// The cost totals: the sums of the list by department and by category
// against a query of their own on the same database, exact to the kopeck;
// what they leave out (inactive records, a record not yet saved, values not
// yet saved); the window's sorting with the total last, its export read back
// from the workbook, and its language.

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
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
// whole kopecks, the quantity where it is given.
const char* const kExpected =
    "SELECT %1, COUNT(*), "
    "COALESCE(SUM(CAST(ROUND(l.cost * 100, 0) AS BIGINT) * COALESCE(l.Qty, 1)), 0), "
    "COALESCE(SUM(CASE WHEN l.DTexpire >= :today AND l.DTexpire <= :last "
    "THEN CAST(ROUND(l.cost * 100, 0) AS BIGINT) * COALESCE(l.Qty, 1) END), 0) "
    "FROM licenses l LEFT JOIN licDeparts d ON d.ID = l.DeptID LEFT JOIN licCategories c ON c.catID = l.category "
    "WHERE l.dtdelete IS NULL AND l.active = 1 AND l.DTexpire >= '2008-01-01' AND l.DTexpire <= '2100-01-01' "
    "GROUP BY %1";

// A group's figures as the client prints them.
struct Figures {
  int records = 0;
  QString sum, expiring;
  bool operator==(const Figures&) const = default;
};
void PrintTo(const Figures& f, std::ostream* out) {
  *out << f.records << " / " << f.sum.toStdString() << " / " << f.expiring.toStdString();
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
              const QVariant& category, int active = 1, bool deleted = false) {
    sql(q("INSERT INTO licenses ([type], name, DTstart, DTexpire, cost, Qty, active, DeptID, category, dtdelete) "
          "VALUES ('Лицензия', :name, '2020-01-01', :exp, :cost, :qty, :active, :dept, :cat, :del)"),
        {{"name", q(name)},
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
  // and deleted.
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
  }

  std::map<QString, Figures> expected(TotalsGrouping by) {
    const QString group = by == TotalsGrouping::Department ? q("d.DeptName") : q("c.catName");
    std::map<QString, Figures> groups;
    for (const QVariantList& row : sql(q(kExpected).arg(group), {{"today", day(0)}, {"last", day(90)}}).rows)
      groups[row[0].toString()] = {row[1].toInt(), Amount::fromHundredths(row[2].toLongLong()).toString(),
                                   Amount::fromHundredths(row[3].toLongLong()).toString()};
    return groups;
  }
  static Figures figures(const TotalsRow& row) { return {row.records, row.sum.toString(), row.expiring.toString()}; }
  static std::map<QString, Figures> byGroup(const CostTotals& totals) {
    std::map<QString, Figures> groups;
    for (const TotalsRow& row : totals.groups) groups[row.group] = figures(row);
    return groups;
  }
  static Figures sumOf(const std::map<QString, Figures>& groups) {
    Figures all;
    Amount sum, expiring;
    for (const auto& [name, f] : groups) {
      all.records += f.records;
      sum += Amount::parse(f.sum);
      expiring += Amount::parse(f.expiring);
    }
    all.sum = sum.toString();
    all.expiring = expiring.toString();
    return all;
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
  const QDate today = QDate::currentDate();
  for (const TotalsGrouping by : {TotalsGrouping::Department, TotalsGrouping::Category}) {
    SCOPED_TRACE(by == TotalsGrouping::Department ? "by department" : "by category");
    const CostTotals totals = registry::costTotals(w->qLicList(), by, today);
    const std::map<QString, Figures> want = expected(by);
    EXPECT_EQ(byGroup(totals), want);
    EXPECT_EQ(figures(totals.total), sumOf(want));
    EXPECT_TRUE(want.count(QString())) << "a group without a name";
    // By name, the group without one last.
    ASSERT_FALSE(totals.groups.isEmpty());
    EXPECT_TRUE(totals.groups.last().group.isEmpty());
    for (qsizetype i = 1; i + 1 < totals.groups.size(); ++i)
      EXPECT_LT(QString::localeAwareCompare(totals.groups[i - 1].group, totals.groups[i].group), 0);
  }
  // Ten dimes, ten twenty-kopeck pieces, three times 1,234,567.89, a hundred
  // times seven kopecks and three times five, of which the ten-day, today's
  // and the 90-day records expire; the record without a cost counts.
  const CostTotals byDept = registry::costTotals(w->qLicList(), TotalsGrouping::Department, today);
  EXPECT_EQ(byGroup(byDept)[q(kExactDept)], (Figures{26, q("3703728.67"), q("3703715.67")}));
  EXPECT_EQ(byGroup(byDept)[QString()].sum, q("10.01"));

  // The list showing inactive records too: they still do not count.
  child<QCheckBox>(*w, "CheckBox1")->click();
  ASSERT_GE(rowOf(*w, "Неактивная дорогая"), 0);
  EXPECT_EQ(byGroup(registry::costTotals(w->qLicList(), TotalsGrouping::Department, today)), byGroup(byDept));
}

TEST_F(TotalsTest, ARecordBeingCreatedOrEditedCountsAsStored) {
  auto w = signIn();
  TotalsWindow* t = openFromMenu(*w);
  const Figures before = figures(t->total());
  db::Dataset& list = w->qLicList();

  button(*w, "Button6")->click();  // create
  ASSERT_EQ(list.state(), db::Dataset::State::Insert);
  type(*w, "DBEdit1", q("Новая дорогая"));
  list.setValue(q("Стоимость"), 5000000);
  list.setValue(q("Активная"), true);
  t = openFromMenu(*w);
  EXPECT_EQ(figures(t->total()), before);
  button(*w, "Button10")->click();  // cancel
  // Dropping the typed record asks first; the test's answer is yes.
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgDropChanges)});
  MessageBox::clearShown();

  click(*w, windowtest::kOwnRow);
  button(*w, "Button4")->click();  // edit
  ASSERT_TRUE(list.isPending());
  list.setValue(q("Стоимость"), 7777777);
  t = openFromMenu(*w);
  EXPECT_EQ(figures(t->total()), before);
  EXPECT_TRUE(w->inWorkingMode());
  EXPECT_EQ(MessageBox::shown(), QStringList{});
}

TEST_F(TotalsTest, WindowSortsWithTheTotalLastAndExportsWhatItShows) {
  insertTestRecords();
  auto w = signIn();
  TotalsWindow* t = openFromMenu(*w);
  EXPECT_EQ(t->windowTitle(), q("Итоги по стоимости"));
  const CostTotals byDept = registry::costTotals(w->qLicList(), TotalsGrouping::Department, QDate::currentDate());
  const qsizetype groups = byDept.groups.size();
  ASSERT_EQ(t->grid()->rowCount(), groups + 1);
  EXPECT_EQ(t->grid()->horizontalHeaderItem(registry::kTotalsGroup)->text(), q("Отдел"));
  EXPECT_EQ(column(*t, registry::kTotalsGroup).last(), q("Итого"));
  EXPECT_TRUE(t->grid()->item(int(groups), registry::kTotalsSum)->font().bold());
  EXPECT_EQ(column(*t, registry::kTotalsGroup)[groups - 1], q("(без отдела)"));
  EXPECT_EQ(column(*t, registry::kTotalsSum).last(), byDept.total.sum.toLocalString());
  EXPECT_TRUE(t->grid()->item(0, registry::kTotalsSum)->textAlignment() & Qt::AlignRight);

  // Each column ascending, then descending; the total stays below.
  for (const int c : {int(registry::kTotalsSum), int(registry::kTotalsRecords), int(registry::kTotalsExpiring),
                      int(registry::kTotalsGroup)}) {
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
        }
      }
      EXPECT_EQ(column(*t, registry::kTotalsGroup).last(), q("Итого"));
      EXPECT_EQ(column(*t, registry::kTotalsSum).last(), byDept.total.sum.toLocalString());
      EXPECT_EQ(t->grid()->rowCount(), groups + 1);
    }
  }
  EXPECT_EQ(t->shownGroups().first().group, QString()) << "by name descending: the group without one first";

  // By category, sorted by sum descending, as the workbook then holds it.
  t->findChild<QRadioButton*>(q("RadioButton2"))->click();
  EXPECT_EQ(t->grouping(), TotalsGrouping::Category);
  EXPECT_EQ(t->grid()->horizontalHeaderItem(registry::kTotalsGroup)->text(), q("Категория"));
  EXPECT_EQ(column(*t, registry::kTotalsGroup)[t->grid()->rowCount() - 2], q("(без категории)"));
  clickTitle(*t, registry::kTotalsSum);
  clickTitle(*t, registry::kTotalsSum);
  const QList<TotalsRow> shown = t->shownGroups();

  t->findChild<QPushButton*>(q("Button1"))->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{});
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_EQ(QFileInfo(opened_[0]).suffix(), q("xlsx"));
  const reportstest::Sheet sheet = reportstest::readSheet(opened_[0]);
  EXPECT_EQ(sheet.name, q("Итоги"));
  ASSERT_EQ(sheet.rows, shown.size() + 2);
  const QStringList titles = {q("Категория"), q("Записей"), q("Сумма"), q("Истекает за 90 дней")};
  for (int c = 0; c < titles.size(); ++c) EXPECT_EQ(sheet.cell(0, c)->text, titles[c]);
  for (int r = 0; r <= shown.size(); ++r) {
    const TotalsRow& row = r < shown.size() ? shown[r] : t->total();
    SCOPED_TRACE(row.group.toStdString());
    EXPECT_EQ(sheet.cell(r + 1, 0)->text,
              r < shown.size() ? registry::groupTitle(row, TotalsGrouping::Category) : q("Итого"));
    const QString numbers[] = {QString::number(row.records), row.sum.toString(), row.expiring.toString()};
    for (int c = 1; c <= 3; ++c) {
      const reportstest::SheetCell* cell = sheet.cell(r + 1, c);
      ASSERT_NE(cell, nullptr) << c;
      EXPECT_TRUE(cell->type.isEmpty() || cell->type == u"n") << "a number, not " << cell->type.toStdString();
      EXPECT_EQ(cell->text.toDouble(), numbers[c - 1].toDouble()) << c;
    }
  }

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
}

TEST_F(TotalsTest, ReopeningReadsTheListAnewAndTheWindowFollowsTheLanguage) {
  auto w = signIn();
  TotalsWindow* t = openFromMenu(*w);
  const Figures before = figures(t->total());
  insert("Добавлена другим", 100.50, 2, 10, QVariant(), QVariant());
  w->qLicListRefresh();
  // The open window follows the list read again, without being reopened.
  QTRY_COMPARE(t->total().records, before.records + 1);
  t = openFromMenu(*w);
  EXPECT_EQ(t->total().records, before.records + 1);
  EXPECT_EQ(t->total().sum, Amount::parse(before.sum) + Amount::parse(u"201.00"));
  EXPECT_EQ(t->total().expiring, Amount::parse(before.expiring) + Amount::parse(u"201.00"));

  auto* item = w->findChild<QAction*>(q("miTotals"));
  EXPECT_EQ(item->text().remove(u'&'), q("Итоги по стоимости"));
  lang::LoadLanguage(q("de"));
  w->LocalizeMainWindow();
  EXPECT_EQ(item->text().remove(u'&'), q("Kostensummen"));
  EXPECT_EQ(t->windowTitle(), q("Kostensummen"));
  EXPECT_EQ(t->findChild<QRadioButton*>(q("RadioButton1"))->text(), q("Nach Abteilungen"));
  EXPECT_EQ(t->findChild<QPushButton*>(q("Button2"))->text(), q("Schließen"));
  EXPECT_EQ(t->grid()->horizontalHeaderItem(registry::kTotalsGroup)->text(), q("Abteilung"));
  EXPECT_EQ(column(*t, registry::kTotalsGroup).last(), q("Gesamt"));
  EXPECT_TRUE(column(*t, registry::kTotalsGroup).contains(q("(ohne Abteilung)")));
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
    const int row = int(column(*t, registry::kTotalsGroup).indexOf(q(kExactDept)));
    ASSERT_GE(row, 0);
    EXPECT_EQ(t->grid()->item(row, registry::kTotalsSum)->text(), QString::fromUtf8(c.sum));
    EXPECT_EQ(t->grid()->item(row, registry::kTotalsExpiring)->text(), QString::fromUtf8(c.expiring));
    EXPECT_EQ(t->grid()->item(row, registry::kTotalsRecords)->text(), q("26"));
    EXPECT_EQ(column(*t, registry::kTotalsRecords).last(), reports::toLocalWhole(t->total().records, c.locale));
  }
  QLocale::setDefault(before);
}

}  // namespace
