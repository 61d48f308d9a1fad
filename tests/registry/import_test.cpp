// The import of records from CSV and XLSX files through the preview, on a
// fresh demo database per test: the columns matched by header in any
// language, every problem at its row and column with nothing written, the
// duplicates, the all-or-nothing write, and our own export read back.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <random>

#include <xlsxwriter.h>

#include "platform/ui/filedialog.h"
#include "register/exporttable.h"
#include "register/importer.h"
#include "register/listquery.h"
#include "registry/importwindow.h"
#include "reports/xlsx.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using windowtest::q;

// The text in the Windows Cyrillic code page (the letters, "№", "«»", ASCII).
QByteArray cp1251(const QString& text) {
  // Each character becomes one byte, so the loop works by ranges. The 64 letters from U+0410 to
  // U+044F lie in the same order at 0xC0 to 0xFF: "Д" is U+0414 and gives 0xC0 + 4 = 0xC4. The two
  // forms of "ё" and the signs stand outside that block and are mapped one by one. A character
  // with no mapping fails the test and adds no byte, so the result would be shorter than the text.
  QByteArray bytes;
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u < 0x80)
      bytes.append(char(u));
    else if (u >= 0x0410 && u <= 0x044F)
      bytes.append(char(0xC0 + (u - 0x0410)));
    else if (u == 0x0401)
      bytes.append(char(0xA8));
    else if (u == 0x0451)
      bytes.append(char(0xB8));
    else if (u == 0x2116)
      bytes.append(char(0xB9));
    else if (u == 0x00AB)
      bytes.append(char(0xAB));
    else if (u == 0x00BB)
      bytes.append(char(0xBB));
    else
      ADD_FAILURE() << "no cp1251 byte for " << int(u);
  }
  return bytes;
}

class ImportTest : public windowtest::RegisterWindowTest {
 protected:
  void SetUp() override {
    RegisterWindowTest::SetUp();
    // Test mode lets importFile() supply the path through setNextAnswer(), with nobody at the
    // dialog.
    platform::FileDialog::setTestMode(true);
  }
  void TearDown() override { platform::FileDialog::setTestMode(false); }

  // Returns the full path, ready for importFile(). Tests that loop write under the same name on
  // each pass.
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.file(name);
    testsupport::writeFile(path, bytes);
    return path;
  }

  // Leaves out records marked as deleted through dtdelete, while allCount() includes them. Tests
  // that expect nothing written compare allCount(), so that a row added in either state would
  // show.
  int liveCount() { return sql(q("SELECT count(*) n FROM licenses WHERE dtdelete IS NULL")).rows[0][0].toInt(); }
  int allCount() { return sql(q("SELECT count(*) n FROM licenses")).rows[0][0].toInt(); }

  // Opens the file through Создание → Импорт… and lets `act` work the
  // preview (nullptr: the preview never opened).
  void importFile(registry::MainWindow& w, const QString& path,
                  const std::function<void(registry::ImportWindow*)>& act) {
    // Without `act` the preview must not open: no dialog is awaited.
    if (act)
      testsupport::onNextModal([&](QDialog* d) {
        auto* preview = qobject_cast<registry::ImportWindow*>(d);
        // Closed however `act` ends, a failed assertion included.
        const std::unique_ptr<QDialog, void (*)(QDialog*)> closer(d, [](QDialog* dialog) {
          if (dialog->isVisible()) dialog->reject();
        });
        ASSERT_NE(preview, nullptr);
        act(preview);
      });
    platform::FileDialog::setNextAnswer(path);
    QAction* item = w.findChild<QAction*>(q("miImport"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible() && item->isEnabled());
    item->trigger();
    testsupport::handlePostedEvents();
    if (!act) {
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
  }
  static void press(registry::ImportWindow* p, const char* name) {
    auto* b = p->findChild<QPushButton*>(q(name));
    ASSERT_NE(b, nullptr);
    b->click();
  }
  static bool enabled(registry::ImportWindow* p, const char* name) {
    return p->findChild<QPushButton*>(q(name))->isEnabled();
  }

  // Belongs to the fixture object, which GoogleTest creates anew for each test, so files of one
  // test are not seen by another.
  testsupport::TempDir dir_;
};

// The order gives the column numbers used below, from 0: contract number 0, name 1, expiry date 2,
// responsible person 3, category 4, department 5, cost 6, the 30-day flag 7. A row built on this
// header needs seven separators, blank cells included.
const QByteArray kHeader =
    "Номер договора;Наименование;Дата окончания;Ответственный;Категория;Отдел;Стоимость;За 30 дней\r\n";

TEST_F(ImportTest, HeadersMatchInEveryLanguageAndTheExportsOwn) {
  // Besides the languages, the list covers padding and lower case (column 1), a database field
  // name (column 2), computed and key columns (6 and 7), a second header for a field already
  // filled (8) and an unknown word (9).
  const QStringList headers{q("Contract no."), q("  наименование "), q("DTexpire"),  q("Verantwortlich"),
                            q("Catégorie"),    q("Departamento"),    q("id"),        q("Осталось дней"),
                            q("Name"),         q("Stoimost"),        q("Стоимость"), q("Количество")};
  const QList<int> match = registry::matchColumns(headers);
  // matchColumns() gives for each file column an index into importFields(), or -1 for none. The
  // lambda turns that into the field's name, empty for -1, so that the expectations do not depend
  // on the order of the fields.
  auto field = [&](int c) { return match[c] < 0 ? QString() : registry::importFields()[match[c]].field; };
  EXPECT_EQ(field(0), q("Номер договора"));
  EXPECT_EQ(field(1), q("Наименование"));
  EXPECT_EQ(field(2), q("Дата окончания"));
  EXPECT_EQ(field(3), q("Ответственный"));
  EXPECT_EQ(field(4), q("Категория"));
  EXPECT_EQ(field(5), q("Отдел"));
  EXPECT_EQ(field(6), QString()) << "computed and key columns fill nothing";
  EXPECT_EQ(field(7), QString());
  EXPECT_EQ(field(8), QString()) << "the name is taken already";
  EXPECT_EQ(field(9), QString()) << "unknown";
  EXPECT_EQ(field(10), q("Стоимость"));
  EXPECT_EQ(field(11), q("Количество"));
}

// Each bad cell is reported at its row and column, the import cannot be
// pressed, and nothing is written.
TEST_F(ImportTest, EveryProblemAtItsRowAndColumnWithNothingWritten) {
  struct Case {
    const char* user;
    const char* row;  // the second data row; the first is good
    int column;       // -1: the row as a whole
    lang::Text message;
  };
  // Each row carries exactly one fault, its other cells being valid or allowed to be blank, which
  // is what lets the test demand a single problem. 2027-02-30 has the right form but is no day of
  // the calendar. The last case signs in as a department head and names another department.
  const Case cases[] = {
      {"", "Д-2;Вторая;2027-01-01;Иванов Иван;Средства разработки;;100;+", 3, lang::kMsgNameNotInList},
      {"", "Д-2;Вторая;2027-01-01;Белов Сергей Игоревич;Игры;;100;+", 4, lang::kMsgNameNotInList},
      {"", "Д-2;Вторая;2027-02-30;Белов Сергей Игоревич;;;100;+", 2, lang::kMsgNotADate},
      {"", "Д-2;Вторая;;Белов Сергей Игоревич;;;100;+", 2, lang::kMsgImportNoExpiry},
      {"", "Д-2;Вторая;2027-01-01;;;;сто;+", 6, lang::kMsgNotANumber},
      {"", "Д-2;Вторая;2027-01-01;;;;100;может быть", 7, lang::kMsgImportNotAFlag},
      {"", "Д-2;Вторая;2027-01-01;;;Склад;100;", 5, lang::kMsgNameNotInList},
      {"demo_head", "Д-2;Вторая;2027-01-01;;;Бухгалтерия;100;", 5, lang::kMsgImportOtherDepartment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Signed in anew for each case, as the role decides which departments a row may name.
    auto w = signIn(q(c.user));
    const int before = allCount();
    const QString path =
        write(q("bad.csv"), kHeader + "Д-1;Первая;2027-01-01;Белов Сергей Игоревич;;;100;+\r\n" + c.row + "\r\n");
    importFile(*w, path, [&](registry::ImportWindow* p) {
      const registry::ImportCheck& check = p->check();
      ASSERT_EQ(check.problems.size(), 1);
      // Problem rows count the data rows from 1, without the header.
      EXPECT_EQ(check.problems[0].row, 2);
      EXPECT_EQ(check.problems[0].column, c.column);
      // Some messages quote the offending name, so only the part before the first « is compared. A
      // message without that sign is compared whole.
      const QString start = lang::TranslateText(c.message).section(u'«', 0, 0);
      EXPECT_TRUE(check.problems[0].text.startsWith(start)) << check.problems[0].text.toStdString();
      // Shown in the list of problems with the row number of the file and
      // the column's letter and header, and on the cell itself.
      auto* list = p->findChild<QListWidget*>(q("Problems"));
      ASSERT_EQ(list->count(), 1);
      // The list counts as the file does: the header is row 1, so data row 2 is shown as row 3.
      // The text is compared up to its first comma, which leaves out the column that follows.
      EXPECT_TRUE(
          list->item(0)->text().startsWith(lang::TranslateText(lang::kImportProblem).arg(3).section(u',', 0, 0)));
      auto* grid = p->findChild<QTableWidget*>(q("Grid"));
      // Data row n is grid row n, grid row 0 not being a data row. Grid column 0 holds the status,
      // so a file column has to go through gridColumn() to find its cell.
      EXPECT_EQ(grid->item(2, registry::ImportWindow::gridColumn(c.column))->toolTip(), check.problems[0].text);
      EXPECT_EQ(grid->item(2, 0)->text(), lang::TranslateText(lang::kImportStatusError));
      EXPECT_FALSE(enabled(p, "ImportButton"));
      // Pressed although disabled: the count after the preview closes then shows that the click
      // had no effect.
      press(p, "ImportButton");
    });
    EXPECT_EQ(allCount(), before);
  }
}

TEST_F(ImportTest, GoodRowsAreWrittenWithTheirValuesAndTheListShowsThem) {
  auto w = signIn(q("demo_head"));
  // The file starts with the UTF-8 byte order mark, which must not become part of the first
  // header, or the contract number would match no field and the query below would find nothing.
  // The rows also differ in date form, and "1 234,50" has a space between thousands and a decimal
  // comma, to be read as 1234.5.
  const QString path =
      write(q("good.csv"), "\xEF\xBB\xBF" + kHeader +
                               "Д-1;Первая;2027-01-01;Белов Сергей Игоревич;Средства разработки;;1 234,50;+\r\n"
                               "Д-2;Вторая;31.12.2027;;;Отдел информационных технологий;;\r\n");
  int written = 0;
  importFile(*w, path, [&](registry::ImportWindow* p) {
    EXPECT_TRUE(p->check().problems.isEmpty());
    EXPECT_TRUE(enabled(p, "ImportButton"));
    press(p, "ImportButton");
    // Read here, while the preview is at hand; importFile() gives the test no access to it
    // afterwards.
    written = p->written();
  });
  EXPECT_EQ(written, 2);
  EXPECT_EQ(MessageBox::shown().value(0), lang::TranslateText(lang::kImportDone).arg(2));
  // Ordered by contract number, so result row 0 is Д-1 and row 1 is Д-2.
  const db::Result r =
      sql(q("SELECT name, docName, DTexpire, responsible, category, DeptID, cost, exp15days, exp30days, active "
            "FROM licenses WHERE docName IN ('Д-1', 'Д-2') ORDER BY docName"));
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_EQ(r.value(0, q("DTexpire")).toDate(), QDate(2027, 1, 1));
  EXPECT_EQ(r.value(0, q("responsible")).toInt(), 3);
  EXPECT_EQ(r.value(0, q("category")).toInt(), 5);
  EXPECT_EQ(r.value(0, q("DeptID")).toInt(), 1) << "a head's records go to the head's department";
  EXPECT_DOUBLE_EQ(r.value(0, q("cost")).toDouble(), 1234.5);
  EXPECT_TRUE(r.value(0, q("exp15days")).toBool()) << "a flag no column fills is on";
  EXPECT_TRUE(r.value(0, q("exp30days")).toBool());
  EXPECT_FALSE(r.value(1, q("exp30days")).toBool()) << "a blank flag is off, as the export writes it";
  // The file has no column for this flag, so it is on, unlike the 30-day flag, whose column is
  // there with a blank cell.
  EXPECT_TRUE(r.value(1, q("active")).toBool());
  EXPECT_EQ(r.value(1, q("DTexpire")).toDate(), QDate(2027, 12, 31));
  EXPECT_TRUE(r.value(1, q("cost")).isNull());
  // The list was read again and shows them.
  int shown = 0;
  // Counts by the prefix of the contract number, so the place of the new records in the list's
  // order does not matter.
  for (int row = 0; row < w->qLicList().recordCount(); ++row)
    shown += w->qLicList().value(row, w->qLicList().field(q("Номер договора"))).toString().startsWith(q("Д-"));
  EXPECT_EQ(shown, 2);
}

TEST_F(ImportTest, RenewalFieldsAreCheckedAsTheEditorChecksThem) {
  // The notice period, the auto-renewal, its term and the currency, each row
  // alone: its values, or its one problem at its column.
  const QString header = q("Наименование;Дата окончания;Срок уведомления;Автопродление;Срок продления;Валюта");
  struct Case {
    const char* cells;  // after the name and the expiry
    int column;         // of the problem; -1: none
    const lang::Text* message;
    QVariant notice, autoRenew, months, currency;
  };
  const QVariant none;
  const Case cases[] = {
      {"60;+;12; eur ", -1, nullptr, 60, true, 12, q("EUR")},
      {";;;", -1, nullptr, none, false, none, q("CHF")},  // the register's currency
      {"3650;;1200;USD", -1, nullptr, 3650, false, 1200, q("USD")},
      {"1;-;1;RUB", -1, nullptr, 1, false, 1, q("RUB")},
      {"0;;;", 2, &lang::kMsgNumberOutOfRange, {}, {}, {}, {}},
      {"3651;;;", 2, &lang::kMsgNumberOutOfRange, {}, {}, {}, {}},
      {"-5;;;", 2, &lang::kMsgNotAWholeNumber, {}, {}, {}, {}},
      {";;0;", 4, &lang::kMsgNumberOutOfRange, {}, {}, {}, {}},
      {";;1201;", 4, &lang::kMsgNumberOutOfRange, {}, {}, {}, {}},
      {";+;;", 4, &lang::kMsgAutoRenewNeedsTerm, {}, {}, {}, {}},
      {";да;;", 4, &lang::kMsgAutoRenewNeedsTerm, {}, {}, {}, {}},
      {";;;EURO", 5, &lang::kMsgNotACurrency, {}, {}, {}, {}},
      {";;;ЕВР", 5, &lang::kMsgNotACurrency, {}, {}, {}, {}},
      {";;;E1R", 5, &lang::kMsgNotACurrency, {}, {}, {}, {}},
  };
  registry::ImportLookups lookups;
  lookups.defaultCurrency = q("CHF");
  rights::RoleRecord admin;
  admin.role = rights::Role::Administrator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    const QList<QStringList> sheet{header.split(u';'), (q("Первая;2027-01-01;") + q(c.cells)).split(u';')};
    const registry::ImportCheck check = registry::checkImport(sheet, registry::matchColumns(sheet[0]), lookups, admin);
    if (c.column >= 0) {
      ASSERT_EQ(check.problems.size(), 1);
      EXPECT_EQ(check.problems[0].column, c.column);
      const QString start = lang::TranslateText(*c.message).section(u'«', 0, 0);
      EXPECT_TRUE(check.problems[0].text.startsWith(start)) << check.problems[0].text.toStdString();
      EXPECT_TRUE(check.records.isEmpty());
      continue;
    }
    ASSERT_EQ(check.problems.size(), 0) << check.problems.value(0).text.toStdString();
    ASSERT_EQ(check.records.size(), 1);
    const QHash<QString, QVariant>& v = check.records[0].values;
    EXPECT_EQ(v.value(q("noticeDays")).isNull() ? QVariant() : QVariant(v.value(q("noticeDays")).toInt()), c.notice);
    EXPECT_EQ(v.value(q("autoRenew")).toBool(), c.autoRenew.toBool());
    EXPECT_EQ(v.value(q("renewMonths")).isNull() ? QVariant() : QVariant(v.value(q("renewMonths")).toInt()), c.months);
    EXPECT_EQ(v.value(q("currency")), c.currency);
  }
}

TEST_F(ImportTest, RenewalColumnsAreWrittenAndARowWithoutThemTakesTheRegistersCurrency) {
  sql(q("UPDATE LicSettings SET Value = 'EUR' WHERE Name = 'DefaultCurrency'"));
  auto w = signIn();
  const QString path = write(q("plain.csv"), kHeader + "Д-1;Первая;2027-01-01;;;;100;+\r\n");
  importFile(*w, path, [&](registry::ImportWindow* p) {
    EXPECT_TRUE(p->check().problems.isEmpty());
    press(p, "ImportButton");
  });
  const db::Result r =
      sql(q("SELECT currency, autoRenew, noticeDays, renewMonths FROM licenses WHERE docName = 'Д-1'"));
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(r.value(0, q("currency")).toString(), q("EUR"));
  EXPECT_FALSE(r.value(0, q("autoRenew")).toBool()) << "a new record does not renew by itself";
  EXPECT_TRUE(r.value(0, q("noticeDays")).isNull());
  EXPECT_TRUE(r.value(0, q("renewMonths")).isNull());

  // A CSV that names them, under the English titles.
  const QString named = write(q("named.csv"),
                              "Name;Expiry date;Notice (days);Auto-renews;Term (months);Currency\r\n"
                              "Вторая;2027-02-01;60;yes;12;usd\r\n");
  importFile(*w, named, [&](registry::ImportWindow* p) {
    EXPECT_TRUE(p->check().problems.isEmpty());
    press(p, "ImportButton");
  });
  const db::Result n =
      sql(q("SELECT currency, autoRenew, noticeDays, renewMonths FROM licenses WHERE name = 'Вторая'"));
  ASSERT_EQ(n.rows.size(), 1);
  EXPECT_EQ(n.value(0, q("currency")).toString(), q("USD"));
  EXPECT_TRUE(n.value(0, q("autoRenew")).toBool());
  EXPECT_EQ(n.value(0, q("noticeDays")).toInt(), 60);
  EXPECT_EQ(n.value(0, q("renewMonths")).toInt(), 12);
}

TEST_F(ImportTest, DuplicatesAreFlaggedAndSkippedUnlessChosen) {
  auto w = signIn();
  // Takes a live record that has a contract number, as the duplicate below is recognised by number
  // and name together.
  const db::Result existing =
      sql(q("SELECT name, docName FROM licenses WHERE dtdelete IS NULL AND docName IS NOT NULL "
            "AND docName <> '' ORDER BY id LIMIT 1"));
  // The number goes into lower case and the name into upper case, so the row is found to be a
  // duplicate only if the comparison ignores case for Cyrillic letters too.
  const QByteArray duplicate = (existing.value(0, q("docName")).toString().toLower() + u';' +
                                existing.value(0, q("name")).toString().toUpper() + q(";2027-01-01;;;;;\r\n"))
                                   .toUtf8();
  for (bool withDuplicates : {false, true}) {
    // The second pass needs a number of its own. Д-9 is in the register after the first pass, so
    // using it again would make all three rows duplicates instead of two.
    const QByteArray fresh = withDuplicates ? "Д-10;Новая;2027-01-01;;;;;\r\n" : "Д-9;Новая;2027-01-01;;;;;\r\n";
    const QString path = write(q("dup.csv"), kHeader + duplicate + fresh + fresh);
    const int before = liveCount();
    importFile(*w, path, [&](registry::ImportWindow* p) {
      EXPECT_EQ(p->check().duplicates(), 2) << "the register's record and the file's own second row";
      auto* grid = p->findChild<QTableWidget*>(q("Grid"));
      EXPECT_EQ(grid->item(1, 0)->text(), lang::TranslateText(lang::kImportStatusDuplicate));
      EXPECT_EQ(grid->item(2, 0)->text(), lang::TranslateText(lang::kImportStatusNew));
      p->findChild<QCheckBox*>(q("CheckBox1"))->setChecked(withDuplicates);
      press(p, "ImportButton");
    });
    // The file has three rows: the register's record, a new one and its repeat. Without duplicates
    // only the first copy of the new row is written, 3 - 2 = 1; with them all three are.
    EXPECT_EQ(liveCount(), before + (withDuplicates ? 3 : 1));
  }
}

// A statement refused in the middle of the write leaves the register as it
// was, and the preview stays open to try again or cancel.
TEST_F(ImportTest, AFailureInTheMiddleWritesNothing) {
  // RAISE(ABORT) undoes only the statement that met it and leaves the transaction open with its
  // earlier changes. The rows before the refused one therefore disappear only if the import itself
  // rolls back.
  sql(
      q("CREATE TRIGGER refuse_import BEFORE INSERT ON licenses WHEN NEW.name = 'Сбой' "
        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
  auto w = signIn();
  const int before = allCount();
  // The refused name stands third of four, so there are good rows both before and after it.
  const QString path = write(q("fail.csv"), kHeader +
                                                "Д-1;Первая;2027-01-01;;;;;\r\n"
                                                "Д-2;Вторая;2027-01-01;;;;;\r\n"
                                                "Д-3;Сбой;2027-01-01;;;;;\r\n"
                                                "Д-4;Четвёртая;2027-01-01;;;;;\r\n");
  importFile(*w, path, [&](registry::ImportWindow* p) {
    press(p, "ImportButton");
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->written(), 0);
    EXPECT_TRUE(MessageBox::shown().value(0).startsWith(lang::TranslateText(lang::kImportFailed)));
  });
  EXPECT_EQ(allCount(), before);
  // The change log must be rolled back with the records, or it would tell of contracts that do not
  // exist.
  EXPECT_EQ(sql(q("SELECT count(*) FROM LicLogs WHERE ContractNumber LIKE 'Д-%'")).rows[0][0].toInt(), 0);
}

// Another user removes a person the file names while the preview is open:
// the write is refused as a whole, and reading the file again shows why.
TEST_F(ImportTest, APersonRemovedMeanwhileRefusesTheWholeWrite) {
  auto w = signIn();
  const int before = allCount();
  // Only the second row names the person. The first stays valid throughout, so finding it in the
  // register would mean that half the file was written.
  const QString path = write(q("meanwhile.csv"), kHeader +
                                                     "Д-1;Первая;2027-01-01;;;;;\r\n"
                                                     "Д-2;Вторая;2027-01-01;Гусев Артём Николаевич;;;;\r\n");
  importFile(*w, path, [&](registry::ImportWindow* p) {
    ASSERT_TRUE(p->check().problems.isEmpty());
    // Runs after the preview has checked the rows, so the check still says that all is well and
    // the refusal has to come at the write.
    sql(q("DELETE FROM licworkersContacts WHERE FIO = 'Гусев Артём Николаевич'"));
    press(p, "ImportButton");
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(MessageBox::shown().value(0).startsWith(lang::TranslateText(lang::kImportFailed)));
    // Reading the file again checks it against the people as they are now: the name in row 2,
    // column 3 is no longer in the list.
    press(p, "ReloadButton");
    ASSERT_EQ(p->check().problems.size(), 1);
    EXPECT_EQ(p->check().problems[0].row, 2);
    EXPECT_EQ(p->check().problems[0].column, 3);
    EXPECT_FALSE(enabled(p, "ImportButton"));
  });
  EXPECT_EQ(allCount(), before);
}

// The list exported by the client, read back into a register whose records
// were deleted meanwhile, gives the same records in every exported field.
TEST_F(ImportTest, OwnExportImportsBackToTheSameRecords) {
  // Some records with the renewal fields set, in other currencies.
  const db::Result some = sql(q("SELECT id FROM licenses WHERE dtdelete IS NULL AND active = 1 ORDER BY id"));
  ASSERT_GE(some.rows.size(), 3);
  for (int i = 0; i < 3; ++i)
    sql(q("UPDATE licenses SET noticeDays = :n, autoRenew = :a, renewMonths = :m, currency = :c WHERE id = :id"),
        {{q("n"), 30 * (i + 1)},
         {q("a"), i != 1},
         {q("m"), 12 * (i + 1)},
         {q("c"), QStringList{q("EUR"), q("USD"), q("KZT")}[i]},
         {q("id"), some.rows[i][0]}});
  auto w = signIn();
  const reports::Table table = registry::exportTable(w->qLicList(), int(registry::gridColumns().size()));
  const QString path = dir_.file(q("export.xlsx"));
  reports::writeWorkbook(table, q("Лицензии"), path);
  const QString columns =
      q("name, DTstart, DTexpire, url, notes, cost, responsible, category, coalesce(exp15days, 0) e15, "
        "coalesce(exp30days, 0) e30, coalesce(exp90days, 0) e90, active, type, docName, agentName, DeptID, "
        "noticeDays, coalesce(autoRenew, 0) auto, renewMonths, currency");
  const db::Result before =
      sql(q("SELECT %1 FROM licenses WHERE dtdelete IS NULL AND active = 1 ORDER BY docName, name").arg(columns));
  ASSERT_EQ(before.rows.size(), table.rowCount());
  sql(q("UPDATE licenses SET dtdelete = '2026-01-01' WHERE dtdelete IS NULL"));
  importFile(*w, path, [&](registry::ImportWindow* p) {
    EXPECT_TRUE(p->check().problems.isEmpty());
    EXPECT_EQ(p->check().duplicates(), 0);
    press(p, "ImportButton");
  });
  const db::Result after = sql(q("SELECT %1 FROM licenses WHERE dtdelete IS NULL ORDER BY docName, name").arg(columns));
  ASSERT_EQ(after.rows.size(), before.rows.size());
  for (int r = 0; r < before.rows.size(); ++r)
    for (int c = 0; c < before.columns.size(); ++c) {
      const QVariant a = before.rows[r][c], b = after.rows[r][c];
      EXPECT_TRUE(a == b || (a.isNull() && b.toString().isEmpty()) || (b.isNull() && a.toString().isEmpty()))
          << before.columns[c].toStdString() << " row " << r << ": " << a.toString().toStdString() << " / "
          << b.toString().toStdString();
    }
}

// The same two records in both encodings and with both separators, quoted
// fields holding separators, quotes and line breaks.
TEST_F(ImportTest, CsvInBothEncodingsAndSeparators) {
  // {s} stands for the separator and is replaced inside the quoted fields as well, so the first
  // contract number holds a character that would split it if the quotes were ignored. The cost is
  // quoted because its decimal comma would otherwise end the field in the comma-separated variant.
  const QString text =
      q("Номер договора{s}Наименование{s}Дата окончания{s}Описание{s}Стоимость\r\n"
        "\"№ 7{s} доп. «А»\"{s}\"Сервер \"\"Ладога\"\"\"{s}2027-03-01{s}\"две\r\nстроки\"{s}\"1 000,10\"\r\n"
        "Д-2{s}Офис{s}01.04.2027{s}{s}5\r\n");
  auto w = signIn();
  for (const char* separator : {";", ","})
    for (bool windows : {false, true}) {
      SCOPED_TRACE(std::string(separator) + (windows ? " cp1251" : " utf-8"));
      const QString csv = QString(text).replace(q("{s}"), q(separator));
      // No byte order mark is written in either case, so the encoding has to be recognised from
      // the bytes alone.
      const QByteArray bytes = windows ? cp1251(csv) : csv.toUtf8();
      importFile(*w, write(q("enc.csv"), bytes), [&](registry::ImportWindow* p) {
        const registry::ImportCheck& check = p->check();
        // The streamed text is evaluated only when the assertion fails, that is when there is a
        // first problem to quote.
        ASSERT_TRUE(check.problems.isEmpty()) << check.problems[0].text.toStdString();
        ASSERT_EQ(check.records.size(), 2);
        const auto& first = check.records[0].values;
        EXPECT_EQ(first.value(q("docName")).toString(), q("№ 7%1 доп. «А»").arg(q(separator)));
        EXPECT_EQ(first.value(q("name")).toString(), q("Сервер \"Ладога\""));
        EXPECT_EQ(first.value(q("notes")).toString(), q("две\nстроки")) << "a line break as a spreadsheet keeps it";
        EXPECT_DOUBLE_EQ(first.value(q("cost")).toDouble(), 1000.10);
        // A date with dots reads day first: 01.04.2027 is 1 April, not 4 January.
        EXPECT_EQ(check.records[1].values.value(q("DTexpire")).toDate(), QDate(2027, 4, 1));
      });
    }
}

// A workbook as a spreadsheet program saves it: shared strings, dates as
// serial numbers under a date format, numbers as numbers.
TEST_F(ImportTest, XlsxWithSerialDatesAndSharedStrings) {
  const QString path = dir_.file(q("book.xlsx"));
  lxw_workbook* book = workbook_new(path.toUtf8().constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  lxw_format* date = workbook_add_format(book);
  // The format is what marks the cell as a date: the workbook stores only a number, which would
  // otherwise look like any other.
  format_set_num_format(date, "dd.mm.yyyy");
  const char* headers[] = {"Contract no.", "Name", "Expiry date", "Cost", "Quantity", "Category", "Active"};
  for (int c = 0; c < 7; ++c) worksheet_write_string(sheet, 0, c, headers[c], nullptr);
  worksheet_write_string(sheet, 1, 0, "X-1", nullptr);
  worksheet_write_string(sheet, 1, 1, "Облачная почта", nullptr);
  worksheet_write_number(sheet, 1, 2, 46388, date);  // 2027-01-01
  worksheet_write_number(sheet, 1, 3, 1999.99, nullptr);
  worksheet_write_number(sheet, 1, 4, 25, nullptr);
  worksheet_write_string(sheet, 1, 5, "Облачные сервисы", nullptr);
  worksheet_write_string(sheet, 1, 6, "+", nullptr);
  worksheet_write_string(sheet, 2, 0, "X-1", nullptr);  // shared with the row above
  worksheet_write_string(sheet, 2, 1, "Облачная почта, резерв", nullptr);
  // 46446 is 58 days after the 46388 of the row above, which gives 28 February. The half is the
  // time of day, and the import must keep the date without moving to the next day.
  worksheet_write_number(sheet, 2, 2, 46446.5, date);  // 2027-02-28, noon
  // A true boolean cell, where the row above has the text "+"; the flag must be read from both
  // forms.
  worksheet_write_boolean(sheet, 2, 6, 0, nullptr);
  // Closing writes the file and frees the workbook with its sheet and format, so none of these
  // pointers may be used after it.
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

  auto w = signIn();
  const int before = liveCount();
  importFile(*w, path, [&](registry::ImportWindow* p) {
    const registry::ImportCheck& check = p->check();
    ASSERT_TRUE(check.problems.isEmpty()) << check.problems[0].text.toStdString();
    press(p, "ImportButton");
  });
  EXPECT_EQ(liveCount(), before + 2);
  // Both records share the contract number, so the name gives the order: "Облачная почта" sorts
  // before the longer name that begins with it.
  const db::Result r =
      sql(q("SELECT DTexpire, cost, Qty, category, active FROM licenses WHERE docName = 'X-1' ORDER BY name"));
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_EQ(r.value(0, q("DTexpire")).toDate(), QDate(2027, 1, 1));
  EXPECT_DOUBLE_EQ(r.value(0, q("cost")).toDouble(), 1999.99);
  EXPECT_EQ(r.value(0, q("Qty")).toInt(), 25);
  EXPECT_EQ(r.value(0, q("category")).toInt(), 6);
  EXPECT_EQ(r.value(1, q("DTexpire")).toDate(), QDate(2027, 2, 28));
  EXPECT_FALSE(r.value(1, q("active")).toBool());
}

// The sample file that the README offers imports as it stands, every
// column matched.
TEST_F(ImportTest, TheSampleFileImports) {
  auto w = signIn();
  const int before = liveCount();
  // The path is put together at compile time from adjacent literals and leads into the source
  // tree, so the test reads the file itself and not a copy.
  importFile(*w, q(QUORIX_SOURCE_DIR "/docs/import-sample.csv"), [&](registry::ImportWindow* p) {
    // -1 marks a column that fills no field.
    EXPECT_FALSE(p->match().contains(-1));
    EXPECT_TRUE(p->check().problems.isEmpty()) << p->check().problems.value(0).text.toStdString();
    press(p, "ImportButton");
  });
  EXPECT_EQ(liveCount(), before + 5);
}

// The user changes a match; a field is filled by one column at a time.
TEST_F(ImportTest, ChangingAMatchRechecksTheRows) {
  auto w = signIn();
  // None of the three headers is known, so every match has to be made by hand. The two date
  // columns hold different dates, and the one found in the register at the end tells which column
  // was used.
  const QString path = write(q("m.csv"), "Дата;Имя;Конец\r\n2020-01-01;Первая;2027-05-05\r\n");
  importFile(*w, path, [&](registry::ImportWindow* p) {
    EXPECT_EQ(p->match(), (QList<int>{-1, -1, -1}));
    EXPECT_EQ(p->check().problems.size(), 1) << "no column gives the expiry date";
    const int expiry = registry::importFieldIndex(q("Дата окончания"));
    // The choice is looked up by its data, the field's index, because its position in the box need
    // not be the same number. Setting the box takes the way a user's choice does, while
    // chooseField() below is called directly.
    p->fieldChoice(0)->setCurrentIndex(p->fieldChoice(0)->findData(expiry));
    EXPECT_TRUE(p->check().problems.isEmpty());
    p->chooseField(2, expiry);
    // Giving the expiry date to column 2 takes it away from column 0, whose box must follow and
    // show no field.
    EXPECT_EQ(p->match(), (QList<int>{-1, -1, expiry}));
    EXPECT_EQ(p->fieldChoice(0)->currentData().toInt(), -1);
    p->chooseField(1, registry::importFieldIndex(q("Наименование")));
    press(p, "ImportButton");
  });
  // value() gives an empty result where a row is missing, so an import that wrote nothing fails
  // the comparison instead of reading past the end.
  EXPECT_EQ(sql(q("SELECT DTexpire FROM licenses WHERE name = 'Первая'")).rows.value(0).value(0).toDate(),
            QDate(2027, 5, 5));
}

// Who sees the command, and what it does in the middle of an edit or with
// a file it cannot read.
TEST_F(ImportTest, CommandFollowsRoleModeAndFile) {
  for (const char* user : {"demo_resp", "demo_observer"}) {
    auto w = signIn(q(user));
    EXPECT_FALSE(w->findChild<QAction*>(q("miImport"))->isVisible()) << user;
  }
  auto w = signIn();
  const qsizetype asked = platform::FileDialog::requests().size();
  // A file that is no workbook: said, nothing opened.
  importFile(*w, write(q("broken.xlsx"), "not a zip"), nullptr);
  EXPECT_TRUE(MessageBox::shown().value(0).startsWith(lang::TranslateText(lang::kImportUnreadable)));
  MessageBox::clearShown();
  importFile(*w, write(q("empty.csv"), kHeader), nullptr);
  EXPECT_TRUE(MessageBox::shown().value(0).contains(q("empty.csv")));
  MessageBox::clearShown();
  // While a record is being created the command waits for it.
  button(*w, "Button6")->click();
  QAction* item = w->findChild<QAction*>(q("miImport"));
  EXPECT_FALSE(item->isEnabled());
  w->reports().miImportClick();
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgFinishEditFirst)});
  EXPECT_EQ(platform::FileDialog::requests().size(), asked + 2) << "no file asked for during the edit";
}

// Random orders, always the same three, of what people do in the preview: change matches,
// tick and untick the duplicates, edit the file and read it again, another
// user adding a matching record or removing a person, import. After every
// step the commands say what an import would do, a field has one column,
// and the register changed only by a whole import.
TEST_F(ImportTest, RandomOrdersOfPreviewActionsKeepTheRegisterWhole) {
  const QByteArray variants[] = {
      kHeader + "Р-2;Вторая;2027-02-01;;;;;\r\nР-1;Первая;2027-01-01;Гусев Артём Николаевич;;;10;+\r\n",
      kHeader + "Р-1;Первая;2027-13-01;;;;10;+\r\nР-3;Третья;2027-03-01;;Игры;;;\r\n",
      kHeader + "Р-4;Четвёртая;2027-04-01;;;;1,5;\r\nР-4;Четвёртая;2027-04-01;;;;;\r\n",
      kHeader + "Р-5;Пятая;;;;;;\r\n",
  };
  const QString path = dir_.file(q("random.csv"));
  int imports = 0, refusals = 0;
  for (unsigned order : {4u, 1u, 2u}) {
    std::mt19937 random(order);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto w = signIn();
    int expected = allCount();
    bool refusing = false;
    for (int session = 0; session < 4; ++session) {
      testsupport::writeFile(path, variants[pick(4)]);
      importFile(*w, path, [&](registry::ImportWindow* p) {
        for (int step = 0; step < 25 && p->isVisible(); ++step) {
          SCOPED_TRACE(testing::Message() << "order " << order << " session " << session << " step " << step);
          switch (pick(7)) {
            case 0: {
              const int column = pick(int(p->match().size()));
              p->chooseField(column, pick(int(registry::importFields().size()) + 1) - 1);
              break;
            }
            case 1: {
              auto* box = p->findChild<QCheckBox*>(q("CheckBox1"));
              if (box->isEnabled()) box->click();
              break;
            }
            case 2:
              testsupport::writeFile(path, variants[pick(4)]);
              press(p, "ReloadButton");
              break;
            case 3:
              sql(q("INSERT INTO licenses (name, docName, DTexpire) VALUES ('Вторая', 'Р-2', '2027-02-01')"));
              ++expected;
              break;
            case 4: try { sql(q("DELETE FROM licworkersContacts WHERE FIO = 'Гусев Артём Николаевич'"));
              } catch (const db::Error&) {
                // Responsible for a record already: the person stays.
              }
              break;
            case 6:
              // The database starts or stops refusing one of the names.
              if (refusing)
                sql(q("DROP TRIGGER refuse_first"));
              else
                sql(
                    q("CREATE TRIGGER refuse_first BEFORE INSERT ON licenses WHEN NEW.name = 'Первая' "
                      "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
              refusing = !refusing;
              break;
            case 5:
              MessageBox::clearShown();
              if (enabled(p, "ImportButton")) {
                press(p, "ImportButton");
                if (!p->isVisible()) {
                  expected += p->written();
                  ++imports;
                } else {
                  EXPECT_TRUE(MessageBox::shown().value(0).startsWith(lang::TranslateText(lang::kImportFailed)));
                  ++refusals;
                }
              }
              break;
          }
          ASSERT_EQ(allCount(), expected);
          QList<int> taken;
          for (int c = 0; c < p->match().size(); ++c) {
            const int field = p->match()[c];
            EXPECT_FALSE(field >= 0 && taken.contains(field)) << "field " << field << " twice";
            taken.append(field);
            EXPECT_EQ(p->fieldChoice(c)->currentData().toInt(), field);
          }
          const registry::ImportCheck& check = p->check();
          const bool withDuplicates = p->findChild<QCheckBox*>(q("CheckBox1"))->isChecked();
          const int toWrite =
              check.problems.isEmpty() ? int(check.records.size()) - (withDuplicates ? 0 : check.duplicates()) : 0;
          if (p->isVisible()) {
            EXPECT_EQ(enabled(p, "ImportButton"), toWrite > 0);
          }
        }
      });
      EXPECT_EQ(allCount(), expected);
    }
  }
  // The orders reached both ends of an import.
  EXPECT_GT(imports, 0);
  EXPECT_GT(refusals, 0);
}

// What the progress window shows while the work runs, seen each time the
// work lets the event loop run; it presses Cancel at the stage named.
class ProgressWatch {
 public:
  explicit ProgressWatch(const lang::Text* cancelAt = nullptr) : cancelAt_(cancelAt) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(0);
  }
  struct Seen {
    QString stage;
    int value = 0, maximum = 0;
    bool cancellable = false;
    bool modal = false;
    QWidget* over = nullptr;
  };
  QList<Seen> seen;
  bool pressed = false;
  // The stages seen, each once, in order.
  QStringList stages() const {
    QStringList names;
    for (const Seen& s : seen)
      if (names.isEmpty() || names.last() != s.stage) names.append(s.stage);
    return names;
  }

 private:
  void look() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != q("ImportProgress") || !w->isVisible()) continue;
      auto* bar = w->findChild<QProgressBar*>(q("ProgressBar"));
      auto* cancel = w->findChild<QPushButton*>(q("ProgressCancel"));
      const QString stage = w->findChild<QLabel*>(q("ProgressLabel"))->text();
      seen.append({stage, bar->value(), bar->maximum(), cancel->isEnabled(), QApplication::activeModalWidget() == w,
                   w->parentWidget()});
      if (cancelAt_ && !pressed && stage == lang::TranslateText(*cancelAt_) && cancel->isEnabled() &&
          bar->value() > 0) {
        pressed = true;
        cancel->click();
      }
    }
  }
  const lang::Text* cancelAt_;
  QTimer timer_;
};

QByteArray manyRows(int n, const char* prefix) {
  QByteArray rows = kHeader;
  for (int i = 0; i < n; ++i) rows += QByteArray(prefix) + QByteArray::number(i) + ";Строка;2027-01-01;;;;12,5;+\r\n";
  return rows;
}

// Reading and checking the file shows the rows counted in a modal window
// over the main window; Cancel there opens no preview and leaves the
// register as it was, and in an open preview keeps what it showed.
TEST_F(ImportTest, ThePreviewShowsItsProgressAndCancelsToNothing) {
  auto w = signIn();
  const int before = allCount();
  const QString path = write(q("many.csv"), manyRows(300, "П-"));
  {
    ProgressWatch watch(&lang::kImportChecking);
    importFile(*w, path, nullptr);
    EXPECT_TRUE(watch.pressed);
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kImportCancelled)});
  }
  EXPECT_EQ(allCount(), before);
  MessageBox::clearShown();

  ProgressWatch watch;
  importFile(*w, path, [&](registry::ImportWindow* p) {
    EXPECT_EQ(p->check().dataRows, 300);
    const QStringList stages{lang::TranslateText(lang::kImportReading), lang::TranslateText(lang::kImportChecking)};
    EXPECT_EQ(watch.stages(), stages);
    ASSERT_FALSE(watch.seen.isEmpty());
    EXPECT_EQ(watch.seen.first().over, w.get()) << "over the main window while the preview is not open";
    EXPECT_TRUE(watch.seen.first().modal);
    EXPECT_TRUE(watch.seen.first().cancellable);
    EXPECT_EQ(watch.seen.first().maximum, 0) << "the reading's rows are not known";
    const auto checking = std::find_if(watch.seen.cbegin(), watch.seen.cend(),
                                       [](const ProgressWatch::Seen& s) { return s.maximum == 300 && s.value > 0; });
    EXPECT_NE(checking, watch.seen.cend()) << "the check counts the file's rows";

    // Read again with other rows, cancelled: the preview keeps its rows and
    // stays usable.
    testsupport::writeFile(path, manyRows(400, "Р-"));
    ProgressWatch again(&lang::kImportChecking);
    press(p, "ReloadButton");
    EXPECT_TRUE(again.pressed);
    EXPECT_EQ(again.seen.value(0).over, p) << "over the preview once it is open";
    EXPECT_EQ(p->check().dataRows, 300);
    EXPECT_FALSE(p->working());
    EXPECT_TRUE(enabled(p, "ImportButton"));
    EXPECT_EQ(MessageBox::shown(), QStringList{});
    press(p, "CancelButton");
  });
  EXPECT_EQ(allCount(), before);
}

// The write counts its records; Cancel before the commit rolls the whole
// write back and the preview stays; once it commits, Cancel is gone.
TEST_F(ImportTest, TheWriteShowsItsProgressAndCancelsBeforeItsCommit) {
  auto w = signIn();
  const int before = allCount();
  const QString path = write(q("many.csv"), manyRows(300, "З-"));
  registry::ImportWindow preview(
      path, [&] { return registry::readImportLookups(w->connection()); }, w->role(),
      [&](const QList<registry::ImportRecord>& records, bool withDuplicates, const registry::RowProgress& progress) {
        return registry::writeImport(w->connection(), records, withDuplicates, w->role(), q("test"), progress);
      },
      w.get());
  preview.load();
  preview.show();
  {
    ProgressWatch watch(&lang::kImportWriting);
    press(&preview, "ImportButton");
    EXPECT_TRUE(watch.pressed);
    EXPECT_EQ(preview.written(), 0);
    EXPECT_EQ(allCount(), before);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kImportCancelled)});
    EXPECT_FALSE(watch.stages().contains(lang::TranslateText(lang::kImportCommitting)));
  }
  MessageBox::clearShown();
  ProgressWatch watch;
  press(&preview, "ImportButton");
  EXPECT_EQ(preview.written(), 300);
  EXPECT_EQ(allCount(), before + 300);
  const QStringList stages{lang::TranslateText(lang::kImportWriting), lang::TranslateText(lang::kImportCommitting)};
  EXPECT_EQ(watch.stages(), stages);
  for (const ProgressWatch::Seen& s : watch.seen) {
    SCOPED_TRACE(s.stage.toStdString());
    EXPECT_EQ(s.cancellable, s.stage == stages[0]);
    if (s.stage == stages[0]) {
      EXPECT_EQ(s.maximum, 300);
    }
  }
  EXPECT_TRUE(std::any_of(watch.seen.cbegin(), watch.seen.cend(),
                          [](const ProgressWatch::Seen& s) { return s.value > 0 && s.value < 300; }));
}

}  // namespace
