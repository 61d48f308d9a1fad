#pragma once
// The measuring run of the list benchmark, in a process of its own so that
// its peak memory is that of the client's list alone: the register list read
// by the bare library and by the client (dataset, model, grid), sorted,
// searched, exported and scrolled. Its figures go to standard output as
// lines "key value", which the benchmark's table is made of.

#include <QString>

namespace bench {

// Measures the register in data folder `dir`; answers the exit code. Needs a
// QApplication.
int measureList(const QString& dir);

}  // namespace bench
