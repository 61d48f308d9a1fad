#pragma once
// Reading a spreadsheet file (CSV or XLSX) into a grid of cell texts, for the
// import of records. Faults of a file are reports::Error with an English
// message naming the file and what is wrong.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace reports {

// The cells of a sheet, row by row from the top: each row a list of texts,
// left to right. Rows may differ in length; an empty cell is an empty text.
// Empty rows at the end are left out; empty rows in between are kept (as
// empty lists) so that row numbers match what a spreadsheet program shows.
using Sheet = QList<QStringList>;

// A CSV text: UTF-8 (with or without BOM) or, when the bytes are not valid
// UTF-8, the Windows Cyrillic code page 1251; also UTF-16 with a BOM. The
// separator is ';', ',' or a tab, whichever the first line holds most of
// outside quotes (';' wins a tie). Fields in double quotes may hold
// separators, line breaks (read as "\n") and doubled quotes. Lines end in
// CRLF, LF or CR.
// Throws reports::Error on a quote that is never closed (naming the line where
// the field began), and on a text whose BOM promises an encoding its bytes
// break.
Sheet readCsv(const QByteArray& bytes);
// The same, from a file; throws when it cannot be read.
Sheet readCsvFile(const QString& path);
// The first worksheet of an .xlsx workbook (libzip and QXmlStreamReader):
// shared strings (rich text runs joined), inline strings, formula results
// (t="str"), booleans ("1"/"0"), error values as shown ("#N/A"), numbers.
// A number in a cell whose style has a date format (built-in formats 14-22
// and 45-47, or a custom format with day/month/year letters outside quotes
// and brackets) is the date it stands for as "yyyy-MM-dd", with
// " hh:mm:ss" when it has a time of day; the 1900 system (serial 1 =
// 1900-01-01, with the fictitious 1900-02-29) and the 1904 system
// (workbookPr date1904) are both read. Other numbers are written with '.' as
// decimal point, as briefly as they read back exactly (3, 1234.5, 0.1).
// Cells are placed by their reference (r="C7"); a missing r means the next
// cell. Throws reports::Error when the file is no xlsx workbook (an old .xls,
// an encrypted workbook, a broken zip, a missing sheet) or an entry is
// larger than 256 MB once unpacked.
Sheet readXlsxFile(const QString& path);
// By the file name's ending (case-insensitive): .xlsx -> readXlsxFile,
// .csv or .txt -> readCsvFile; any other ending throws.
Sheet readSheetFile(const QString& path);

namespace detail {
// Gives every row that holds only empty texts no cells and leaves out the
// empty rows at the end: the shape both readers hand back.
void tidySheet(Sheet& sheet);
}  // namespace detail

}  // namespace reports
