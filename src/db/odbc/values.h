#pragma once
// Values across the ODBC boundary: parameters bound to a statement in the C
// layout the driver reads, and result sets fetched from it, typed from the
// columns' SQL types. For the ODBC backend's own files.

#include <QStringList>
#include <vector>

#include "db/odbc/odbccall.h"
#include "db/result.h"
#include "db/rowstore.h"

namespace db::odbc {

// One bound parameter: its value in the C layout the driver reads, kept
// alive until the statement has run.
struct Parameter {
  SQLSMALLINT cType = SQL_C_WCHAR;
  SQLSMALLINT sqlType = SQL_WVARCHAR;
  SQLULEN columnSize = 1;
  SQLSMALLINT digits = 0;
  QByteArray data;
  SQLLEN indicator = 0;
};

// The parameters of a statement's markers, in their order, from the values
// by name (letter case ignored). Throws db::Error for a name without a value.
std::vector<Parameter> parametersOf(const QStringList& names, const Params& params);

// Binds the parameters to the statement by position. The statement reads
// them when it runs: they must stay in place until then.
void bindParameters(const Statement& st, std::vector<Parameter>& parameters);

// The type a column of the SQL type is read as: whole numbers as qlonglong,
// decimals with a fraction as double, dates, times, bytes, and text for
// text and for the server's types that only text holds whole (sql_variant,
// xml, time(n), datetimeoffset). An invalid type for one the reader cannot
// read: fetchAll() refuses such a column with an error that names it.
QMetaType typeOfColumn(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits);

// The names and types of the statement's current result set, which has
// `columns` columns, without its rows. Throws db::Error for a column of a
// type the reader cannot read.
Result describeColumns(const Statement& st, SQLSMALLINT columns);

// The rows of the statement's current result set, which has `columns`
// columns.
Result fetchAll(const Statement& st, SQLSMALLINT columns);

// Fetches the next row of the current result set, described by `header`,
// into the writer (which the caller finishes). False when no row is left.
bool fetchRow(const Statement& st, const Result& header, RowStore::RowWriter& w);

}  // namespace db::odbc
