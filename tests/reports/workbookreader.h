#pragma once
// Reads back what a workbook file shows of its first sheet, straight from
// the file's entries (the zip archive and its XML), the way a spreadsheet
// program would; every fault of the file is an exception.

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <ostream>
#include <utility>

namespace reportstest {

struct SheetCell {
  QString text;          // as shown: inline or shared string, "_xHHHH_" decoded
  QString type;          // the cell's t attribute ("inlineStr", "s", none for a blank)
  bool formula = false;  // an <f> element
  int style = 0;         // index into the cell formats
};

// What a cell format paints, as 0xRRGGBB.
struct CellStyle {
  std::optional<quint32> fill;  // a solid fill's colour
  std::optional<quint32> font;  // a font colour other than the theme's
  bool operator==(const CellStyle&) const = default;
};

struct Sheet {
  QString name;
  std::map<std::pair<int, int>, SheetCell> cells;  // by (row, column), from 0
  std::map<int, double> widths;                    // by column, from 0
  int rows = 0;                                    // <row> elements
  std::map<int, CellStyle> styles;                 // the cell formats by index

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
