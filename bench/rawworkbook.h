#pragma once
// The bare loop of the writer library over the cells of an export: the least
// any export of those cells costs, which the benchmarks hold the client's
// export against.

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "reports/table.h"

namespace bench {

// The cells as the writer library takes them, made before the clock starts:
// UTF-8 texts, "+" or nothing for the yes/no columns.
struct RawTable {
  std::vector<std::string> titles;
  std::vector<double> widths;
  std::vector<std::string> cells;  // row after row
  std::vector<std::optional<int>> days;
};

RawTable rawCells(const reports::Table& table);

// One format per band made before the rows, each cell one call; the colours
// are those of reports::rowColors. Throws std::runtime_error with the
// library's words when the file cannot be written.
void writeRaw(const RawTable& raw, const QByteArray& path);

}  // namespace bench
