// Finding and presenting: the search fields, column sorting, the grid's
// colours and check-box cells, and in-cell editing, on a fresh demo
// database per test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "db/connection.h"
#include "db/error.h"
#include "lang/formtranslation.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/system.h"
#include "platform/ui/messagebox.h"
#include "register/gridrules.h"
#include "register/search.h"
#include "registry/griddelegate.h"
#include "registry/mainwindow.h"
#include "registry/registerlist.h"
#include "registry/rowcolors.h"
#include "testsupport.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::MainWindow;

using windowtest::q;

TEST(GridRules, ColourBandsByDaysLeft) {
  const QColor black(Qt::black), white(Qt::white);
  struct Case {
    QVariant days;
    QColor background, text;
  };
  const Case cases[] = {
      {0, black, white},
      {-3, black, white},  // expired, in the list and the export alike
      {1, QColor(0xFF, 0x2C, 0x00), black},
      {14, QColor(0xFF, 0x2C, 0x00), black},
      {15, QColor(0xFF, 0x6C, 0x00), black},
      {29, QColor(0xFF, 0x6C, 0x00), black},
      {30, QColor(0xFF, 0xBE, 0x00), black},
      {89, QColor(0xFF, 0xBE, 0x00), black},
      {90, white, black},
      {3650, white, black},
      {QVariant(), white, black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.days.toString().toStdString());
    const registry::RowColors colors = registry::rowColors(c.days);
    EXPECT_EQ(colors.background, c.background);
    EXPECT_EQ(colors.text, c.text);
    // Selected: blue whatever the days.
    EXPECT_EQ(registry::rowColors(c.days, true).background, QColor(0, 0, 0xFF));
    EXPECT_EQ(registry::rowColors(c.days, true).text, white);
  }
}

TEST(GridRules, TheCancelByCellTakesTheBandOfTheDaysToItsDate) {
  const QDate today(2027, 3, 1);
  const registry::RowColors row{QColor(0xFF, 0xBE, 0x00), Qt::black};  // the row's own band
  struct Case {
    QVariant cancelBy;
    QColor background, text;
  };
  const Case cases[] = {
      {QDate(2027, 3, 1), Qt::black, Qt::white},  // the last day: as an expiry
      {QDate(2027, 2, 20), Qt::black, Qt::white},
      {QDate(2027, 3, 2), QColor(0xFF, 0x2C, 0x00), Qt::black},
      {QDateTime(QDate(2027, 3, 16), QTime(0, 0)), QColor(0xFF, 0x6C, 0x00), Qt::black},
      {q("2027-03-31"), QColor(0xFF, 0xBE, 0x00), Qt::black},  // as the embedded engine hands it over
      {q("2027-05-30 00:00:00.000"), Qt::white, Qt::black},
      {QVariant(QMetaType(QMetaType::QDate)), row.background, row.text},  // none: the row's colours
      {q("no date"), row.background, row.text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelBy.toString().toStdString());
    const registry::RowColors colors = registry::cancelByColors(c.cancelBy, today, row, false);
    EXPECT_EQ(colors.background, c.background);
    EXPECT_EQ(colors.text, c.text);
    EXPECT_EQ(registry::cancelByColors(c.cancelBy, today, row, true).background, QColor(0, 0, 0xFF));
  }
}

TEST(GridRules, FlagColumnsAndSortExpressions) {
  for (const char* f : {"За 15 дней", "За 30 дней", "За 90 дней", "Активная"}) {
    EXPECT_TRUE(registry::isFlagField(q(f))) << f;
    EXPECT_TRUE(registry::sortExpression(q(f)).isEmpty()) << f;
  }
  for (const char* f : {"Наименование", "Осталось дней", "url", "№"}) EXPECT_FALSE(registry::isFlagField(q(f))) << f;
  EXPECT_EQ(registry::sortExpression(q("№")), q("2"));
  EXPECT_EQ(registry::sortExpression(q("Тип")), q("l.[type]"));
  EXPECT_EQ(registry::sortExpression(q("URL")), QString());  // by field name, not by title
}

TEST(GridDelegate, ACellShowsOneLineCutToItsWidth) {
  const QFont font = QApplication::font();
  const QFontMetrics metrics(font);
  const QString longLine = QString(200000, u'ж');  // laid out in part only
  struct Case {
    QString text;
    int width;
    QString starts;  // what the shown text begins with
    bool cut;        // ends with "…"
  };
  const Case cases[] = {
      {QStringLiteral("Крамвель"), 400, QStringLiteral("Крамвель"), false},
      {QStringLiteral("Облачное хранилище для отдела продаж"), 80, QStringLiteral("Обл"), true},
      {QStringLiteral("Первая строка\nвторая строка"), 400, QStringLiteral("Первая строка"), true},
      {QStringLiteral("Первая строка\r\n  \n"), 400, QStringLiteral("Первая строка"), false},
      {longLine, 120, QStringLiteral("жж"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.left(40).toStdString());
    const QString shown = registry::GridDelegate::fittedText(c.text, font, c.width);
    EXPECT_TRUE(shown.startsWith(c.starts)) << shown.toStdString();
    EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << shown.toStdString();
    EXPECT_FALSE(shown.contains(u'\n'));
    EXPECT_LE(metrics.horizontalAdvance(shown), c.width);
    if (!c.cut) {
      EXPECT_EQ(shown, c.starts);
    }
  }
}

TEST(Search, TheValueIsAParameterNeverStatementText) {
  const registry::SearchCondition name = registry::searchCondition(0, q("O'Brien"), {}, q("Наименование"));
  EXPECT_EQ(name.clause, q(" and l.name like :search"));
  EXPECT_EQ(name.value.toString(), q("%O'Brien%"));
  EXPECT_EQ(registry::searchCondition(7, q("x"), {}, {}).clause, q(" and docName  like :search"));
  EXPECT_EQ(registry::searchCondition(2, {}, QDate(2024, 3, 5), {}).value.toDate(), QDate(2024, 3, 5));
  EXPECT_EQ(registry::searchCondition(3, q(" 15 "), {}, {}).value.toLongLong(), 15);
  EXPECT_TRUE(registry::searchCondition(-1, q("x"), {}, {}).clause.isEmpty());
  lang::resetLanguage();
  for (const char* bad : {"abc", "", "1.5", "15; drop table licenses"}) {
    try {
      registry::searchCondition(3, q(bad), {}, q("Осталось дней"));
      ADD_FAILURE() << bad;
    } catch (const lang::Refusal& e) {
      EXPECT_EQ(e.message(), q("Поле «Осталось дней»: «%1» не является целым числом.").arg(q(bad)));
    }
  }
}

class GridTest : public windowtest::RegisterWindowTest {
 protected:
  // Ids of the live, active records meeting a condition, as the list with
  // its default filters would show them.
  QList<qlonglong> expected(const QString& condition, const db::Params& params = {}) {
    const db::Result r = sql(q("SELECT l.id FROM licenses l "
                               "LEFT JOIN licworkersContacts wc ON l.responsible = wc.workerID "
                               "LEFT JOIN licCategories c ON c.catID = l.category "
                               "LEFT JOIN licDeparts d ON d.id = l.deptID "
                               "WHERE l.dtdelete IS NULL AND l.active = 1 AND ") +
                                 condition + q(" ORDER BY l.id"),
                             params);
    QList<qlonglong> ids;
    for (const QVariantList& row : r.rows) ids.append(row[0].toLongLong());
    return ids;
  }
  static QList<qlonglong> listed(MainWindow& w, bool sorted = true) {
    db::Dataset& ds = w.qLicList();
    QList<qlonglong> ids;
    for (int r = 0; r < ds.recordCount(); ++r) ids.append(ds.value(r, ds.field("id")).toLongLong());
    if (sorted) std::sort(ids.begin(), ids.end());
    return ids;
  }
  static QStringList column(MainWindow& w, const char* field) {
    db::Dataset& ds = w.qLicList();
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r) values.append(ds.value(r, ds.field(q(field))).toString());
    return values;
  }
  static void find(MainWindow& w, int field, const QString& text = {}) {
    child<QComboBox>(w, "ComboBox1")->setCurrentIndex(field);
    const registry::SearchInput input = registry::searchField(field)->input;
    if (input == registry::SearchInput::Name)
      child<QComboBox>(w, "ComboBox2")->setEditText(text);
    else if (input != registry::SearchInput::Date)
      child<QLineEdit>(w, "Edit1")->setText(text);
    child<QPushButton>(w, "Button3")->click();
  }
  static void clickTitle(MainWindow& w, const char* field) {
    QHeaderView* h = grid(w)->horizontalHeader();
    const int c = columnOf(w, field);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
  }
};

TEST_F(GridTest, EachSearchFieldFindsWhatItShould) {
  sql(q("UPDATE licenses SET name = 'Отчёт O''Brien 100%' WHERE name = 'Ладогрид Таблицы Про'"));
  auto w = signIn();
  struct Case {
    int field;
    const char* text;
    const char* condition;  // what the list must then hold
  };
  const Case cases[] = {
      {0, "веримакс", "l.name LIKE '%Веримакс%'"},         // any case
      {0, "O'Brien", "l.name = 'Отчёт O''Brien 100%'"},    // a quote is a quote
      {0, "100%", "l.name LIKE '%100%'"},                  // "%" keeps its meaning
      {0, "Zelmora В_ктор", "l.name = 'Zelmora Вектор'"},  // "_" is any one character
      {0, "' or 1=1 --", "1 = 0"},                         // finds nothing, changes nothing
      {3, "15", "l.daysleft = 15"},
      {4, "продлен", "l.notes LIKE '%продлен%'"},
      {5, "Белов Сергей Игоревич", "wc.FIO = 'Белов Сергей Игоревич'"},
      {6, "Облачные сервисы", "c.catName = 'Облачные сервисы'"},
      {6, "Нет такой категории", "1 = 0"},
      {7, "", "l.docName IS NOT NULL"},  // empty text: every row that has one
      {8, "Тальвирон", "l.agentName LIKE '%Тальвирон%'"},
      {9, "Бухгалтерия", "d.DeptName = 'Бухгалтерия'"},
      {11, "rub", "l.currency = 'RUB'"},  // the code in any case
      {11, "EUR", "1 = 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.text);
    find(*w, c.field, q(c.text));
    const QList<qlonglong> want = expected(q(c.condition));
    EXPECT_EQ(listed(*w), want);
    if (QString::fromUtf8(c.condition) != u"1 = 0") {
      EXPECT_FALSE(want.isEmpty());
    }
  }
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  EXPECT_EQ(sql(q("SELECT count(*) FROM licenses")).rows[0][0].toInt(), 50);

  // Dates: the picked day exactly.
  const db::Result r = sql(q("SELECT DTstart, DTexpire FROM licenses WHERE name = 'Крамвель Бэкап Сервер'"));
  auto* picker = child<QDateEdit>(*w, "DateTimePicker3");
  picker->setDate(r.rows[0][0].toDate());
  find(*w, 1);
  EXPECT_EQ(listed(*w), expected(q("l.DTstart = :d"), {{"d", r.rows[0][0]}}));
  picker->setDate(r.rows[0][1].toDate());
  find(*w, 2);
  EXPECT_EQ(listed(*w), expected(q("l.DTexpire = :d"), {{"d", r.rows[0][1]}}));
  EXPECT_GE(listed(*w).size(), 1);
  // The last day to cancel: the expiry less the notice period, where there is one.
  const QDate cancelBy = r.rows[0][1].toDate().addDays(-60);
  sql(q("UPDATE licenses SET noticeDays = 60 WHERE name = 'Крамвель Бэкап Сервер'"));
  picker->setDate(cancelBy);
  find(*w, 10);
  EXPECT_EQ(listed(*w),
            expected(q("l.noticeDays > 0 AND DATEADD(DAY, -l.noticeDays, l.DTexpire) = :d"), {{"d", cancelBy}}));
  EXPECT_GE(listed(*w).size(), 1);

  // Return all.
  child<QPushButton>(*w, "Button9")->click();
  EXPECT_EQ(listed(*w), expected(q("1 = 1")));
}

TEST_F(GridTest, SearchEditorsFollowTheFieldAndListTheNames) {
  auto w = signIn();
  const int before = w->qLicList().recordCount();
  auto* fields = child<QComboBox>(*w, "ComboBox1");
  auto* edit = child<QLineEdit>(*w, "Edit1");
  auto* names = child<QComboBox>(*w, "ComboBox2");
  auto* picker = child<QDateEdit>(*w, "DateTimePicker3");
  EXPECT_EQ(picker->date(), QDate(2021, 12, 23));
  struct Case {
    int field;
    bool edit, names, date;
    int items;  // names listed
  };
  const Case cases[] = {{0, true, false, false, 0},  {1, false, false, true, 0}, {3, true, false, false, 0},
                        {5, false, true, false, 11}, {6, false, true, false, 7}, {9, false, true, false, 4},
                        {-1, false, false, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    fields->setCurrentIndex(c.field);
    EXPECT_EQ(edit->isVisible(), c.edit);
    EXPECT_EQ(names->isVisible(), c.names);
    EXPECT_EQ(picker->isVisible(), c.date);
    if (c.names) {
      EXPECT_EQ(names->count(), c.items);
      EXPECT_EQ(names->currentIndex(), -1);
    }
  }
  // Choosing a field alone changes nothing; with none chosen Find shows all.
  EXPECT_EQ(w->qLicList().recordCount(), before);
  child<QPushButton>(*w, "Button3")->click();
  EXPECT_EQ(w->qLicList().recordCount(), before);

  // A responsible person sees only their own name.
  auto resp = signIn(q("demo_resp"));
  child<QComboBox>(*resp, "ComboBox1")->setCurrentIndex(5);
  EXPECT_EQ(child<QComboBox>(*resp, "ComboBox2")->count(), 1);
}

TEST_F(GridTest, DaysLeftThatIsNoNumberIsRefusedAndTheListStays) {
  auto w = signIn();
  find(*w, 0, q("Веримакс"));
  const QList<qlonglong> before = listed(*w);
  find(*w, 3, q("пять"));
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Поле «Осталось дней»: «пять» не является целым числом.")});
  EXPECT_EQ(listed(*w), before);
  // The earlier search is still the statement's: a refresh keeps it.
  w->qLicListRefresh();
  EXPECT_EQ(listed(*w), before);
}

TEST_F(GridTest, ASearchCombinesWithEveryFilterAndKeepsTheRecord) {
  auto w = signIn();
  find(*w, 0, q("Фьордекс"));
  EXPECT_EQ(listed(*w), expected(q("l.name LIKE '%Фьордекс%'")));
  // The record stays current across a search that still shows it.
  w->qLicList().locate("Наименование", q("Фьордекс ОС Сервер Стандарт"));
  find(*w, 0, q("Фьордекс ОС"));
  EXPECT_EQ(w->qLicList().value(q("Наименование")).toString(), q("Фьордекс ОС Сервер Стандарт"));

  // Only active: off. The search applies to inactive records too.
  child<QCheckBox>(*w, "CheckBox1")->click();
  const QList<qlonglong> all = listed(*w);
  EXPECT_GT(all.size(), expected(q("l.name LIKE '%Фьордекс ОС%'")).size());
  // Type filter: contracts only (none of these).
  child<QComboBox>(*w, "ComboBox3")->setCurrentIndex(1);
  EXPECT_TRUE(listed(*w).isEmpty());
  child<QComboBox>(*w, "ComboBox3")->setCurrentIndex(2);
  EXPECT_EQ(listed(*w), all);
  // The expiry range.
  child<QDateTimeEdit>(*w, "DateTimePicker5")->setDateTime(QDateTime(QDate::currentDate().addDays(100), QTime(0, 0)));
  const QList<qlonglong> soon = listed(*w);
  EXPECT_LT(soon.size(), all.size());
  for (const QString& expiry : column(*w, "Дата окончания"))
    EXPECT_LE(QDate::fromString(expiry.left(10), Qt::ISODate), QDate::currentDate().addDays(100));
}

TEST_F(GridTest, TitleClicksSortAndToggle) {
  auto w = signIn();
  auto names = [&] { return column(*w, "Наименование"); };
  auto sortedNames = [&](bool descending) {
    const db::Result r = sql(q("SELECT name FROM licenses WHERE dtdelete IS NULL AND active = 1 ORDER BY name") +
                             (descending ? q(" DESC") : QString()));
    QStringList out;
    for (const QVariantList& row : r.rows) out.append(row[0].toString());
    return out;
  };
  w->qLicList().locate("Наименование", q("Крамвель Бэкап Сервер"));
  clickTitle(*w, "Наименование");
  EXPECT_EQ(names(), sortedNames(false));
  EXPECT_EQ(w->qLicList().value(q("Наименование")).toString(), q("Крамвель Бэкап Сервер"));
  clickTitle(*w, "Наименование");
  EXPECT_EQ(names(), sortedNames(true));
  clickTitle(*w, "Наименование");
  EXPECT_EQ(names(), sortedNames(false));
  EXPECT_EQ(w->qLicList().sql().count(q(" order by ")), 1);

  // Another column in between: the first click there is ascending again.
  clickTitle(*w, "Тип");
  clickTitle(*w, "Наименование");
  EXPECT_EQ(names(), sortedNames(false));
  // A flag title changes nothing: the next click still toggles.
  const QString statement = w->qLicList().sql();
  const QList<qlonglong> order = listed(*w, false);
  clickTitle(*w, "За 15 дней");
  clickTitle(*w, "Активная");
  EXPECT_EQ(w->qLicList().sql(), statement);
  EXPECT_EQ(listed(*w, false), order);
  EXPECT_EQ(w->list().sortColumn(), q("Наименование"));
  EXPECT_TRUE(w->list().selectedRows().isEmpty());  // a title click selects no column
  clickTitle(*w, "Наименование");
  EXPECT_EQ(names(), sortedNames(true));

  // Days left sorts by the stored value: the longest expired first.
  clickTitle(*w, "Осталось дней");
  const db::Result byDays =
      sql(q("SELECT name FROM licenses WHERE dtdelete IS NULL AND active = 1 "
            "ORDER BY daysleft, id LIMIT 1"));
  EXPECT_EQ(names().first(), byDays.rows[0][0].toString());
}

TEST_F(GridTest, FindDropsTheOrderButTheToggleGoesOn) {
  auto w = signIn();
  clickTitle(*w, "Наименование");  // ascending
  find(*w, 0, q("order by l.name desc"));
  EXPECT_FALSE(w->qLicList().sql().contains(q(" order by l.name")));
  EXPECT_TRUE(listed(*w).isEmpty());
  // The typed "order by" is a value, not a clause to cut.
  clickTitle(*w, "Наименование");  // descending
  clickTitle(*w, "Наименование");  // ascending
  EXPECT_EQ(w->qLicList().sql().count(q(" order by ")), 1);
  EXPECT_TRUE(w->qLicList().sql().endsWith(q(" order by l.name")));
  EXPECT_EQ(w->qLicList().param(q("search")).toString(), q("%order by l.name desc%"));

  find(*w, 0, q("Веримакс"));
  EXPECT_FALSE(w->qLicList().sql().contains(q(" order by l.name")));
  clickTitle(*w, "Наименование");
  EXPECT_EQ(w->list().sortSuffix(), q(" desc"));
  QStringList names = column(*w, "Наименование");
  EXPECT_GT(names.first().compare(names.last()), 0);
}

TEST_F(GridTest, RowsArePaintedInTheirBands) {
  // One row of each band, a selected row and flag cells of both values.
  sql(q("UPDATE licenses SET exp30days = NULL WHERE name = 'Крамвель Бэкап Сервер'"));
  auto w = signIn();
  QTableView* g = grid(*w);
  struct Case {
    const char* name;
    int days;
    QRgb background;
  };
  const Case cases[] = {
      {"Облачное хранилище Orbilane Drive для отдела продаж", 0, 0x000000},  // expired: shows 0
      {"Тальвирон: Учёт и зарплата, дополнительные рабочие места", 0, 0x000000},
      {"Стратокод IDE Профессиональная", 1, 0xFF2C00},
      {"Крамвель Бэкап Сервер", 14, 0xFF2C00},
      {"Веримакс Щит Корпоративный", 15, 0xFF6C00},
      {"Выпуск сертификатов электронной подписи", 29, 0xFF6C00},
      {"Сопровождение локальной сети", 30, 0xFFBE00},
      {"Хостинг корпоративной почты", 89, 0xFFBE00},
      {"Фьордекс ОС Рабочая станция 11, корпоративная", 90, 0xFFFFFF},
  };
  const char* selectedRow = "Тальвирон: Кадры";
  g->selectionModel()->select(g->model()->index(rowOf(*w, selectedRow), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
  g->selectionModel()->select(g->model()->index(rowOf(*w, selectedRow), columnOf(*w, "Описание")),
                              QItemSelectionModel::Select);
  auto pixelAt = [&](const char* name, const char* field, QPoint offset = {3, 3}) {
    const QModelIndex at = g->model()->index(rowOf(*w, name), columnOf(*w, field));
    g->scrollTo(at);
    const QImage image = g->viewport()->grab().toImage();
    return image.pixel(g->visualRect(at).topLeft() + offset) & 0xFFFFFF;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(w->qLicList().value(rowOf(*w, c.name), w->qLicList().field("Осталось дней")).toInt(), c.days);
    // "Осталось дней" is right-aligned: its top left corner is background.
    EXPECT_EQ(pixelAt(c.name, "Осталось дней"), c.background);
    EXPECT_EQ(pixelAt(c.name, "№"), c.background);
  }
  EXPECT_EQ(pixelAt(selectedRow, "Осталось дней"), 0x0000FFu);
  EXPECT_EQ(pixelAt(selectedRow, "Тип"), 0x0000FFu);  // the whole row, not only its selected cells

  // Flag cells: a box on the grid's own background, ticked or empty; no
  // band, no selection blue.
  auto darkPixels = [&](const char* name, const char* field) {
    const QModelIndex at = g->model()->index(rowOf(*w, name), columnOf(*w, field));
    g->scrollTo(at);
    const QImage image = g->viewport()->grab().toImage();
    const QRect cell = g->visualRect(at);
    const QRect inner(cell.center() - QPoint(3, 3), QSize(7, 7));  // inside the box
    int dark = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
      for (int x = inner.left(); x <= inner.right(); ++x) dark += qGray(image.pixel(x, y)) < 110;
    return dark;
  };
  EXPECT_GT(darkPixels("Крамвель Бэкап Сервер", "За 15 дней"), 3);  // ticked
  EXPECT_EQ(darkPixels("Крамвель Бэкап Сервер", "За 30 дней"), 0);  // none: an empty box
  for (const char* name : {"Крамвель Бэкап Сервер", selectedRow}) {
    const QRgb corner = pixelAt(name, "За 90 дней", {2, 2});
    EXPECT_NE(corner, 0xFF2C00u);
    EXPECT_NE(corner, 0x0000FFu);
    EXPECT_GT(qGray(corner), 150) << name;
  }
}

TEST_F(GridTest, TheCancelByCellShowsItsDateInItsOwnBand) {
  // 89 days left (#FFBE00), 80 of them notice: the last day to cancel in 9
  // days (#FF2C00); without a notice period the cell is the row's.
  sql(q("UPDATE licenses SET noticeDays = 80 WHERE name = 'Хостинг корпоративной почты'"));
  sql(q("UPDATE licenses SET noticeDays = NULL WHERE name = 'Сопровождение локальной сети'"));
  auto w = signIn();
  QTableView* g = grid(*w);
  struct Case {
    const char* name;
    QString text;
    QRgb cell, row;
  };
  const Case cases[] = {
      {"Хостинг корпоративной почты", QDate::currentDate().addDays(9).toString(q("yyyy-MM-dd")), 0xFF2C00, 0xFFBE00},
      {"Сопровождение локальной сети", QString(), 0xFFBE00, 0xFFBE00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QModelIndex at = g->model()->index(rowOf(*w, c.name), columnOf(*w, "Отказ до"));
    EXPECT_EQ(at.data().toString(), c.text);
    g->scrollTo(at);
    const QImage image = g->viewport()->grab().toImage();
    EXPECT_EQ(image.pixel(g->visualRect(at).topLeft() + QPoint(2, 2)) & 0xFFFFFF, c.cell);
    const QModelIndex name = g->model()->index(at.row(), columnOf(*w, "Наименование"));
    g->scrollTo(name);
    EXPECT_EQ(g->viewport()->grab().toImage().pixel(g->visualRect(name).topLeft() + QPoint(2, 2)) & 0xFFFFFF, c.row);
  }
}

TEST_F(GridTest, ARowIsRepaintedInItsNewColoursAfterEachChange) {
  // Selected, unselected, its days left changed by another user and read
  // again: each painting shows the row as it is now, text included.
  auto w = signIn();
  QTableView* g = grid(*w);
  const char* name = "Крамвель Бэкап Сервер";  // 14 days left: #FF2C00
  auto cell = [&](const char* field) { return g->model()->index(rowOf(*w, name), columnOf(*w, field)); };
  // Only the row's strip is painted, as when the row alone has changed.
  auto background = [&] {
    g->scrollTo(cell("Наименование"));
    const QRect r = g->visualRect(cell("Наименование"));
    const QImage strip = g->viewport()->grab(QRect(0, r.top() + 1, g->viewport()->width(), r.height() - 2)).toImage();
    return strip.pixel(r.left() + 1, 0) & 0xFFFFFF;
  };
  // Pixels of the name's text: near black, or near white.
  auto textPixels = [&](bool light) {
    const QImage image = g->viewport()->grab().toImage();
    const QRect r = g->visualRect(cell("Наименование"));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        n += light ? qGray(image.pixel(x, y)) > 200 : qGray(image.pixel(x, y)) < 50;
    return n;
  };
  EXPECT_EQ(background(), 0xFF2C00u);
  EXPECT_GT(textPixels(false), 20);  // the name, in black
  g->selectionModel()->select(cell("Тип"), QItemSelectionModel::Select);
  EXPECT_GT(textPixels(true), 20);  // in white on blue
  EXPECT_EQ(background(), 0x0000FFu);
  g->selectionModel()->clearSelection();
  EXPECT_EQ(background(), 0xFF2C00u);
  sql(q("UPDATE licenses SET DTexpire = :d WHERE name = :n"),
      {{"d", QDateTime(QDate::currentDate().addDays(200), QTime(0, 0))}, {"n", q(name)}});
  w->qLicListRefresh();
  EXPECT_EQ(background(), 0xFFFFFFu);
}

TEST_F(GridTest, CellEditingIsTheAdministratorsAndWritesOneColumn) {
  auto w = signIn();
  QTableView* g = grid(*w);
  const char* row = "Крамвель Бэкап Сервер";
  auto cell = [&](const char* field) { return g->model()->index(rowOf(*w, row), columnOf(*w, field)); };
  // Entering a flag column switches the cell editor off, another column on.
  g->setCurrentIndex(cell("За 30 дней"));
  EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
  g->setCurrentIndex(cell("Описание"));
  EXPECT_NE(g->editTriggers(), QAbstractItemView::NoEditTriggers);
  // Joined, computed and flag columns are read-only.
  for (const char* field : {"№", "Осталось дней", "Ответственный", "Категория", "Отдел", "За 15 дней", "Активная"})
    EXPECT_FALSE(cell(field).flags() & Qt::ItemIsEditable) << field;

  auto stored = [&](const char* col) {
    return sql(q("SELECT %1 FROM licenses WHERE name = :n").arg(q(col)), {{"n", q(row)}}).rows.value(0).value(0);
  };
  const QVariant cost = stored("cost");
  const QVariant changed = stored("lastChange");
  // A committed edit writes that one column, and the record stays current.
  // The list is read again once the cell editor has closed.
  QSignalSpy reread(&w->qLicList(), &db::Dataset::opened);
  EXPECT_TRUE(g->model()->setData(cell("Описание"), q("Правка в таблице")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !reread.isEmpty(); }));
  EXPECT_EQ(stored("notes").toString(), q("Правка в таблице"));
  EXPECT_EQ(stored("cost"), cost);
  // A cell typed over is a change of the record like any other.
  EXPECT_NE(stored("lastChange"), changed);
  EXPECT_FALSE(stored("lastChange").isNull());
  EXPECT_EQ(stored("lastChangeUser").toString(), platform::osUserName());
  EXPECT_EQ(w->qLicList().value(q("Наименование")).toString(), q(row));
  // Typed through the cell editor.
  g->setCurrentIndex(cell("Количество"));
  g->edit(cell("Количество"));
  auto* editor = g->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(q("7"));
  reread.clear();
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !reread.isEmpty(); }));
  EXPECT_EQ(stored("Qty").toInt(), 7);

  // A bad value: the message of the editor, nothing written.
  EXPECT_FALSE(g->model()->setData(cell("Стоимость"), q("дорого")));
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Поле «Стоимость»: «дорого» не является числом.")});
  EXPECT_EQ(stored("cost"), cost);
  // Another user changed the cell meanwhile: refused, theirs kept.
  MessageBox::clearShown();
  sql(q("UPDATE licenses SET notes = 'Правка коллеги' WHERE name = :n"), {{"n", q(row)}});
  EXPECT_FALSE(g->model()->setData(cell("Описание"), q("Моя правка")));
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].contains(q("другим пользователем")));
  EXPECT_EQ(stored("notes").toString(), q("Правка коллеги"));
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Browse);

  // Above the administrator no cell editor opens.
  auto head = signIn(q("demo_head"));
  QTableView* hg = grid(*head);
  hg->setCurrentIndex(hg->model()->index(0, columnOf(*head, "Описание")));
  EXPECT_EQ(hg->editTriggers(), QAbstractItemView::NoEditTriggers);
}

}  // namespace
