// Speed and memory of the register list at large sizes: the demo register
// grown to N generated records, then, in a fresh process of its own, the
// list read by the bare library against the client's way (connection,
// dataset, model and grid), sorted by name, searched by name, exported to a
// workbook and scrolled through; one table of the figures. The reads
// compared with the library (whole list, sort, search) are run three times
// by each side, in turns, and the best of each is shown.
//
//   build/bin/list_bench N [--dir D]
//   build/bin/list_bench N --server [--server-name S] [--login L]
//
// Without --dir the register is made in a temporary folder and removed at
// the end; with it, the register in D is used and grown to N records when it
// holds fewer (D is made when missing). The program runs itself twice:
// with --make D N to make the register, with --measure D to measure it.
//
// With --server the register is a database of its own on a T-SQL server,
// made by sql/CreateQuorixDemo.sql under a unique name, filled with the same
// generated records and dropped at the end; the client's list over TDS is
// compared with a bare ODBC loop through the same driver. The server and
// login are those of QUORIX_TEST_TSQL_SERVER and QUORIX_TEST_TSQL_LOGIN
// unless the options name them; the password is QUORIX_TEST_TSQL_PASSWORD,
// else the first line of standard input. The processes it runs are
// --make-server DB N and --measure-server DB.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <QTextStream>

#include "listmeasure.h"
#include "listregister.h"
#include "serverlist.h"

namespace {

constexpr const char* kMeasureFlag = "--measure";
constexpr const char* kMakeFlag = "--make";
constexpr const char* kMeasureServerFlag = "--measure-server";
constexpr const char* kMakeServerFlag = "--make-server";

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s N [--dir D]\n"
               "       %s N --server [--server-name S] [--login L]\n"
               "  (N records, at least 1; the server's password from QUORIX_TEST_TSQL_PASSWORD or standard input)\n",
               program, program);
  return 2;
}

using Figures = QMap<QString, double>;

// The figures the measuring process printed, "key value" a line.
Figures parseFigures(const QByteArray& output) {
  Figures figures;
  for (const QByteArray& line : output.split('\n')) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() == 2) figures.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
  }
  return figures;
}

void row(const char* measure, double library, double client) {
  std::printf("%-34s %10.3f %10.3f %8.1f\n", measure, library, client, library > 0 ? client / library : 0.0);
}

double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// `bare` names what the client is compared with; `where` says where the
// register is, after the number of records.
void printTable(int records, double generation, const Figures& f, const char* bare, const QString& where) {
  std::printf("list_bench: %d records%s (register made in %.3f s), %.0f rows in the list as the main window opens it\n",
              records, qPrintable(where), generation, f.value("rows"));
  std::printf("%-34s %10s %10s %8s\n", "measure (seconds)", bare, "client", "ratio");
  row("first screen", f.value("lib.first"), f.value("cli.first"));
  row("whole list", f.value("lib.whole"), f.value("cli.whole"));
  row(qPrintable(QStringLiteral("sort by name (%1 rows)").arg(f.value("sort.rows"))), f.value("lib.sort"),
      f.value("cli.sort"));
  row(qPrintable(QStringLiteral("search by name (%1 rows)").arg(f.value("search.rows"))), f.value("lib.search"),
      f.value("cli.search"));
  row("export to xlsx", f.value("lib.export"), f.value("cli.export"));
  std::printf(
      "  (whole list, sort and search: the best of %.0f runs of each side, in turns; the first screen of the bare"
      " side: its"
      " first %.0f rows; client's time 0: its connection open, which took %.3f s;"
      " export's table from the list %.3f s, its memory handed back after it %.3f s;"
      " export's first column: the raw workbook writer)\n",
      f.value("rounds"), f.value("firstrows"), f.value("cli.open"), f.value("export.table"), f.value("export.release"));
  const double raw = qMax(1.0, f.value("rawbytes"));
  std::printf(
      "memory: peak %.1f MB with the whole list loaded, raw bytes of the rows %.1f MB, ratio %.1f;"
      " %.1f MB before the client's list (the list's own %.1f MB, %.1f x raw), %.1f MB at the end\n",
      megabytes(f.value("rss.list")), megabytes(raw), f.value("rss.list") / raw, megabytes(f.value("rss.base")),
      megabytes(f.value("rss.list") - f.value("rss.base")), (f.value("rss.list") - f.value("rss.base")) / raw,
      megabytes(f.value("rss.end")));
  std::printf(
      "scroll: %.0f frames over %.0f pages, max %.3f s (frame %.0f), mean %.3f s, %.0f frames > 16 ms"
      " (%.0f paintings)\n",
      f.value("scroll.frames"), f.value("scroll.pages"), f.value("scroll.max"), f.value("scroll.maxat") + 1,
      f.value("scroll.mean"), f.value("scroll.slow"), f.value("scroll.paints"));
}

// Runs this program again with `args`; answers the figures it printed, or
// none when it failed (its errors went to standard error). The register is
// made in such a process too, not in this one: Linux hands a process's peak
// memory on through fork and exec, so this process must stay small for the
// measuring one's peak to be its own.
std::optional<Figures> runChild(const QStringList& args) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), args);
  if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    const QString why = child.exitStatus() == QProcess::NormalExit && child.error() == QProcess::UnknownError
                            ? QStringLiteral("exit code %1").arg(child.exitCode())
                            : child.errorString();
    std::fprintf(stderr, "list_bench: %s %s failed (%s)\n", qPrintable(args.value(0)), qPrintable(args.value(1)),
                 qPrintable(why));
    return std::nullopt;
  }
  return parseFigures(child.readAllStandardOutput());
}

// Makes the register in `dir`, grown to `records`; prints the records it
// holds and the seconds it took.
int makeServerRegister(const QString& database, int records) {
  QElapsedTimer clock;
  clock.start();
  try {
    const int held = bench::makeServerRegister(bench::serverFromEnvironment(), database, records);
    std::printf("held %d\nmade %.6f\n", held, clock.nsecsElapsed() / 1e9);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "list_bench: the register could not be made on the server: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The server run: the options put into the environment the processes it
// runs read; the database dropped however they end.
int runOnServer(int records, const QString& serverName, const QString& login) {
  if (!serverName.isEmpty()) qputenv("QUORIX_TEST_TSQL_SERVER", serverName.toLocal8Bit());
  if (!login.isEmpty()) qputenv("QUORIX_TEST_TSQL_LOGIN", login.toLocal8Bit());
  if (!qEnvironmentVariableIsSet("QUORIX_TEST_TSQL_PASSWORD")) {
    QTextStream in(stdin);
    qputenv("QUORIX_TEST_TSQL_PASSWORD", in.readLine().toLocal8Bit());
  }
  bench::ServerTarget server;
  try {
    server = bench::serverFromEnvironment();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "list_bench: %s (or give --server-name)\n", e.what());
    return 2;
  }
  const QString database = bench::uniqueServerDatabase();
  const std::optional<Figures> made =
      runChild({QString::fromLatin1(kMakeServerFlag), database, QString::number(records)});
  const std::optional<Figures> figures =
      made ? runChild({QString::fromLatin1(kMeasureServerFlag), database}) : std::nullopt;
  bool dropped = true;
  try {
    bench::dropServerDatabase(server, database);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "list_bench: the database %s was not dropped: %s\n", qPrintable(database), e.what());
    dropped = false;
  }
  if (!figures) return 1;
  printTable(int(made->value("held")), made->value("made"), *figures, "bare ODBC",
             QStringLiteral(" on the T-SQL server %1").arg(server.name));
  return dropped ? 0 : 1;
}

int makeRegister(const QString& dir, int records) {
  QElapsedTimer clock;
  clock.start();
  try {
    const int held = bench::prepareRegister(dir, records);
    std::printf("held %d\nmade %.6f\n", held, clock.nsecsElapsed() / 1e9);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "list_bench: the register could not be made: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && (std::strcmp(argv[1], kMeasureFlag) == 0 || std::strcmp(argv[1], kMeasureServerFlag) == 0)) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return std::strcmp(argv[1], kMeasureFlag) == 0 ? bench::measureList(QString::fromLocal8Bit(argv[2]))
                                                   : bench::measureServerList(QString::fromLocal8Bit(argv[2]));
  }

  QCoreApplication app(argc, argv);
  if (argc == 4 && std::strcmp(argv[1], kMakeFlag) == 0)
    return makeRegister(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
  if (argc == 4 && std::strcmp(argv[1], kMakeServerFlag) == 0)
    return makeServerRegister(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
  const QStringList args = app.arguments();
  int records = 0;
  QString dirArg, serverName, login;
  bool onServer = false;
  for (qsizetype i = 1; i < args.size(); ++i) {
    if (args[i] == QStringLiteral("--dir") && i + 1 < args.size()) {
      dirArg = args[++i];
    } else if (args[i] == QStringLiteral("--server")) {
      onServer = true;
    } else if (args[i] == QStringLiteral("--server-name") && i + 1 < args.size()) {
      serverName = args[++i];
    } else if (args[i] == QStringLiteral("--login") && i + 1 < args.size()) {
      login = args[++i];
    } else {
      bool ok = false;
      records = args[i].toInt(&ok);
      if (!ok || records < 1) return usage(argv[0]);
    }
  }
  if (records < 1) return usage(argv[0]);
  if ((!onServer && (!serverName.isEmpty() || !login.isEmpty())) || (onServer && !dirArg.isEmpty()))
    return usage(argv[0]);
  if (onServer) return runOnServer(records, serverName, login);

  std::unique_ptr<QTemporaryDir> temporary;
  QString dir = dirArg;
  if (dir.isEmpty()) {
    temporary = std::make_unique<QTemporaryDir>();
    if (!temporary->isValid()) {
      std::fprintf(stderr, "list_bench: no temporary folder: %s\n", qPrintable(temporary->errorString()));
      return 1;
    }
    dir = temporary->path();
  } else if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "list_bench: cannot make the folder %s\n", qPrintable(dir));
    return 1;
  }
  dir = QDir(dir).absolutePath();

  const std::optional<Figures> made = runChild({QString::fromLatin1(kMakeFlag), dir, QString::number(records)});
  if (!made) return 1;
  const std::optional<Figures> figures = runChild({QString::fromLatin1(kMeasureFlag), dir});
  if (!figures) return 1;
  printTable(int(made->value("held")), made->value("made"), *figures, "library", QString());
  return 0;
}
