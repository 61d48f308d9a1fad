#include "listmeasure.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "listregister.h"
#include "rawworkbook.h"
#include "serverlist.h"

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/dataset.h"
#include "db/datasetmodel.h"
#include "db/datetext.h"
#include "db/embedded/functions.h"
#include "db/sqltext.h"
#include "platform/system.h"
#include "platform/ui/scrollbarlook.h"
#include "register/exporttable.h"
#include "register/gridrules.h"
#include "register/listquery.h"
#include "register/search.h"
#include "registry/griddelegate.h"
#include "registry/listmodel.h"
#include "reports/xlsx.h"

namespace bench {
namespace {

// About a screen of the grid: what the library reads before a first screen.
constexpr int kFirstScreenRows = 50;
// Above this many pages the scroll visits this many, spread over the list.
constexpr int kAllPagesUpTo = 5000;
constexpr int kSampledPages = 2000;
constexpr double kFrameBudget = 0.016;
// Reads compared with the library are taken this many times, in turns, and
// the best of each side kept: this machine's speed varies by tens of percent
// from one minute to the next.
constexpr int kRounds = 3;

void put(const char* key, double value) { std::printf("%s %.6f\n", key, value); }
void put(const char* key, qint64 value) { std::printf("%s %lld\n", key, qlonglong(value)); }

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// Peak resident memory of this process so far, in bytes.
qint64 peakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return qint64(usage.ru_maxrss) * 1024;
}

// The list's parameters as the main window opens it: expiry from 2008 to
// 2100, the active records only, every type.
db::Params openingParams() {
  registry::ListFilter filter;
  filter.from = QDateTime(QDate(2008, 1, 1), QTime(16, 47, 48));
  filter.to = QDateTime(QDate(2100, 1, 1), QTime(16, 47, 48));
  filter.typeIndex = 0;
  filter.activeOnly = true;
  return registry::listParams(filter);
}

// What is measured: the client's connection, the dialect of its
// statements, and the bare reading it is compared with.
struct ListSide {
  QString connectionString;
  db::Dialect dialect = db::Dialect::Embedded;
  QString scratchDir;  // where the export's workbook is written
  std::function<BareRead(const QString& text, const db::Params& params)> bare;
};

// The list statement with a column's ordering appended, as a click on its
// title in the main window makes it.
QString sortedText(db::Dialect dialect, const QString& field) {
  QString text = registry::qLicList().text(dialect);
  if (!text.endsWith(QStringLiteral("\r\n"))) text += QStringLiteral("\r\n");
  return text + QStringLiteral(" order by ") + registry::sortExpression(field);
}

// What a search by name for kRareNameWord makes of the list: the template
// with the condition, and the parameters with its value.
QString searchText(db::Dialect dialect, db::Params& params) {
  const registry::SearchCondition condition =
      registry::searchCondition(0, QString::fromUtf16(kRareNameWord), QDate(), QStringLiteral("Наименование"));
  params.insert(QLatin1String(registry::kSearchParam), condition.value);
  return registry::qLicList0().text(dialect) + condition.clause;
}

// Where the values read end up, so that reading them is not optimised away.
volatile qint64 discarded = 0;

// The bare library's reading of a statement: every row stepped, every column
// read in its storage type and dropped.
BareRead readBare(const QString& file, const QString& text, const db::Params& params) {
  static const db::embedded::Session session{QStringLiteral("bench"), QStringLiteral("list_bench"),
                                             QStringLiteral("localhost")};
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(h);
    throw std::runtime_error("cannot open " + file.toStdString());
  }
  db::embedded::registerFunctions(h, &session);
  const QByteArray sql = db::sql::adaptForEmbedded(text).toUtf8();
  BareRead read;
  QElapsedTimer clock;
  clock.start();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(h);
    sqlite3_close_v2(h);
    throw std::runtime_error("prepare: " + message);
  }
  for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
    const QVariant v = db::paramValue(params, QString::fromUtf8(sqlite3_bind_parameter_name(st, i) + 1));
    QByteArray bytes;
    switch (v.typeId()) {
      case QMetaType::Bool: sqlite3_bind_int(st, i, v.toBool()); continue;
      case QMetaType::Int:
      case QMetaType::LongLong: sqlite3_bind_int64(st, i, v.toLongLong()); continue;
      case QMetaType::QDateTime: bytes = db::formatDateTime(v.toDateTime()).toUtf8(); break;
      default: bytes = v.toString().toUtf8(); break;
    }
    sqlite3_bind_text(st, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
  }
  const int columns = sqlite3_column_count(st);
  qint64 sink = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
          sink += sqlite3_column_int64(st, c);
          read.rawBytes += 8;
          break;
        case SQLITE_FLOAT:
          sink += qint64(sqlite3_column_double(st, c));
          read.rawBytes += 8;
          break;
        case SQLITE_TEXT: {
          const unsigned char* p = sqlite3_column_text(st, c);
          const int n = sqlite3_column_bytes(st, c);
          sink += n ? p[0] : 0;
          read.rawBytes += n;
          break;
        }
        case SQLITE_BLOB: read.rawBytes += sqlite3_column_bytes(st, c); break;
        default: break;
      }
    }
    if (++read.rows == kFirstScreenRows) read.firstScreen = seconds(clock);
  }
  read.whole = seconds(clock);
  if (read.rows < kFirstScreenRows) read.firstScreen = read.whole;
  const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(h);
  sqlite3_finalize(st);
  sqlite3_close_v2(h);
  if (!message.empty()) throw std::runtime_error("step: " + message);
  discarded = sink;
  return read;
}

// Counts the paintings of a widget.
class PaintCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return QObject::eventFilter(watched, event);
  }
};

// Returns when every row of the list is in the dataset: the rows after the
// first ones come in from the event loop, as in the client.
void waitWholeList(db::Dataset& list) {
  while (list.isFetching()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Returns once the grid has rows and has painted them.
void waitFirstScreen(QTableView& view, const db::DatasetModel& model, const PaintCounter& paints) {
  QElapsedTimer limit;
  limit.start();
  while (model.rowCount() == 0) {
    if (limit.elapsed() > 600000) throw std::runtime_error("the list showed no rows within ten minutes");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  const int before = paints.count;
  view.repaint();
  if (paints.count == before) throw std::runtime_error("the grid did not paint");
}

void setParams(db::Dataset& list, const db::Params& params) {
  for (auto it = params.begin(); it != params.end(); ++it) list.setParam(it.key(), it.value());
}

// Seconds from closing the list to all rows of `text` being in it.
double reopen(db::Dataset& list, const QString& text, const db::Params& params) {
  QElapsedTimer clock;
  clock.start();
  list.close();
  list.setSql(text);
  setParams(list, params);
  list.open();
  waitWholeList(list);
  return seconds(clock);
}

// Pages down the grid from top to bottom, each page repainted at once.
void scrollThrough(QTableView& view, const PaintCounter& paints) {
  // The view sizes its scroll bar for the rows that came last once its
  // delayed layout has run.
  QCoreApplication::processEvents();
  const int paintsBefore = paints.count;
  QScrollBar* bar = view.verticalScrollBar();
  const qint64 top = bar->minimum(), bottom = bar->maximum(), page = qMax(1, bar->pageStep());
  const qint64 pages = (bottom - top) / page + 1;
  const qint64 frames = pages <= kAllPagesUpTo ? pages : kSampledPages;
  double longest = 0, total = 0;
  qint64 longestAt = 0;
  qint64 slow = 0;
  for (qint64 f = 0; f < frames; ++f) {
    const qint64 value =
        pages <= kAllPagesUpTo ? qMin(top + f * page, bottom) : top + (bottom - top) * f / qMax<qint64>(1, frames - 1);
    QElapsedTimer clock;
    clock.start();
    bar->setValue(int(value));
    view.repaint();
    const double s = seconds(clock);
    if (s > longest) {
      longest = s;
      longestAt = f;
    }
    total += s;
    if (s > kFrameBudget) ++slow;
  }
  put("scroll.pages", pages);
  put("scroll.frames", frames);
  put("scroll.max", longest);
  put("scroll.maxat", longestAt);
  put("scroll.mean", frames ? total / frames : 0.0);
  put("scroll.slow", slow);
  put("scroll.paints", qint64(paints.count - paintsBefore));
}

QString clientConnectionString(const QString& dir) {
  db::ConnectionString cs;
  cs.set(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB"));
  cs.set(QStringLiteral("Data Source"), QStringLiteral("(embedded)"));
  cs.set(QStringLiteral("Initial Catalog"), QString::fromUtf8(kRegisterDatabase));
  cs.set(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
  cs.set(QStringLiteral("Persist Security Info"), QStringLiteral("False"));
  cs.set(QStringLiteral("Data Directory"), dir);
  return cs.toString();
}

void measure(const ListSide& side) {
  const db::Params params = openingParams();
  const QString listText = registry::qLicList().text(side.dialect);
  const QString byName = QStringLiteral("Наименование");

  put("rss.start", peakMemory());
  const BareRead bare = side.bare(listText, params);
  put("rows", bare.rows);
  put("firstrows", qint64(kFirstScreenRows));
  put("rounds", qint64(kRounds));
  put("rawbytes", bare.rawBytes);
  put("lib.first", bare.firstScreen);
  put("rss.base", peakMemory());

  // The grid as the main window sets it up, shown before the list opens.
  db::Connection connection;
  db::Dataset list(&connection);
  list.setIncremental(true);  // as the main window's list
  registry::ListModel model(&list, registry::gridColumns());
  QTableView view;
  view.setModel(&model);
  view.setItemDelegate(new registry::GridDelegate(&view, &model));
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
  view.verticalHeader()->setFixedWidth(14);
  platform::copyScrollBarLooks(&view);
  for (int c = 0; c < registry::gridColumns().size(); ++c)
    if (const int w = registry::gridColumns()[c].width) view.setColumnWidth(c, w);
  PaintCounter paints;
  view.viewport()->installEventFilter(&paints);
  view.resize(1280, 800);
  view.show();
  QCoreApplication::processEvents();

  QElapsedTimer clock;
  clock.start();
  connection.open(side.connectionString);
  put("cli.open", seconds(clock));
  clock.restart();
  list.setSql(listText);
  setParams(list, params);
  list.open();
  waitFirstScreen(view, model, paints);
  put("cli.first", seconds(clock));
  waitWholeList(list);
  const double firstWhole = seconds(clock);
  put("cli.rows", qint64(list.recordCount()));
  put("rss.list", peakMemory());

  {
    const QString xlsx = QDir(side.scratchDir).filePath(QStringLiteral("list_bench.xlsx"));
    clock.restart();
    const reports::Table table = registry::exportTable(list, int(registry::gridColumns().size()));
    put("export.table", seconds(clock));
    reports::writeWorkbook(table, QStringLiteral("Лицензии"), xlsx);
    put("cli.export", seconds(clock));
    const RawTable raw = rawCells(table);
    clock.restart();
    writeRaw(raw, QFile::encodeName(xlsx));
    put("lib.export", seconds(clock));
    QFile::remove(xlsx);
  }
  // As the window does after an export; otherwise the first scroll frame
  // would hand the tables' memory back.
  clock.restart();
  platform::releaseFreedMemory();
  put("export.release", seconds(clock));

  scrollThrough(view, paints);

  // The whole list again (as a refresh reads it), sorted and searched: the
  // library and the client in turns, the best of each. Answers the rows the
  // library read.
  const auto compare = [&](const char* name, const QString& text, const db::Params& p, double library, double client) {
    qint64 rows = bare.rows;
    for (int round = library < 0 ? 0 : 1; round < kRounds; ++round) {
      const BareRead read = side.bare(text, p);
      rows = read.rows;
      library = library < 0 ? read.whole : qMin(library, read.whole);
      const double c = reopen(list, text, p);
      client = client < 0 ? c : qMin(client, c);
    }
    put(qPrintable(QStringLiteral("lib.%1").arg(QLatin1String(name))), library);
    put(qPrintable(QStringLiteral("cli.%1").arg(QLatin1String(name))), client);
    return rows;
  };
  compare("whole", listText, params, bare.whole, firstWhole);

  const QString sorted = sortedText(side.dialect, byName);
  compare("sort", sorted, params, -1, -1);
  put("sort.rows", qint64(list.recordCount()));

  db::Params searchParams = params;
  const QString search = searchText(side.dialect, searchParams);
  const qint64 searchRows = compare("search", search, searchParams, -1, -1);
  put("search.rows", qint64(list.recordCount()));
  put("search.librows", searchRows);
  put("rss.end", peakMemory());
}

int measureSide(const std::function<ListSide()>& makeSide) {
  try {
    measure(makeSide());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "list_bench: %s\n", e.what());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int measureList(const QString& dir) {
  return measureSide([&] {
    const QString file = registerFile(dir);
    return ListSide{clientConnectionString(dir), db::Dialect::Embedded, dir,
                    [file](const QString& text, const db::Params& params) { return readBare(file, text, params); }};
  });
}

int measureServerList(const QString& database) {
  const QTemporaryDir scratch;
  return measureSide([&] {
    const ServerTarget server = serverFromEnvironment();
    if (!scratch.isValid()) throw std::runtime_error("no temporary folder for the export");
    return ListSide{serverConnectionString(server, database), db::Dialect::TSql, scratch.path(),
                    [reader = std::make_shared<BareOdbcReader>(server, database)](
                        const QString& text, const db::Params& params) { return reader->read(text, params); }};
  });
}

}  // namespace bench
