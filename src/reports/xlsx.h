#pragma once

#include <QString>
#include <functional>

#include "reports/table.h"

namespace reports {

// Told, as the rows are written, how many are in the file so far (every few
// hundred rows and after the last); answering false stops the writing.
using WriteProgress = std::function<bool(qsizetype rowsWritten)>;

// Writes the table to path as a workbook of one worksheet named sheetName,
// replacing whatever file is there:
// - the first row holds the titles, unformatted; the columns have the
//   table's widths;
// - then a row per table row, every text stored as text, never as a formula
//   or a number ("=1+1" stays "=1+1"); a yes/no column holds "+" for yes and
//   nothing for no; an empty text is a blank cell;
// - but in a numeric column (Table::numbers) a cell holds a number: an
//   amount with two decimals ("-1234.56") with the number format
//   "#,##0.00", a whole number ("42") with the format "0". A spreadsheet
//   keeps a number as a double: amounts of more than 15 significant digits
//   are as exact there as its own numbers are;
// - in a date column (Table::dates) a cell holds a date ("2031-12-31") with
//   the number format "yyyy-mm-dd", as a spreadsheet makes of a date typed
//   into it; a date before 1900, which a spreadsheet cannot hold as a date,
//   stays a text;
// - every cell of a row, blank ones included, has the row's rowColors().
// The numeric locale of the process (a decimal comma) does not change the
// file. Throws reports::Error when the table does not hold together, a cell
// cannot be stored (a yes/no text other than 1, 0 or nothing, a numeric or
// date text of another shape, a NUL character, a text over 32,767
// characters, more rows than a sheet takes) or the file cannot be written.
// The workbook is written under a temporary name beside path and takes its
// name only when it is whole: after a failure, or when `progress` stops the
// writing (the answer is false then), the file at path is as it was and no
// other file is left behind.
bool writeWorkbook(const Table& table, const QString& sheetName, const QString& path,
                   const WriteProgress& progress = {});

}  // namespace reports
