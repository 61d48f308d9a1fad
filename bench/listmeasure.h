#pragma once
// The measuring run of the list benchmark, in a process of its own so that
// its peak memory is that of the client's list alone: the register list read
// by the bare library and by the client (dataset, model, grid), sorted,
// searched, exported and scrolled. Its figures go to standard output as
// lines "key value", which the benchmark's table is made of.

#include <QString>

namespace bench {

// The bare reading of a statement that the client's is compared with.
struct BareRead {
  double firstScreen = 0;  // seconds to its first screen of rows
  double whole = 0;
  qint64 rows = 0;
  qint64 rawBytes = 0;  // text bytes in UTF-8, and 8 for a number or date
};

// Measures the register in data folder `dir` against the bare library;
// answers the exit code. Needs a QApplication.
int measureList(const QString& dir);

// Measures the register in `database` on the T-SQL server of the
// environment (serverlist.h) against a bare ODBC loop; answers the exit
// code. Needs a QApplication.
int measureServerList(const QString& database);

}  // namespace bench
