/*
 * Turns the zip archive of a workbook into one Sheet that tests can query by row and column.
 * readSheet leads: it makes sure that the workbook has a single sheet, loads the shared strings
 * and cell formats, and then walks the worksheet, whose cells refer to the strings by index and so
 * need them loaded first. Each entry is fetched by readZipEntry, which opens the archive anew and
 * returns the bytes, so no zip handle outlives a call. Faults surface as std::runtime_error, and
 * styleOf joins a cell to its format only when asked.
 */
#include "workbookreader.h"

#include <QFile>
#include <QList>
#include <QXmlStreamReader>
#include <memory>
#include <stdexcept>

#include <zip.h>

namespace reportstest {

namespace {

struct CloseZip {
  // zip_discard closes without writing anything back.
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, CloseZip>;

Zip openZip(const QString& path) {
  int code = 0;
  // ZIP_CHECKCONS makes libzip check the archive's directory against its entries and refuse a
  // mismatch, which it would otherwise let pass.
  Zip zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!zip)
    throw std::runtime_error("not a zip archive: " + path.toStdString() + ", libzip error " + std::to_string(code));
  return zip;
}

[[noreturn]] void bad(const char* entry, const QString& what) {
  throw std::runtime_error(std::string(entry) + ": " + what.toStdString());
}

// QXmlStreamReader doesn't throw: on broken XML the reading loops just end, as at the end of the
// document. Without this check after a loop, a broken entry would pass for a short one.
void checkXml(const QXmlStreamReader& xml, const char* entry) {
  if (xml.hasError()) bad(entry, xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber()));
}

quint32 rgb(const QXmlStreamReader& xml) {
  // The file stores eight hex digits with the alpha first, and the mask drops it: FFFF2C00 becomes
  // FF2C00. A missing attribute would read as black, so callers ask for it beforehand.
  return xml.attributes().value(QLatin1String("rgb")).toUInt(nullptr, 16) & 0xFFFFFF;
}

// Text as a spreadsheet shows it: "_xHHHH_" stands for the character HHHH.
QString decodeEscapes(const QString& stored) {
  QString shown;
  for (qsizetype i = 0; i < stored.size(); ++i) {
    bool ok = false;
    // The escape takes seven characters, so i + 6 must exist before it is looked at. "_x0041_"
    // gives "A" and skips six more characters; when the four are no hex number, the underscore
    // stays as text.
    if (stored[i] == u'_' && i + 6 < stored.size() && stored[i + 1] == u'x' && stored[i + 6] == u'_') {
      const ushort code = stored.mid(i + 2, 4).toUShort(&ok, 16);
      if (ok) {
        shown += QChar(code);
        i += 6;
        continue;
      }
    }
    shown += stored[i];
  }
  return shown;
}

// The text of a string item (<si> or <is>, the reader on its start): its <t>,
// or the <t> of each of its runs.
QString readStringItem(QXmlStreamReader& xml) {
  QString text;
  // depth counts the open elements, beginning with the item itself. readElementText also consumes
  // the end of <t>, so a <t> doesn't change it. Broken XML ends the loop through atEnd, and the
  // error stays in the reader for checkXml.
  for (int depth = 1; depth > 0 && !xml.atEnd();) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement && xml.name() == u"t")
      text += xml.readElementText();
    else if (token == QXmlStreamReader::StartElement)
      ++depth;
    else if (token == QXmlStreamReader::EndElement)
      --depth;
  }
  return decodeEscapes(text);
}

QList<QString> sharedStrings(const QString& path) {
  QList<QString> strings;
  const Zip zip = openZip(path);
  // A workbook whose texts are all inline needs no such entry, while readZipEntry would throw for
  // it.
  if (zip_name_locate(zip.get(), "xl/sharedStrings.xml", 0) < 0) return strings;
  QXmlStreamReader xml(readZipEntry(path, "xl/sharedStrings.xml"));
  while (xml.readNextStartElement()) {
    // Going on without skipping makes the next call step into the root's children.
    if (xml.name() == u"sst") continue;
    if (xml.name() == u"si")
      strings.append(readStringItem(xml));
    else
      xml.skipCurrentElement();
  }
  checkXml(xml, "xl/sharedStrings.xml");
  return strings;
}

std::pair<int, int> cellPosition(QStringView ref) {
  int column = 0;
  qsizetype i = 0;
  // Letters are digits from A = 1 to Z = 26: "AB3" gives 1 * 26 + 2 = 28 and row 3, returned as
  // {2, 27}.
  for (; i < ref.size() && ref[i].isUpper(); ++i) column = column * 26 + (ref[i].unicode() - 'A' + 1);
  bool ok = false;
  const int row = ref.mid(i).toInt(&ok);
  if (!ok || column == 0 || row == 0) throw std::runtime_error("bad cell reference " + ref.toString().toStdString());
  return {row - 1, column - 1};
}

void readStyles(const QString& path, Sheet& sheet) {
  QXmlStreamReader xml(readZipEntry(path, "xl/styles.xml"));
  // An xf refers to fonts and fills by position, so each one is appended even without a colour.
  // Both lists stand before cellXfs in the file, so they are complete when the first xf is read.
  QList<std::optional<quint32>> fonts, fills;
  int xf = 0;
  while (xml.readNextStartElement()) {
    const QStringView name = xml.name();
    if (name == u"styleSheet") continue;
    if (name == u"fonts") {
      while (xml.readNextStartElement()) {  // <font>
        std::optional<quint32> color;
        while (xml.readNextStartElement()) {
          if (xml.name() == u"color" && xml.attributes().hasAttribute(QLatin1String("rgb"))) color = rgb(xml);
          xml.skipCurrentElement();
        }
        fonts.append(color);
      }
    } else if (name == u"fills") {
      while (xml.readNextStartElement()) {  // <fill>
        std::optional<quint32> color;
        while (xml.readNextStartElement()) {  // <patternFill>
          // Only a solid fill covers the cell with its fgColor; other patterns count as no fill.
          const bool solid = xml.attributes().value(QLatin1String("patternType")) == u"solid";
          while (xml.readNextStartElement()) {
            if (solid && xml.name() == u"fgColor" && xml.attributes().hasAttribute(QLatin1String("rgb")))
              color = rgb(xml);
            xml.skipCurrentElement();
          }
        }
        fills.append(color);
      }
    } else if (name == u"cellXfs") {
      while (xml.readNextStartElement()) {  // <xf>
        const auto font = xml.attributes().value(QLatin1String("fontId")).toInt();
        const auto fill = xml.attributes().value(QLatin1String("fillId")).toInt();
        if (font >= fonts.size() || fill >= fills.size()) bad("xl/styles.xml", QStringLiteral("xf out of range"));
        sheet.styles[xf++] = CellStyle{fills[fill], fonts[font]};
        xml.skipCurrentElement();
      }
    } else {
      xml.skipCurrentElement();
    }
  }
  checkXml(xml, "xl/styles.xml");
}

}  // namespace

QByteArray readZipEntry(const QString& path, const char* name) {
  const Zip zip = openZip(path);
  zip_stat_t stat;
  if (zip_stat(zip.get(), name, 0, &stat) != 0) bad(name, QStringLiteral("missing from ") + path);
  // Declared after zip and so closed before the archive is discarded.
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(zip.get(), name, 0), zip_fclose);
  QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
  if (!file || zip_fread(file.get(), bytes.data(), stat.size) != zip_int64_t(stat.size))
    bad(name, QStringLiteral("unreadable"));
  return bytes;
}

QList<QString> zipEntries(const QString& path) {
  const Zip zip = openZip(path);
  QList<QString> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip.get(), 0); ++i)
    names.append(QString::fromUtf8(zip_get_name(zip.get(), i, 0)));
  return names;
}

// The pointer leads into the map and is good only while the Sheet lives.
const SheetCell* Sheet::cell(int row, int column) const {
  const auto it = cells.find({row, column});
  return it == cells.end() ? nullptr : &it->second;
}

CellStyle Sheet::styleOf(int row, int column) const {
  const SheetCell* c = cell(row, column);
  if (!c) return {};
  const auto it = styles.find(c->style);
  // An index without a format is a fault of the file, unlike a missing cell.
  if (it == styles.end()) throw std::runtime_error("no cell format " + std::to_string(c->style));
  return it->second;
}

Sheet readSheet(const QString& path) {
  Sheet sheet;
  {
    QXmlStreamReader xml(readZipEntry(path, "xl/workbook.xml"));
    int sheets = 0;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet") {
        ++sheets;
        sheet.name = xml.attributes().value(QLatin1String("name")).toString();
      }
    }
    checkXml(xml, "xl/workbook.xml");
    // The entry read below has a fixed name, which is clear only with one sheet.
    if (sheets != 1) bad("xl/workbook.xml", QStringLiteral("%1 sheets").arg(sheets));
  }
  const QList<QString> strings = sharedStrings(path);
  readStyles(path, sheet);

  QXmlStreamReader xml(readZipEntry(path, "xl/worksheets/sheet1.xml"));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QStringView name = xml.name();
    if (name == u"col") {
      const int first = xml.attributes().value(QLatin1String("min")).toInt();
      const int last = xml.attributes().value(QLatin1String("max")).toInt();
      // One <col> covers a range counted from 1: min 2 and max 4 set widths 1 to 3.
      for (int c = first; c <= last; ++c)
        sheet.widths[c - 1] = xml.attributes().value(QLatin1String("width")).toDouble();
    } else if (name == u"row") {
      ++sheet.rows;
    } else if (name == u"c") {
      SheetCell cell;
      // Attributes are taken before the loop below moves the reader on to the cell's children.
      const auto position = cellPosition(xml.attributes().value(QLatin1String("r")));
      cell.type = xml.attributes().value(QLatin1String("t")).toString();
      cell.style = xml.attributes().value(QLatin1String("s")).toInt();
      while (xml.readNextStartElement()) {
        if (xml.name() == u"f") {
          cell.formula = true;
          xml.skipCurrentElement();
        } else if (xml.name() == u"is") {
          cell.text = readStringItem(xml);
        } else if (xml.name() == u"v") {
          const QString value = xml.readElementText();
          if (cell.type == u"s") {
            const qsizetype index = value.toLongLong();
            if (index >= strings.size()) bad("xl/worksheets/sheet1.xml", QStringLiteral("no shared string ") + value);
            cell.text = strings[index];
          } else {
            cell.text = value;
          }
        } else {
          xml.skipCurrentElement();
        }
      }
      // emplace keeps the first cell and reports false when the place is taken, so a duplicate is
      // an error.
      if (!sheet.cells.emplace(position, cell).second) bad("xl/worksheets/sheet1.xml", QStringLiteral("a cell twice"));
    }
  }
  checkXml(xml, "xl/worksheets/sheet1.xml");
  return sheet;
}

}  // namespace reportstest
