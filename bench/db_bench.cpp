// Speed of the embedded engine on register-sized tables: sorting and
// searching text with the case-insensitive collation and LIKE, and fetching
// a whole result into the client.
//
//   build/bin/db_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "db/connection.h"
#include "db/connectionstring.h"

namespace {

// A database of n records with Cyrillic and Latin names, made once per size.
class Register {
 public:
  // Opens an embedded engine on its own temporary folder, creates the Bench database there and
  // fills licenses with n rows built from i alone, so the same n gives the same rows on each run.
  explicit Register(int n) {
    db::ConnectionString cs;
    cs.set("Data Source", "(embedded)");
    cs.set("Integrated Security", "SSPI");
    cs.set("Data Directory", dir_.path());
    cs.set("Initial Catalog", "master");
    connection.open(cs.toString());
    connection.execute("CREATE DATABASE Bench; USE Bench");
    connection.execute(
        "create table licenses (id INTEGER PRIMARY KEY, name NVARCHAR(255) COLLATE CI_AS, "
        "DTexpire DATE, daysleft INT, notes NVARCHAR(2000) COLLATE CI_AS)");
    // Eight words. The first comes from i % 8 and the last from (i * 7) % 8, which walks the list
    // backwards: i = 1 gives "договор 1 сервер", i = 7 "сервер 7 договор".
    const QStringList words = {"Лицензия", "договор", "Office", "антивирус", "СУБД", "cloud", "Ёлка", "сервер"};
    // One transaction holds all the inserts; without it each would commit on its own and the
    // set-up would be far slower.
    connection.execute("BEGIN");
    for (int i = 0; i < n; ++i)
      connection.execute(
          "insert into licenses (name, DTexpire, daysleft, notes) values (:n, :d, :l, :t)",
          {{"n", QStringLiteral("%1 %2 %3").arg(words[i % words.size()]).arg(i).arg(words[(i * 7) % words.size()])},
           {"d", QDate(2027, 1, 1).addDays(i % 700)},
           {"l", i % 700},
           {"t", QStringLiteral("примечание %1").arg(i)}});
    connection.execute("COMMIT");
  }
  db::Connection connection;

 private:
  QTemporaryDir dir_;
};

// The library may call a benchmark function several times while it settles the iteration count;
// the static map keeps those calls from building the table again.
Register& reg(int n) {
  static std::map<int, std::unique_ptr<Register>> made;
  // A new size gets a null entry here. If the constructor below throws, the entry stays null and
  // the next call tries again.
  auto& r = made[n];
  if (!r) r = std::make_unique<Register>(n);
  return *r;
}

void OrderByName(benchmark::State& state) {
  // Fetched before the timed loop, so making the table is not measured.
  Register& r = reg(int(state.range(0)));
  for (auto _ : state) {
    db::Result res = r.connection.query("select id, name, DTexpire, daysleft from licenses order by name");
    benchmark::DoNotOptimize(res.rows.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LikeSearch(benchmark::State& state) {
  Register& r = reg(int(state.range(0)));
  for (auto _ : state) {
    // The pattern is in capitals and the stored word in small letters, so a match needs case
    // folding of Cyrillic. Rows with i % 8 equal to 1 or 7 hold the word: 250 of 1000.
    db::Result res = r.connection.query("select id from licenses where name like :p", {{"p", "%ДОГОВОР%"}});
    benchmark::DoNotOptimize(res.rows.size());
  }
  // Counts the rows of the table, not the quarter that match.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(OrderByName)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(LikeSearch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
