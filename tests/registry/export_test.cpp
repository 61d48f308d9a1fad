// The export of the list to a workbook, read back from the written file:
// the list as the window holds it (search, sort), the fixed header and
// widths, the flags, the colour bands on every cell of a row, texts that
// stay texts, and a record being created that the export leaves alone.

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QTimer>

#include <clocale>

#include "../reports/workbookreader.h"
#include "db/datasetmodel.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/shell.h"
#include "registry/exportworkbook.h"
#include "reports/exportpath.h"
#include "reports/rowcolors.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using reportstest::CellStyle;
using reportstest::Sheet;
using windowtest::kOwnRow;
using windowtest::q;

const char* const kHeader[] = {"id",
                               "№",
                               "Наименование",
                               "Дата начала",
                               "Дата окончания",
                               "Осталось дней",
                               "url",
                               "Описание",
                               "Стоимость",
                               "Ответственный",
                               "Категория",
                               "За 15 дней",
                               "За 30 дней",
                               "За 90 дней",
                               "Активная",
                               "Тип",
                               "Номер договора",
                               "Наименование контрагента",
                               "Отдел",
                               "Отказ до",
                               "Валюта",
                               "Срок уведомления",
                               "Автопродление",
                               "Срок продления",
                               "dtdelete"};
const int kWidths[] = {5, 5, 25, 10, 10, 5, 20, 20, 10, 45, 15, 10, 10, 10, 10, 10, 20, 20, 20, 10, 8, 10, 10, 10, 20};
constexpr int kColumns = int(std::size(kHeader));

class ExportTest : public windowtest::RegisterWindowTest {
 protected:
  void SetUp() override {
    RegisterWindowTest::SetUp();
    platform::setShellOpenHook([this](const QString& path) { opened_.append(path); });
  }
  void TearDown() override {
    platform::setShellOpenHook({});
    platform::FileDialog::setTestMode(false);
  }

  // Exports by the command given and reads the workbook the desktop was
  // asked to open.
  Sheet exportBy(registry::MainWindow& w, const char* command = "Button12") {
    // A test may export several times; without the clearing, the count of one below would fail on
    // the second export and the first file would be read again.
    opened_.clear();
    // The name may belong to an action or to a button; findChild gives null for a button's name,
    // and the click is used instead.
    if (QAction* a = w.findChild<QAction*>(q(command)))
      a->trigger();
    else
      button(w, command)->click();
    EXPECT_EQ(MessageBox::shown(), QStringList{});
    EXPECT_EQ(opened_.size(), 1);
    // EXPECT_EQ does not stop the function, so an empty sheet is returned here rather than
    // indexing an empty list.
    if (opened_.isEmpty()) return {};
    EXPECT_EQ(QFileInfo(opened_[0]).suffix(), q("xlsx"));
    // In Qt's flags 0x0077 covers the group and other bits; the owner's bits lie above the mask
    // and are not compared.
    EXPECT_EQ(QFile::permissions(opened_[0]) & 0x0077, QFileDevice::Permissions()) << "the user's alone";
    return reportstest::readSheet(opened_[0]);
  }
  static QString text(const Sheet& s, int row, int column) {
    // An absent cell and an empty one both read as empty text here; checks that must tell them
    // apart call cell() directly.
    const reportstest::SheetCell* c = s.cell(row, column);
    return c ? c->text : QString();
  }
  static QStringList listColumn(registry::MainWindow& w, const char* field) {
    db::Dataset& ds = w.qLicList();
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r) values.append(ds.value(r, ds.field(q(field))).toString());
    return values;
  }
  static QStringList sheetColumn(const Sheet& s, int column) {
    QStringList values;
    for (int r = 1; r < s.rows; ++r) values.append(text(s, r, column));
    return values;
  }
  QStringList opened_;
};

TEST_F(ExportTest, HeaderWidthsAndTheListInItsOrderFromEachCommand) {
  auto w = signIn(q("demo_observer"));  // every role exports
  for (const char* command : {"Button12", "Excel1", "miExportExcel"}) {
    SCOPED_TRACE(command);
    const Sheet s = exportBy(*w, command);
    EXPECT_EQ(s.name, q("Лицензии"));
    for (int i = 0; i < kColumns; ++i) {
      EXPECT_EQ(text(s, 0, i), q(kHeader[i])) << i;
      EXPECT_NEAR(s.widths.count(i) ? s.widths.at(i) : 0, kWidths[i], 1.0) << i;
      EXPECT_EQ(s.styleOf(0, i), CellStyle{}) << "the header is not formatted";
    }
    EXPECT_EQ(s.cell(0, kColumns), nullptr) << "no quantity column";
    EXPECT_EQ(s.rows, w->qLicList().recordCount() + 1);
    EXPECT_EQ(sheetColumn(s, 0), listColumn(*w, "id"));
    EXPECT_EQ(sheetColumn(s, 2), listColumn(*w, "Наименование"));
    // Numbers and dates as a spreadsheet holds them, so that it sums and
    // sorts them; the names and every other field as texts.
    const struct {
      int column;
      const char* type;
      const char* format;
    } typed[] = {{0, "n", "0"},           {1, "n", "0"},        {2, "s", "General"},  {3, "d", "yyyy-mm-dd"},
                 {4, "d", "yyyy-mm-dd"},  {5, "n", "0"},        {8, "n", "#,##0.00"}, {9, "s", "General"},
                 {19, "d", "yyyy-mm-dd"}, {20, "s", "General"}, {21, "n", "0"},       {23, "n", "0"}};
    db::Dataset& ds = w->qLicList();
    for (int r = 0; r < ds.recordCount(); ++r)
      for (const auto& t : typed) {
        SCOPED_TRACE(testing::Message() << "row " << r << ", column " << t.column);
        const QVariant v = ds.value(r, t.column);
        const reportstest::SheetCell* cell = s.cell(r + 1, t.column);
        if (v.isNull()) {
          EXPECT_EQ(text(s, r + 1, t.column), QString());
          continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, q(t.type));
        EXPECT_EQ(cell->format, q(t.format));
        if (cell->type == u"n")
          EXPECT_EQ(cell->text.toDouble(), v.toDouble());
        else if (cell->type == u"d")
          EXPECT_EQ(cell->text, v.toDate().toString(q("yyyy-MM-dd")) + q("T00:00:00"));
        else
          EXPECT_EQ(cell->text, db::DatasetModel::displayText(v));
      }
  }
}

TEST_F(ExportTest, FollowsTheSearchAndTheSort) {
  auto w = signIn();
  const int all = w->qLicList().recordCount();
  child<QComboBox>(*w, "ComboBox1")->setCurrentIndex(0);
  child<QLineEdit>(*w, "Edit1")->setText(q("о"));
  button(*w, "Button3")->click();
  const int found = w->qLicList().recordCount();
  EXPECT_LT(found, all);
  QHeaderView* h = grid(*w)->horizontalHeader();
  const int c = columnOf(*w, "Наименование");
  // Clicks 5 pixels inside the title's left edge, at mid height, to sort by that column.
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
  // With a single row found, any order would pass the comparison below.
  ASSERT_GT(found, 1);
  // Sorting must keep the search: the count is still the one found before the click.
  ASSERT_EQ(w->qLicList().recordCount(), found);
  const int current = w->qLicList().recNo();
  const Sheet s = exportBy(*w);
  EXPECT_EQ(sheetColumn(s, 2), listColumn(*w, "Наименование"));
  EXPECT_EQ(w->qLicList().recNo(), current) << "the export does not move the list";
}

TEST_F(ExportTest, FlagsColoursOfEachBandAndTextsThatStayTexts) {
  const int days[] = {0, 1, 14, 15, 29, 30, 89, 90};
  const db::Result ids = sql(q("SELECT id FROM licenses WHERE dtdelete IS NULL AND active = 1 ORDER BY id"));
  ASSERT_GE(ids.rows.size(), qsizetype(std::size(days)));
  for (size_t i = 0; i < std::size(days); ++i)
    sql(q("UPDATE licenses SET DTexpire = :d, exp15days = :f, exp30days = 0 WHERE id = :id"),
        {{q("d"), QDate::currentDate().addDays(days[i])}, {q("f"), i % 2 == 0}, {q("id"), ids.rows[i][0]}});
  sql(q("UPDATE licenses SET notes = '=1+1', url = '@SUM(A1)', name = '-2+3', docName = '00123' WHERE id = :id"),
      {{q("id"), ids.rows[0][0]}});
  auto w = signIn();
  const Sheet s = exportBy(*w);
  for (size_t i = 0; i < std::size(days); ++i) {
    SCOPED_TRACE(days[i]);
    int row = -1;
    for (int r = 1; r < s.rows; ++r)
      if (text(s, r, 0) == ids.rows[i][0].toString()) row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(text(s, row, 5), QString::number(days[i]));
    EXPECT_EQ(text(s, row, 11), i % 2 == 0 ? q("+") : QString());
    EXPECT_EQ(text(s, row, 12), QString());
    const std::optional<reports::CellColors> band = reports::rowColors(days[i]);
    const CellStyle expected = band ? CellStyle{band->fill, band->font} : CellStyle{};
    for (int col = 0; col < kColumns; ++col) EXPECT_EQ(s.styleOf(row, col), expected) << "column " << col;
    if (days[i] == 0) {
      EXPECT_EQ(expected.fill, 0x000000u);
      EXPECT_EQ(expected.font, 0xFFFFFFu);
    }
  }
  EXPECT_EQ(reports::rowColors(14)->fill, 0xFF2C00u);
  EXPECT_EQ(reports::rowColors(15)->fill, 0xFF6C00u);
  EXPECT_EQ(reports::rowColors(89)->fill, 0xFFBE00u);
  for (int r = 1; r < s.rows; ++r) {
    if (text(s, r, 0) != ids.rows[0][0].toString()) continue;
    for (const auto& [col, value] : {std::pair{7, "=1+1"}, {6, "@SUM(A1)"}, {2, "-2+3"}, {16, "00123"}}) {
      ASSERT_NE(s.cell(r, col), nullptr);
      EXPECT_EQ(s.cell(r, col)->text, q(value));
      EXPECT_EQ(s.cell(r, col)->type, q("s"));
      EXPECT_FALSE(s.cell(r, col)->formula);
    }
  }
}

TEST_F(ExportTest, EmptyListGivesTheHeaderAlone) {
  auto w = signIn();
  child<QComboBox>(*w, "ComboBox1")->setCurrentIndex(0);
  child<QLineEdit>(*w, "Edit1")->setText(q("Такого названия нет нигде"));
  button(*w, "Button3")->click();
  ASSERT_EQ(w->qLicList().recordCount(), 0);
  const Sheet s = exportBy(*w);
  EXPECT_EQ(s.rows, 1);
  EXPECT_EQ(text(s, 0, kColumns - 1), q("dtdelete"));
}

TEST_F(ExportTest, ARecordBeingCreatedOrEditedIsNeitherSavedNorLost) {
  auto w = signIn();
  // Each button both starts the change and, pressed again, saves it.
  for (const char* start : {"Button6", "Button4"}) {
    SCOPED_TRACE(start);
    // The button's name keeps the two texts distinct, so the final count is 1 in each pass.
    const QString typed = q("Пока не сохранено ") + q(start);
    const qlonglong stored = count(q("SELECT count(*) FROM licenses"));
    click(*w, kOwnRow);
    button(*w, start)->click();
    child<QDateEdit>(*w, "DateTimePicker2")->setDate(QDate(2032, 2, 2));
    type(*w, "DBEdit2", typed);
    const db::Dataset::State state = w->qLicList().state();
    const int rows = w->qLicList().recordCount();
    const Sheet s = exportBy(*w);
    EXPECT_EQ(w->qLicList().state(), state);
    EXPECT_EQ(w->qLicList().recordCount(), rows);
    EXPECT_TRUE(w->inWorkingMode());
    EXPECT_EQ(child<QLineEdit>(*w, "DBEdit2")->text(), typed);
    EXPECT_EQ(count(q("SELECT count(*) FROM licenses")), stored);
    // The workbook holds what is stored, not what is being typed.
    EXPECT_FALSE(sheetColumn(s, 7).contains(typed));
    // While inserting, recordCount already includes the unsaved row, which stands in for the
    // header: with 50 stored, the list has 51 and the sheet 51. While editing, the list has 50 and
    // the header adds one.
    EXPECT_EQ(s.rows, w->qLicList().recordCount() + (state == db::Dataset::State::Insert ? 0 : 1));
    button(*w, start)->click();  // the save
    EXPECT_FALSE(w->inWorkingMode());
    EXPECT_EQ(MessageBox::shown(), QStringList{});
    // The text is quoted straight into the statement, which works because it holds no apostrophe.
    EXPECT_EQ(count(q("SELECT count(*) FROM licenses WHERE notes = :n").replace(q(":n"), q("'") + typed + q("'"))), 1);
  }
}

TEST_F(ExportTest, ChoosesWhereToSaveAndStartsThereNextTime) {
  auto w = signIn();
  platform::FileDialog::setTestMode(true);
  const testsupport::TempDir chosen;
  // The first chooser starts in the export folder; a name without its
  // ending gets it.
  platform::FileDialog::setNextAnswer(chosen.file(q("Реестр")));
  button(*w, "Button12")->click();
  ASSERT_EQ(platform::FileDialog::requests().size(), 1);
  const platform::FileDialog::Request first = platform::FileDialog::requests()[0];
  EXPECT_EQ(first.title, lang::TranslateText(lang::kExportSaveTitle));
  EXPECT_EQ(QFileInfo(first.start).absolutePath(), reports::exportDir());
  EXPECT_TRUE(first.nameFilter.contains(q("*.xlsx")));
  EXPECT_EQ(opened_, QStringList{chosen.file(q("Реестр.xlsx"))});
  EXPECT_EQ(reportstest::readSheet(chosen.file(q("Реестр.xlsx"))).rows, w->qLicList().recordCount() + 1);

  // The next one starts where the last went; a cancel writes and says nothing.
  platform::FileDialog::setNextAnswer(std::nullopt);
  button(*w, "Button12")->click();
  ASSERT_EQ(platform::FileDialog::requests().size(), 2);
  EXPECT_EQ(QFileInfo(platform::FileDialog::requests()[1].start).absolutePath(), chosen.path());
  EXPECT_EQ(opened_.size(), 1);
  EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files | QDir::Hidden), QStringList{q("Реестр.xlsx")});
  EXPECT_EQ(MessageBox::shown(), QStringList{});

  // The same name again without its ending: the file the ending makes is
  // replaced only on Yes; No writes nothing.
  const QByteArray mine = "the user's own file";
  {
    QFile f(chosen.file(q("Реестр.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(mine);
  }
  for (const auto answer : {MessageBox::Answer::No, MessageBox::Answer::Yes}) {
    MessageBox::clearShown();
    MessageBox::setNextAnswer(answer);
    platform::FileDialog::setNextAnswer(chosen.file(q("Реестр")));
    button(*w, "Button12")->click();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown()[0].contains(q("Реестр.xlsx"))) << MessageBox::shown()[0].toStdString();
    QFile f(chosen.file(q("Реестр.xlsx")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll() == mine, answer == MessageBox::Answer::No);
  }
  EXPECT_EQ(opened_.size(), 2);
}

TEST_F(ExportTest, WithoutAProgramToOpenItTheMessageNamesThePath) {
  auto w = signIn();
  platform::setShellOpenResult(false);
  button(*w, "Button12")->click();
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_TRUE(QFileInfo(opened_[0]).isFile());
  EXPECT_EQ(MessageBox::shown(),
            QStringList{lang::TranslateText(lang::kMsgExportNoViewer).arg(QDir::toNativeSeparators(opened_[0]))});
}

// The rows are counted as they are written; Cancel leaves no file, and the
// caller hears when the work starts and ends.
TEST_F(ExportTest, ProgressCountsTheRowsAndCancelLeavesNoFile) {
  auto w = signIn();
  platform::FileDialog::setTestMode(true);
  const testsupport::TempDir folder;
  platform::FileDialog::setNextAnswer(folder.file(q("big.xlsx")));
  const int rows = 3000;
  auto makeTable = [] {
    reports::Table table;
    table.titles = {q("Наименование")};
    table.widths = {20};
    table.flags = {false};
    for (int r = 0; r < rows; ++r) table.appendRow({q("Лицензия %1").arg(r)});
    return table;
  };
  QList<bool> running;
  int cancelledAt = -1;
  QString label;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* progress = w->findChild<QProgressDialog*>(q("ExportProgress"));
    if (!progress || progress->value() <= 0 || cancelledAt >= 0) return;
    // A second export asked for meanwhile does not start.
    registry::exportWorkbook(w.get(), makeTable, q("Second"), q("Лицензии"));
    cancelledAt = progress->value();
    label = progress->labelText();
    progress->cancel();
  });
  watch.start();
  registry::exportWorkbook(w.get(), makeTable, q("Quorix"), q("Лицензии"), [&](bool on) { running.append(on); });
  watch.stop();

  ASSERT_GT(cancelledAt, 0);
  EXPECT_LT(cancelledAt, rows);
  EXPECT_EQ(label, lang::TranslateText(lang::kExportProgress).arg(cancelledAt).arg(rows));
  EXPECT_EQ(running, (QList<bool>{true, false}));
  EXPECT_EQ(platform::FileDialog::requests().size(), 1);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  EXPECT_EQ(opened_, QStringList{});
  EXPECT_EQ(MessageBox::shown(), QStringList{});
}

}  // namespace
