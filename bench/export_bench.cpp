// Speed of the export of the register list to a workbook, against the bare
// loop of the writer library over the same cells with the same formats, the
// least any export of those cells costs. Twice: reports::writeWorkbook over
// a generated table, and the client's whole export (the table taken from
// the loaded list, then written) over a register database of the same size.
//
//   build/bin/export_bench [rows]    (100000 rows when not given)

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rawworkbook.h"

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/dataset.h"
#include "db/script.h"
#include "register/exporttable.h"
#include "register/listquery.h"
#include "reports/error.h"
#include "reports/xlsx.h"

namespace {

using bench::rawCells;
using bench::RawTable;
using bench::writeRaw;

// Each figure is the minimum of this many runs, which drops runs slowed by other work on the
// machine.
constexpr int kRepetitions = 5;

// A register of n records, its columns those of the list.
reports::Table makeRegister(int n) {
  // The table depends on i and n alone, never on today's date, so runs with the same n write the
  // same cells.
  reports::Table table;
  const struct {
    const char* title;
    int width;
    bool flag;
  } columns[] = {
      {"ID", 6, false},
      {"Номер", 10, false},
      {"Наименование", 40, false},
      {"Дата начала", 12, false},
      {"Дата окончания", 12, false},
      {"Осталось дней", 8, false},
      {"Ссылка", 30, false},
      {"Описание", 50, false},
      {"Стоимость", 12, false},
      {"Ответственный", 25, false},
      {"Категория", 20, false},
      {"Оплачено", 4, true},
      {"Активна", 4, true},
      {"Продление", 4, true},
      {"Уведомлять", 4, true},
      {"Тип", 12, false},
      {"№ договора", 14, false},
      {"Контрагент", 30, false},
      {"Отдел", 20, false},
      {"", 10, false},
  };
  // Titles, widths and flags are parallel lists indexed by column. The cells given to appendRow
  // below must keep the same order and number, 20 in all, the last one empty under the untitled
  // column.
  for (const auto& c : columns) {
    table.titles.append(QString::fromUtf8(c.title));
    table.widths.append(c.width);
    table.flags.append(c.flag);
  }
  const QStringList names = {"Microsoft Office 2021", "Антивирус Касперского", "1С:Предприятие",
                             "СУБД PostgreSQL Pro",   "Adobe Acrobat",         "Облачное хранилище"};
  const QStringList people = {"Иванов И. И.", "Петрова А. С.", "Smith J.", "Сидоренко Ю. В."};
  const QStringList categories = {"Офисное ПО", "Безопасность", "Учёт", "Базы данных"};
  const QStringList departments = {"Бухгалтерия", "ИТ-отдел", "Отдел продаж", ""};
  const QDate start(2024, 1, 1);
  table.reserve(n);
  for (int i = 0; i < n; ++i) {
    // Every band of colours, and rows without a date.
    const std::optional<int> days = i % 11 == 10 ? std::nullopt : std::optional<int>(i % 200 - 20);
    // The end date and days are generated independently: row 0 ends on 31.12.2024 yet has -20
    // days. Days run from -20 to 179, and i = 10, 21, 32 and so on have none.
    const QDate end = start.addDays(365 + i % 400);
    // For i = 4 the cells begin "5", "L-100004", "Adobe Acrobat", "05.01.2024", and the cost is
    // 1000 + 148, "1148,00". Days go in twice: as the text of a cell, empty when there are none,
    // and as the separate last argument.
    table.appendRow({QString::number(i + 1),
                     QStringLiteral("L-%1").arg(100000 + i),
                     names[i % names.size()],
                     start.addDays(i % 365).toString(QStringLiteral("dd.MM.yyyy")),
                     end.toString(QStringLiteral("dd.MM.yyyy")),
                     days ? QString::number(*days) : QString(),
                     QStringLiteral("https://licenses.example.org/item/%1").arg(i),
                     i % 3 ? QStringLiteral("Продление на год, %1 рабочих мест").arg(i % 50 + 1) : QString(),
                     QString::number(1000 + (i * 37) % 90000) + QStringLiteral(",00"),
                     people[i % people.size()],
                     categories[i % categories.size()],
                     reports::Table::flagText(i % 2),
                     reports::Table::flagText(i % 3 == 0),
                     reports::Table::flagText(i % 5 == 0),
                     reports::Table::flagText(i % 7 != 0),
                     i % 2 ? QStringLiteral("Лицензия") : QStringLiteral("Договор"),
                     QStringLiteral("Д-%1/24").arg(i % 9000),
                     QStringLiteral("ООО «Поставщик %1»").arg(i % 120),
                     departments[i % departments.size()],
                     QString()},
                    days);
  }
  return table;
}

// The demo register grown to n records with generated ones, in a data folder
// of its own, and its list loaded as the main window loads it.
class RegisterList {
 public:
  // Does all the slow preparation, from creating the database to loading the list, so that main
  // can time the export alone. Any failure leaves as an exception, which main reports before it
  // exits with 1.
  explicit RegisterList(int n) : list(&connection) {
    db::ConnectionString cs;
    cs.set("Data Source", "(embedded)");
    cs.set("Integrated Security", "SSPI");
    cs.set("Data Directory", dir_.path());
    cs.set("Initial Catalog", "master");
    connection.open(cs.toString());
    // The source folder is compiled in as a string literal, so the script must still be there when
    // the program runs.
    QFile script(QStringLiteral(QUORIX_SOURCE_DIR "/sql/embedded/CreateQuorixDemo.sql"));
    if (!script.open(QIODevice::ReadOnly)) throw db::Error(QStringLiteral("Cannot read ") + script.fileName());
    db::runScript(connection, db::decodeScript(script.readAll()));
    // The demo records count towards n. The table is named without its database, so the script has
    // to leave the connection in the one that holds it.
    const int demo = connection.query("select count(*) from licenses").rows.value(0).value(0).toInt();
    // The recursive query counts from 1 up to :n, and each number becomes one record. Expiry is
    // relative to today: i = 1 expired 19 days ago, i = 199 has 179 days left. Category,
    // responsible person and department take the smallest id in their tables, so those rows must
    // come from the script first.
    connection.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :n) "
        "INSERT INTO licenses (name, DTstart, DTexpire, url, notes, cost, Qty, exp15days, exp30days, exp90days, "
        "active, type, docName, agentName, category, responsible, DeptID) "
        "SELECT 'Лицензия ' || i || ' Office', date('2024-01-01', '+' || (i % 365) || ' days'), "
        "date('now', (i % 200 - 20) || ' days'), 'https://licenses.example.org/item/' || i, "
        "CASE WHEN i % 3 = 0 THEN NULL ELSE 'Продление на год, ' || (i % 50 + 1) || ' рабочих мест' END, "
        "1000 + (i * 37) % 90000, i % 10, i % 2, i % 3 = 0, i % 5 = 0, 1, "
        "CASE WHEN i % 2 = 0 THEN 'Лицензия' ELSE 'Договор' END, 'Д-' || (i % 9000) || '/24', "
        "'ООО «Поставщик ' || (i % 120) || '»', (SELECT min(catID) FROM licCategories), "
        "(SELECT min(workerID) FROM licworkersContacts), (SELECT min(ID) FROM licDeparts) FROM n",
        {{"n", qMax(0, n - demo)}});
    list.setSql(registry::qLicList().text(db::Dialect::Embedded));
    registry::ListFilter filter;
    // Wide enough for the generated expiry dates, which lie between 20 days ago and 179 days
    // ahead.
    filter.from = QDateTime(QDate(2008, 1, 1), QTime(0, 0));
    filter.to = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    filter.activeOnly = false;  // the expired ones too
    const db::Params params = registry::listParams(filter);
    // The statement and its parameters have to be in place before open() runs it.
    for (auto it = params.begin(); it != params.end(); ++it) list.setParam(it.key(), it.value());
    list.open();
  }
  // Must stay above list, whose constructor takes its address: members are built in the order
  // declared and destroyed in reverse, so the connection outlives the dataset.
  db::Connection connection;
  db::Dataset list;

 private:
  QTemporaryDir dir_;
};

// Seconds one write takes.
template <class Write>
double timed(Write write) {
  // Wall-clock time, in nanoseconds turned into seconds. An exception from write() passes straight
  // through, so a failed run yields no figure.
  QElapsedTimer clock;
  clock.start();
  write();
  return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // atoi reads text that is not a number as 0, and 0 is accepted: it measures a workbook with no
  // records. Only a negative count brings the usage line.
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (rows < 0) {
    std::fprintf(stderr, "usage: %s [rows]\n", argv[0]);
    return 2;
  }
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("register.xlsx"));

  const reports::Table table = makeRegister(rows);
  // Converted once, outside the timing, so the bare loop is charged for writing only.
  const RawTable raw = rawCells(table);
  // The two take turns, so that neither has the warmer caches; the best run
  // of each counts.
  double bare = 1e300, ours = 1e300;
  qint64 bareSize = 0;
  try {
    for (int i = 0; i < kRepetitions; ++i) {
      bare = std::min(bare, timed([&] { writeRaw(raw, QFile::encodeName(path)); }));
      // Both writers use the same path, so this size must be read before writeWorkbook replaces
      // the file.
      bareSize = QFile(path).size();
      ours = std::min(ours, timed([&] { reports::writeWorkbook(table, QStringLiteral("Лицензии"), path); }));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("%d rows x %lld columns, best of %d runs\n", rows, qlonglong(table.titles.size()), kRepetitions);
  std::printf("  writer library, bare loop: %8.3f s  (%lld bytes)\n", bare, qlonglong(bareSize));
  // writeWorkbook runs last in each turn, so the file left after the loop is its own.
  std::printf("  reports::writeWorkbook:    %8.3f s  (%lld bytes)\n", ours, qlonglong(QFile(path).size()));
  // 1.5 would mean half as much time again as the bare loop.
  std::printf("  ratio:                     %8.3f\n", ours / bare);

  // The client's export: the loaded list to a table, then to the file.
  double listBare = 1e300, listOurs = 1e300, listTable = 1e300;
  int listed = 0;
  try {
    // Built before the loop, so neither making the register nor loading the list is counted.
    const RegisterList reg(rows);
    listed = reg.list.recordCount();
    // Taken from the same exportTable call as the client's export, so both sides write the same
    // cells. The second argument is the number of columns in the grid.
    const RawTable listRaw = rawCells(registry::exportTable(reg.list, int(registry::gridColumns().size())));
    for (int i = 0; i < kRepetitions; ++i) {
      // Times the table step alone. The table is destroyed inside the lambda, so freeing it counts
      // too.
      listTable = std::min(listTable, timed([&] {
                             const reports::Table t =
                                 registry::exportTable(reg.list, int(registry::gridColumns().size()));
                           }));
      listBare = std::min(listBare, timed([&] { writeRaw(listRaw, QFile::encodeName(path)); }));
      // Builds the table anew in each run, since a real export pays for that step as well as for
      // the writing.
      listOurs = std::min(listOurs, timed([&] {
                            const reports::Table t =
                                registry::exportTable(reg.list, int(registry::gridColumns().size()));
                            reports::writeWorkbook(t, QStringLiteral("Лицензии"), path);
                          }));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  // Shows the count the list really loaded, which need not equal the rows asked for: the demo
  // records and the filter both affect it.
  std::printf("the register list, %d records loaded, best of %d runs\n", listed, kRepetitions);
  std::printf("  writer library, bare loop: %8.3f s\n", listBare);
  std::printf("  the client's export:       %8.3f s  (of which the table from the list %.3f s)\n", listOurs, listTable);
  std::printf("  ratio:                     %8.3f\n", listOurs / listBare);
  return 0;
}
