#pragma once
// What a workbook file shows of its first sheet, read by an independent
// reader: openpyxl, through readworkbook.py beside this file, so that the
// tests of our export check its files with none of our own code. Every fault
// of the file (one openpyxl cannot read, more than one sheet) is an
// exception. The raw entries of a zip archive (a workbook, a .docx) are read
// with libzip.

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <ostream>
#include <utility>

namespace reportstest {

// What a cell format paints, as 0xRRGGBB.
struct CellStyle {
  std::optional<quint32> fill;  // a solid fill's colour
  std::optional<quint32> font;  // a font colour other than the theme's
  bool operator==(const CellStyle&) const = default;
};

struct SheetCell {
  QString text;          // as shown; empty for a blank cell
  QString type;          // "s" a text, "n" a number, "f" a formula...; empty for a blank
  bool formula = false;  // a formula rather than a value
  QString format;        // the number format ("General", "0", "#,##0.00")
  CellStyle look;        // its fill and font colours
};

struct Sheet {
  QString name;
  std::map<std::pair<int, int>, SheetCell> cells;  // by (row, column), from 0
  std::map<int, double> widths;                    // by column, from 0
  int rows = 0;                                    // up to the last row that holds a cell
  int formats = 0;                                 // the cell formats of the file

  const SheetCell* cell(int row, int column) const;
  CellStyle styleOf(int row, int column) const;  // of a missing cell: none
};

// The named entry of the archive; throws when it is missing.
QByteArray readZipEntry(const QString& path, const char* name);
// The names of all entries.
QList<QString> zipEntries(const QString& path);

// The workbook's only sheet.
Sheet readSheet(const QString& path);

}  // namespace reportstest

// Texts in the messages of failed checks.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
