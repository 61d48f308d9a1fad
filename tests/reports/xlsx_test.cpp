// The register list as a workbook: what a spreadsheet program shows of the
// written file, read back by an independent reader (openpyxl).

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <functional>

#include "reports/error.h"
#include "reports/rowcolors.h"
#include "reports/xlsx.h"
#include "testsupport.h"
#include "workbookreader.h"

namespace {

using reports::CellColors;
using reports::Table;
using reportstest::CellStyle;
using reportstest::readSheet;
using reportstest::Sheet;

// The defaults let a test name only the titles when widths and yes/no marks don't matter.
struct Column {
  QString title;
  int width = 10;
  bool flag = false;
};

// The three lists run in parallel, one element per column. numbers is left as it is, and a test
// that wants numeric columns sets it afterwards.
Table makeTable(std::initializer_list<Column> columns) {
  Table table;
  for (const Column& c : columns) {
    table.titles.append(c.title);
    table.widths.append(c.width);
    table.flags.append(c.flag);
  }
  return table;
}

// What a cell of a row with these colours shows.
CellStyle styleFor(const std::optional<CellColors>& colors) {
  // Without colours this is the empty style, which is also what styleOf gives for a missing cell.
  // The two look alike, so a test that needs the cell itself has to ask cell().
  if (!colors) return {};
  return CellStyle{colors->fill, colors->font};
}

// The width a column of `characters` is stored with: the characters plus the
// cell's padding of 5 pixels of 7.
constexpr double storedWidth(int characters) { return characters + 5.0 / 7.0; }

class WorkbookTest : public ::testing::Test {
 protected:
  QString path(const QString& name = QStringLiteral("list.xlsx")) const { return dir_.file(name); }
  // Writes to the same path each time and reads the file straight back. An exception from either
  // half ends the test.
  Sheet write(const Table& table, const QString& sheetName = QStringLiteral("Лицензии")) {
    reports::writeWorkbook(table, sheetName, path());
    return readSheet(path());
  }

  testsupport::TempDir dir_;
};

// The fourth column has no title and must get no title cell. The yes/no columns take "1", "0" or
// an empty text, and of these only "1" shows, as "+".
TEST_F(WorkbookTest, TitlesWidthsTextsAndYesNoColumns) {
  Table table = makeTable({{QStringLiteral("№"), 6},
                           {QStringLiteral("Наименование"), 40},
                           {QStringLiteral("Оплачено"), 4, true},
                           {QString(), 12},
                           {QStringLiteral("Активна"), 3, true}});
  table.appendRow({"1", "Офис", "1", "x", Table::flagText(true)});
  table.appendRow({"2", "", "0", "", Table::flagText(false)});
  table.appendRow({"3", "Антивирус", "", "y", "1"});
  const Sheet sheet = write(table);

  EXPECT_EQ(sheet.rows, 4);
  for (int c = 0; c < 5; ++c) {
    // A width of 6 is expected as 6.7143. The tolerance leaves room for widths cut to whole
    // 256ths, such as 1718 / 256 = 6.7109.
    EXPECT_NEAR(sheet.widths.at(c), storedWidth(table.widths[c]), 1.0 / 256) << c;
    if (table.titles[c].isEmpty()) {
      EXPECT_EQ(sheet.cell(0, c), nullptr);
      continue;
    }
    // ASSERT, because the next line dereferences the cell.
    ASSERT_NE(sheet.cell(0, c), nullptr) << c;
    EXPECT_EQ(sheet.cell(0, c)->text, table.titles[c]);
    EXPECT_EQ(sheet.styleOf(0, c), CellStyle{});
  }
  // Every cell as a spreadsheet shows it; nothing for a blank.
  const QList<QStringList> shown = {
      {"1", "Офис", "+", "x", "+"},
      {"2", "", "", "", ""},
      {"3", "Антивирус", "", "y", "+"},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) {
      const reportstest::SheetCell* cell = sheet.cell(r + 1, c);
      // A missing cell and a cell without text both count as blank here.
      EXPECT_EQ(cell ? cell->text : QString(), shown[r][c]) << r + 1 << ", " << c;
      EXPECT_EQ(sheet.styleOf(r + 1, c), CellStyle{}) << r + 1 << ", " << c;
    }
}

TEST_F(WorkbookTest, EveryCellOfARowHasTheColoursOfItsDaysLeft) {
  const CellColors expired{0x000000, 0xFFFFFF}, red{0xFF2C00, {}}, orange{0xFF6C00, {}}, amber{0xFFBE00, {}};
  const struct {
    std::optional<int> days;
    std::optional<CellColors> colors;
  } cases[] = {
      {0, expired}, {-3, expired}, {1, red},    {14, red},          {15, orange},
      {29, orange}, {30, amber},   {89, amber}, {90, std::nullopt}, {std::nullopt, std::nullopt},
  };
  // A text, an empty text and both answers of a yes/no column: the blank
  // cells of a coloured row are coloured too.
  Table table = makeTable({{"Наименование"}, {"Примечание"}, {"Оплачено", 4, true}, {"Активна", 4, true}});
  for (const auto& c : cases) {
    EXPECT_EQ(reports::rowColors(c.days), c.colors) << c.days.value_or(9999);
    table.appendRow({"Лицензия", "", "1", "0"}, c.days);
  }
  const Sheet sheet = write(table);

  for (int c = 0; c < 4; ++c) EXPECT_EQ(sheet.styleOf(0, c), CellStyle{}) << "title " << c;
  for (int r = 0; r < int(std::size(cases)); ++r) {
    const std::optional<int> days = cases[r].days;
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(sheet.styleOf(r + 1, c), styleFor(cases[r].colors))
          << "days " << days.value_or(9999) << ", column " << c;
      if (cases[r].colors) {
        EXPECT_NE(sheet.cell(r + 1, c), nullptr) << "days " << days.value_or(9999) << ", column " << c;
      }
    }
  }
  // One cell format per band, not one per cell.
  EXPECT_LE(sheet.formats, 5);
}

TEST_F(WorkbookTest, TextsStayTexts) {
  // What a spreadsheet would take for a formula, a number or one of the
  // file's own escapes.
  const QStringList texts = {"=1+1",    "+7",          "-x",          "@a",        "007",      "1e5",
                             "_x0041_", " both ends ", "line\nbreak", "tab\there", "bell\x07", "50%"};
  Table table = makeTable({{"Описание"}});
  for (const QString& text : texts) table.appendRow({text});
  const Sheet sheet = write(table);

  for (int r = 0; r < texts.size(); ++r) {
    const reportstest::SheetCell* cell = sheet.cell(r + 1, 0);
    ASSERT_NE(cell, nullptr) << texts[r].toStdString();
    EXPECT_EQ(cell->text, texts[r]);
    EXPECT_FALSE(cell->formula) << texts[r].toStdString();
    EXPECT_EQ(cell->type, "s") << texts[r].toStdString();
  }
}

TEST_F(WorkbookTest, CyrillicSheetNamesAndTexts) {
  // Up to the 31 characters a sheet name takes, twice as many bytes.
  for (const QString& name : {QStringLiteral("Лицензии"), QString(31, u'Ж')}) {
    // The texts go through both the title row and a coloured row, as the row has 3 days left.
    Table table = makeTable({{"Ответственный"}, {"Ёмкость, ГБ"}});
    table.appendRow({"Щукина Ё. Ю.", "«Договор» № 5 — продлён"}, 3);
    const Sheet sheet = write(table, name);
    EXPECT_EQ(sheet.name, name);
    EXPECT_EQ(sheet.cell(0, 0)->text, "Ответственный");
    EXPECT_EQ(sheet.cell(0, 1)->text, "Ёмкость, ГБ");
    EXPECT_EQ(sheet.cell(1, 0)->text, "Щукина Ё. Ю.");
    EXPECT_EQ(sheet.cell(1, 1)->text, "«Договор» № 5 — продлён");
  }
}

TEST_F(WorkbookTest, EmptyTableGivesTheTitlesAlone) {
  const Sheet sheet = write(makeTable({{"№"}, {"Наименование"}}));
  // One row and two cells: the titles are written even when nothing follows, and no blank row is
  // added.
  EXPECT_EQ(sheet.rows, 1);
  EXPECT_EQ(sheet.cells.size(), 2u);
}

TEST(TableTest, AppendRowTakesOneTextPerColumn) {
  Table table = makeTable({{"№"}, {"Наименование"}});
  // Both a short and a long row are refused when appended, before any file is written.
  EXPECT_THROW(table.appendRow({"1"}), reports::Error);
  EXPECT_THROW(table.appendRow({"1", "a", "b"}), reports::Error);
  table.appendRow({"1", "a"}, 5);
  // The count of 1 also shows that the two refused rows left nothing behind. ASSERT, because row 0
  // is read next.
  ASSERT_EQ(table.rowCount(), 1);
  EXPECT_EQ(table.row(0)[1], "a");
  EXPECT_EQ(table.daysLeft(0), 5);
}

// The files of a folder, its hidden ones too.
QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST_F(WorkbookTest, FailuresLeaveTheFileAsItWasAndNoOther) {
  const struct {
    const char* name;
    std::function<void(Table&, QString& sheetName, QString& path)> spoil;
    const char* message;  // found in the error's text
  } cases[] = {
      {"folder missing", [this](Table&, QString&, QString& p) { p = dir_.file("missing/list.xlsx"); },
       "missing/list.xlsx"},
      {"sheet name with a slash", [](Table&, QString& s, QString&) { s = "Лицензии/2024"; }, "invalid characters"},
      {"sheet name of 32 letters", [](Table&, QString& s, QString&) { s = QString(32, u'Ж'); }, "31 characters"},
      {"yes/no text",
       [](Table& t, QString&, QString&) {
         t.appendRow({"x", "да"});
       },
       "\"да\""},
      {"NUL character",
       [](Table& t, QString&, QString&) {
         t.appendRow({QString("a") + QChar(0) + "b", "1"});
       },
       "NUL"},
      {"text too long",
       [](Table& t, QString&, QString&) {
         t.appendRow({QString(32768, u'ж'), "1"});
       },
       "32,767"},
      {"width missing", [](Table& t, QString&, QString&) { t.widths.removeLast(); }, "widths"},
      {"width too large", [](Table& t, QString&, QString&) { t.widths[0] = 256; }, "256"},
      {"more rows than a sheet takes",
       [](Table& t, QString&, QString&) {
         t.reserve(1048576);
         const QStringList blank = {QString(), QString()};
         for (int r = 0; r < 1048576; ++r) t.appendRow(blank);
       },
       "row 1048577"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Table table = makeTable({{"Наименование"}, {"Оплачено", 4, true}});
    table.appendRow({"Офис", "1"}, 10);
    QString sheetName = QStringLiteral("Лицензии"), file = path();
    c.spoil(table, sheetName, file);
    // A file the export was to replace.
    const bool folder = QFileInfo(file).dir().exists();
    if (folder) testsupport::writeFile(file, "before");
    try {
      reports::writeWorkbook(table, sheetName, file);
      ADD_FAILURE() << "no error";
    } catch (const reports::Error& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
    }
    if (folder) {
      EXPECT_EQ(testsupport::readFile(file), "before");
      EXPECT_EQ(filesIn(QFileInfo(file).path()), QStringList{QFileInfo(file).fileName()});
      QFile::remove(file);
    } else {
      EXPECT_FALSE(QFileInfo::exists(file));
    }
  }
}

// Dates and numbers as a spreadsheet holds values typed into it, so that it
// sorts and sums them; texts that look like numbers or formulas stay texts.
TEST_F(WorkbookTest, DateAndNumberColumnsHoldTypedCells) {
  Table table = makeTable({{"id", 5}, {"Дата окончания"}, {"Стоимость"}, {"Номер договора"}});
  table.numbers = {true, false, true, false};
  table.dates = {false, true, false, false};
  table.appendRow({"7", "2031-12-31", "1234.50", "00123"}, 10);
  table.appendRow({"8", "1900-01-01", "0.00", "=A1+1"});
  table.appendRow({"9", "1900-03-01", "", "2031-12-31"});
  table.appendRow({"10", "1899-12-31", "-5.25", "42"});  // before 1900: no date a spreadsheet holds
  table.appendRow({"11", "", "", ""});
  const Sheet sheet = write(table);

  const struct {
    int row, column;
    const char* text;  // as openpyxl gives it; nullptr: no cell
    const char* type;
    const char* format;
  } cells[] = {
      {1, 0, "7", "n", "0"},
      {1, 1, "2031-12-31T00:00:00", "d", "yyyy-mm-dd"},
      {1, 2, "1234.5", "n", "#,##0.00"},
      {1, 3, "00123", "s", "General"},
      {2, 1, "1900-01-01T00:00:00", "d", "yyyy-mm-dd"},
      {2, 2, "0", "n", "#,##0.00"},
      {2, 3, "=A1+1", "s", "General"},
      {3, 1, "1900-03-01T00:00:00", "d", "yyyy-mm-dd"},
      {3, 2, nullptr, nullptr, nullptr},
      {3, 3, "2031-12-31", "s", "General"},
      {4, 1, "1899-12-31", "s", "General"},
      {4, 2, "-5.25", "n", "#,##0.00"},
      {5, 1, nullptr, nullptr, nullptr},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << c.row << ", " << c.column);
    const reportstest::SheetCell* cell = sheet.cell(c.row, c.column);
    if (!c.text) {
      EXPECT_EQ(cell, nullptr);
      continue;
    }
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->type, c.type);
    EXPECT_FALSE(cell->formula);
    EXPECT_EQ(cell->format, c.format);
    if (cell->type == u"n")
      EXPECT_EQ(cell->text.toDouble(), QString::fromUtf8(c.text).toDouble()) << cell->text.toStdString();
    else
      EXPECT_EQ(cell->text, c.text);
  }
  EXPECT_EQ(sheet.styleOf(1, 1), styleFor(reports::rowColors(10))) << "a date keeps its row's colours";

  // A date column takes yyyy-MM-dd dates alone, and its marks fit the columns.
  for (const char* bad : {"31.12.2031", "2031-02-30", "2031-1-5", "x"}) {
    Table wrong = makeTable({{"Дата"}});
    wrong.dates = {true};
    wrong.appendRow({QString::fromUtf8(bad)});
    try {
      reports::writeWorkbook(wrong, "Лицензии", path(QStringLiteral("bad.xlsx")));
      ADD_FAILURE() << bad;
    } catch (const reports::Error& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("row 2, column 1 (Дата)"))) << e.what();
    }
  }
  table.dates = {true};
  EXPECT_THROW(reports::writeWorkbook(table, "Лицензии", path(QStringLiteral("bad.xlsx"))), reports::Error);
  EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("bad.xlsx"))));
}

// The count of rows written comes as the writing goes; stopping it leaves
// the file that was there, and no other.
TEST_F(WorkbookTest, ProgressCountsTheRowsAndStoppingLeavesNothing) {
  Table table = makeTable({{"№"}, {"Наименование"}});
  table.numbers = {true, false};
  for (int r = 0; r < 1000; ++r) table.appendRow({QString::number(r + 1), QStringLiteral("Лицензия")});

  QList<qsizetype> told;
  EXPECT_TRUE(reports::writeWorkbook(table, "Лицензии", path(), [&](qsizetype n) {
    told.append(n);
    return true;
  }));
  ASSERT_GE(told.size(), 2);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_EQ(told.last(), 1000);
  EXPECT_EQ(readSheet(path()).rows, 1001);

  for (int stopAt : {1, 2}) {
    SCOPED_TRACE(stopAt);
    const QByteArray before = testsupport::readFile(path());
    int calls = 0;
    EXPECT_FALSE(reports::writeWorkbook(table, "Лицензии", path(), [&](qsizetype) { return ++calls < stopAt; }));
    EXPECT_EQ(calls, stopAt);
    EXPECT_EQ(testsupport::readFile(path()), before);
    EXPECT_EQ(filesIn(dir_.path()), QStringList{QStringLiteral("list.xlsx")});
  }
  const QString fresh = path(QStringLiteral("fresh.xlsx"));
  EXPECT_FALSE(reports::writeWorkbook(table, "Лицензии", fresh, [](qsizetype) { return false; }));
  EXPECT_FALSE(QFileInfo::exists(fresh));
}

TEST_F(WorkbookTest, NumericColumnsHoldNumbersASpreadsheetSums) {
  Table table = makeTable({{"Отдел", 30}, {"Записей"}, {"Сумма", 18}, {"Активна", 4, true}});
  table.numbers = {false, true, true, false};
  table.appendRow({"Бухгалтерия", "12", "1234567.89", "1"});
  table.appendRow({"Склад", "0", "-0.07", "0"}, 5);  // a coloured row keeps its colours
  table.appendRow({"-12.5", "", "", "0"});           // a text column takes any text; blank numbers stay blank
  table.appendRow({"Итого", "-3", "90071992547409.92", "1"});
  const Sheet sheet = write(table);

  const struct {
    int row, column;
    const char* value;  // nullptr: no cell
    const char* format;
  } cells[] = {
      {1, 1, "12", "0"}, {1, 2, "1234567.89", "#,##0.00"},        {2, 1, "0", "0"},         {2, 2, "-0.07", "#,##0.00"},
      {4, 1, "-3", "0"}, {4, 2, "90071992547409.92", "#,##0.00"}, {3, 1, nullptr, nullptr}, {3, 2, nullptr, nullptr},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(testing::Message() << c.row << ", " << c.column);
    const reportstest::SheetCell* cell = sheet.cell(c.row, c.column);
    if (!c.value) {
      EXPECT_EQ(cell, nullptr);
      continue;
    }
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->type, "n");
    EXPECT_FALSE(cell->formula);
    EXPECT_EQ(cell->text.toDouble(), QString::fromUtf8(c.value).toDouble()) << cell->text.toStdString();
    EXPECT_EQ(cell->format, QString::fromUtf8(c.format));
  }
  EXPECT_EQ(sheet.styleOf(2, 2), styleFor(reports::rowColors(5)));
  EXPECT_EQ(sheet.cell(3, 0)->text, "-12.5");
  EXPECT_EQ(sheet.cell(3, 0)->type, "s");
  EXPECT_EQ(sheet.cell(0, 2)->text, "Сумма");

  // Any other text in a numeric column is refused, naming the cell; so is a
  // list of marks that does not fit the columns.
  for (const char* bad : {"12,5", "1.5", "1.234", "1e5", "x", "-", "1 000", " 7"}) {
    Table wrong = makeTable({{"Сумма"}});
    wrong.numbers = {true};
    wrong.appendRow({QString::fromUtf8(bad)});
    try {
      reports::writeWorkbook(wrong, "Итоги", path(QStringLiteral("bad.xlsx")));
      ADD_FAILURE() << bad;
    } catch (const reports::Error& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("row 2, column 1 (Сумма)"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("bad.xlsx"))));
  }
  table.numbers = {true};
  EXPECT_THROW(reports::writeWorkbook(table, "Итоги", path(QStringLiteral("bad.xlsx"))), reports::Error);
}

// LC_NUMERIC of the process set to a locale with a decimal comma, as a Qt
// application does at start under such a locale, and put back afterwards.
// An installed locale serves, else one made with localedef (from the
// system's locale sources) in a folder of the test's own. LOCPATH, which
// points the C library there, is set only while the locale is loaded.
class CommaNumbers {
 public:
  // Called with nullptr, setlocale only tells the current name. The string belongs to the C
  // library and a later call may overwrite it, hence the copy.
  CommaNumbers() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8", "ru_RU.utf8", "de_DE.utf8"})
      if (use(name)) return;
    make();
  }
  // Runs however the scope is left, also through GTEST_SKIP or a failed ASSERT, so later tests
  // find the old setting.
  ~CommaNumbers() { std::setlocale(LC_NUMERIC, previous_.constData()); }
  bool available() const { return available_; }
  QString why() const { return why_; }

 private:
  bool use(const char* name) {
    // A locale may load and still have another decimal sign. It is in force by then, so the next
    // line puts the old one back.
    available_ = std::setlocale(LC_NUMERIC, name) && QByteArray(localeconv()->decimal_point) == ",";
    if (!available_) std::setlocale(LC_NUMERIC, previous_.constData());
    return available_;
  }

  void make() {
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/share/i18n/locales/ru_RU"))) {
      why_ = QStringLiteral(
          "no locale with a decimal comma is installed, and localedef or its sources "
          "(Debian package locales) are missing to make one");
      return;
    }
    // The folder must exist before localedef is started, as it writes the locale into it.
    const QString dir = testsupport::homeDir() + QStringLiteral("/locales");
    QDir().mkpath(dir);
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(localedef, {"-i", "ru_RU", "-f", "UTF-8", dir + "/ru_RU.UTF-8"});
    // The outcome isn't judged here: whether use() can load the locale decides, and what localedef
    // printed goes into why_.
    run.waitForFinished(60000);
    qputenv("LOCPATH", QFile::encodeName(dir));
    if (!use("ru_RU.UTF-8"))
      why_ = QStringLiteral("localedef did not make ru_RU.UTF-8: ") + QString::fromLocal8Bit(run.readAll());
    qunsetenv("LOCPATH");
  }

  const QByteArray previous_;
  bool available_ = false;
  QString why_;
};

TEST_F(WorkbookTest, DecimalCommaLocaleWritesTheSameFile) {
  Table table = makeTable({{"№", 7}, {"Наименование", 43}, {"Оплачено", 3, true}});
  table.appendRow({"1", "Офис", "1"}, 5);
  table.appendRow({"2", "СУБД", "0"});
  // The file to compare with, written before the locale is changed.
  reports::writeWorkbook(table, "Лицензии", path("c.xlsx"));

  {
    // The comma is in force only inside these braces, so the comparison below runs under the old
    // locale again.
    CommaNumbers comma;
    if (!comma.available()) GTEST_SKIP() << comma.why().toStdString();
    ASSERT_STREQ(localeconv()->decimal_point, ",");
    reports::writeWorkbook(table, "Лицензии", path("comma.xlsx"));
    // The writer may change the locale while it works but has to put it back, after success and,
    // as checked two lines below, after an exception.
    EXPECT_STREQ(localeconv()->decimal_point, ",") << "after writing";
    EXPECT_THROW(reports::writeWorkbook(table, "Лицензии", dir_.file("missing/x.xlsx")), reports::Error);
    EXPECT_STREQ(localeconv()->decimal_point, ",") << "after a failure";
  }

  // Every entry alike but the one that holds the time it was made.
  for (const QString& entry : reportstest::zipEntries(path("c.xlsx"))) {
    if (entry == u"docProps/core.xml") continue;
    // Holds the entry's name in bytes for as long as readZipEntry needs the pointer.
    const QByteArray name = entry.toUtf8();
    EXPECT_EQ(QString::fromUtf8(reportstest::readZipEntry(path("comma.xlsx"), name)),
              QString::fromUtf8(reportstest::readZipEntry(path("c.xlsx"), name)))
        << name.constData();
  }
  // Two files wrong in the same way would compare equal, so the widths are also checked by value.
  // One written with a comma would read back as 0.
  const Sheet sheet = readSheet(path("comma.xlsx"));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(sheet.widths.at(c), storedWidth(table.widths[c]), 1.0 / 256);
}

}  // namespace
