#pragma once
// The register list as the export writes it: the first n + 1 fields of the
// list query, where n is the number of the grid's columns (the exported
// fields of the record), under the query's own field names, with their
// widths, the flag columns as yes/no, the keys, days left, amounts and
// quantities as numbers, the dates as dates, everything else as text, and
// each row's days left for its colour.

#include "reports/table.h"

namespace db {
class Dataset;
}

namespace registry {

// The width, in characters, of exported column i.
int exportWidth(int column);

// The rows of the list in their order, as they are stored: a record being
// edited gives its stored values, a new one not yet saved is left out. The
// list's current row and state stay as they are.
reports::Table exportTable(const db::Dataset& list, int gridColumns);

}  // namespace registry
