// The first worksheet of an .xlsx workbook as cell texts: the zip archive
// through libzip, its XML parts through QXmlStreamReader, each part found
// through the package's relationships.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include <zip.h>

#include "reports/error.h"
#include "reports/sheetreader.h"

namespace reports {

namespace {

// 268,435,456 bytes. Package::read() holds both the size the archive declares and the bytes really
// unpacked to this limit, because the declared size may be absent or wrong.
constexpr zip_uint64_t kMaxEntrySize = zip_uint64_t(256) << 20;
// Cells a sheet may span (gaps included): far beyond any register, and a
// stop for a small file that names a cell at the far corner on every row.
constexpr qsizetype kMaxCells = 20'000'000;
// Row and column numbers in the file start at 1, those in the code at 0; the checks therefore
// differ by one between referenceColumn() and parse().
constexpr int kMaxRows = 1'048'576, kMaxColumns = 16'384;

// zip_discard() frees the archive without writing anything back and reports no failure, which
// suits a deleter and an archive opened read-only.
struct CloseZip {
  void operator()(zip_t* zip) const { zip_discard(zip); }
};
struct CloseEntry {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// "A", "B"... "XFD" for columns from 0.
QString columnName(int column) {
  QString name;
  // The letters have no zero digit, so one is taken off before each division. Column 27 starts as
  // c = 28: 27 % 26 gives "B", 27 / 26 leaves 1, which gives "A", together "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26) name.prepend(QChar(u'A' + (c - 1) % 26));
  return name;
}

QString cellName(int row, int column) { return columnName(column) + QString::number(row + 1); }

// The column of a reference like "C7", or -1 when it is none.
int referenceColumn(QStringView reference) {
  int column = 0;
  qsizetype i = 0;
  // Four letters are enough to refuse a reference: even "AAAA" is 18,279, past the last column.
  // The limit also keeps the sum from overflowing on a long run of letters.
  for (; i < reference.size() && i < 4 && reference[i].isLetter(); ++i) {
    const char16_t c = reference[i].toUpper().unicode();
    if (c < u'A' || c > u'Z') return -1;
    column = column * 26 + (c - u'A' + 1);
  }
  bool ok = false;
  const int row = reference.sliced(i).toInt(&ok);
  // The row part is only checked for its range; parse() takes the row from the enclosing <row>.
  // "C7" returns 2, while "C" and "7" return -1.
  if (i == 0 || column > kMaxColumns || !ok || row < 1 || row > kMaxRows) return -1;
  return column - 1;
}

// Text as a spreadsheet shows it: "_xHHHH_" stands for the character HHHH.
QString decodeEscapes(const QString& stored) {
  if (!stored.contains(u"_x")) return stored;
  QString shown;
  for (qsizetype i = 0; i < stored.size(); ++i) {
    // An escape is seven characters long. "_x005F_x0041_" becomes "_x0041_": the first escape
    // yields the underscore, and reading goes on behind it, so the result is not decoded a second
    // time.
    if (stored[i] == u'_' && i + 6 < stored.size() && stored[i + 1] == u'x' && stored[i + 6] == u'_') {
      bool ok = false;
      const ushort code = QStringView(stored).sliced(i + 2, 4).toUShort(&ok, 16);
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

// The text of a string item (<si> or <is>, the reader on its start): its <t>
// or the <t> of each of its runs; the phonetic guide (<rPh>) is no part of it.
QString readStringItem(QXmlStreamReader& xml) {
  QString text;
  // The depth counts only elements entered here, such as a run. Reading a <t> and skipping an
  // <rPh> consume their own end tags and leave it alone. Broken XML ends the loop through atEnd();
  // the callers report the error after their own loops.
  for (int depth = 1; depth > 0 && !xml.atEnd();) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::StartElement && xml.name() == u"t")
      text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    else if (token == QXmlStreamReader::StartElement && xml.name() == u"rPh")
      xml.skipCurrentElement();
    else if (token == QXmlStreamReader::StartElement)
      ++depth;
    else if (token == QXmlStreamReader::EndElement)
      --depth;
  }
  return decodeEscapes(text);
}

// Whether a number format shows a date or time: one of the built-in ones, or
// day, month (or minute) or year letters outside quotes, brackets and escapes.
bool isDateFormat(QStringView code) {
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    // Quoted and bracketed parts are jumped over whole, so the "d" in "[Red]0.00" makes no date;
    // one left unclosed runs to the end of the code.
    if (c == u'"') {
      const qsizetype end = code.indexOf(u'"', i + 1);
      i = end < 0 ? code.size() : end;
    } else if (c == u'[') {
      const qsizetype end = code.indexOf(u']', i + 1);
      i = end < 0 ? code.size() : end;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      // Each of these signs takes the next character as its operand (shown as it is, used as a
      // width, or repeated), so that character is no date letter: "0\d" is a plain number.
      ++i;
    } else if (QStringView(u"dDmMyY").contains(c)) {
      return true;
    }
  }
  return false;
}

// Consulted only for ids without a format code in the file; readDateStyles() prefers a code the
// workbook defines itself.
bool isBuiltInDateFormat(int id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

// A number as briefly as it reads back exactly, without exponent.
QString numberText(double value) {
  if (value == 0) return QStringLiteral("0");  // and no "-0"
  // Fixed notation of a double in its shortest exact digits stays under 330 characters, even for
  // the smallest values. to_chars() ignores the locale and writes no terminating NUL, hence the
  // length taken from end.
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (error != std::errc()) return QString::number(value, 'g', 17);
  return QString::fromLatin1(buffer, end - buffer);
}

// The date and time a serial number stands for, or nothing when it is none
// (negative, or after the year 9999).
std::optional<QString> dateText(double serial, bool date1904) {
  // Written as a negation so that NaN is refused too. The upper bound only keeps the conversion to
  // whole days in range; the exact end, the year 9999, is decided by the text length below.
  if (!(serial >= 0) || serial > 3e6) return std::nullopt;
  auto day = static_cast<qint64>(std::floor(serial));
  // Rounding to whole seconds can reach a full day: 45291.999999 gives 86,400 seconds, which must
  // carry over to day 45292, "2024-01-01", instead of showing the hour 24.
  qint64 seconds = std::llround((serial - double(day)) * 86400);
  if (seconds >= 86400) {
    ++day;
    seconds -= 86400;
  }
  QString text;
  if (date1904) {
    text = QDate(1904, 1, 1).addDays(day).toString(u"yyyy-MM-dd");
  } else if (day == 60) {
    text = QStringLiteral("1900-02-29");  // which the 1900 system counts though it never was
  } else {
    // The counted but nonexistent day 60 shifts the base: day 59 is 1899-12-31 plus 59,
    // 1900-02-28, and day 61 is 1899-12-30 plus 61, 1900-03-01.
    text = QDate(1899, 12, day < 60 ? 31 : 30).addDays(day).toString(u"yyyy-MM-dd");
  }
  if (text.size() != 10) return std::nullopt;
  // Midnight is shown as a bare date: 45292 gives "2024-01-01", 45292.5 gives "2024-01-01
  // 12:00:00".
  if (seconds > 0)
    text += QStringLiteral(" %1:%2:%3")
                .arg(seconds / 3600, 2, 10, QChar(u'0'))
                .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
                .arg(seconds % 60, 2, 10, QChar(u'0'));
  return text;
}

struct Relationship {
  QString type, target;
};

// One workbook file, open for reading its entries.
class Package {
 public:
  // Opening the file through Qt first gives the system's own reason when it cannot be read, and
  // lets the old format be named before libzip would merely call it no archive.
  explicit Package(const QString& path) : path_(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot be read: ") + file.errorString());
    // The compound document that old workbooks and encrypted new ones are.
    if (file.read(8) == QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
      fail(QStringLiteral("is an old .xls workbook or an encrypted one, not an .xlsx workbook"));
    file.close();
    int code = 0;
    // ZIP_CHECKCONS makes libzip refuse an archive whose directory and entries disagree. On
    // failure there is no archive to ask, so the message comes from the returned code; it is
    // copied before zip_error_fini() frees it.
    zip_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip_) {
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      const QString why = QString::fromLocal8Bit(zip_error_strerror(&error));
      zip_error_fini(&error);
      fail(QStringLiteral("is no .xlsx workbook: not a sound zip archive (%1)").arg(why));
    }
  }

  [[noreturn]] void fail(const QString& what) const { throw Error(path_ + QStringLiteral(": ") + what); }

  bool has(const QString& entry) const { return locate(entry) >= 0; }

  // Unpacks a whole entry into memory, or throws. Callers for which a part is optional ask has()
  // first.
  QByteArray read(const QString& entry) const {
    const zip_int64_t index = locate(entry);
    if (index < 0) fail(entry + QStringLiteral(" is missing"));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip_.get(), zip_uint64_t(index), 0, &stat) != 0) fail(entry + QStringLiteral(" is damaged"));
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > kMaxEntrySize) tooLarge(entry);
    const std::unique_ptr<zip_file_t, CloseEntry> file(zip_fopen_index(zip_.get(), zip_uint64_t(index), 0));
    if (!file) {
      const int code = zip_error_code_zip(zip_get_error(zip_.get()));
      if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD) fail(entry + QStringLiteral(" is encrypted"));
      fail(entry + QStringLiteral(" cannot be unpacked: ") + QString::fromLocal8Bit(zip_strerror(zip_.get())));
    }
    QByteArray bytes;
    // The check above has already bounded the declared size, so this cannot reserve more than the
    // limit.
    if (stat.valid & ZIP_STAT_SIZE) bytes.reserve(qsizetype(stat.size));
    char chunk[65536];
    for (;;) {
      const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
      if (got < 0)
        fail(entry + QStringLiteral(" is damaged: ") + QString::fromLocal8Bit(zip_file_strerror(file.get())));
      if (got == 0) break;
      bytes.append(chunk, qsizetype(got));
      // Checked after each chunk, so an entry that unpacks to more than it declares is stopped at
      // most one chunk past the limit.
      if (zip_uint64_t(bytes.size()) > kMaxEntrySize) tooLarge(entry);
    }
    return bytes;
  }

  [[noreturn]] void badXml(const QString& entry, const QXmlStreamReader& xml) const {
    fail(QStringLiteral("%1 is broken at line %2: %3").arg(entry).arg(xml.lineNumber()).arg(xml.errorString()));
  }

  // The relationships of a part, by id; the targets as entry names.
  std::map<QString, Relationship> relationships(const QString& part) const {
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = part.left(slash + 1);
    // "xl/workbook.xml" leads to "xl/_rels/workbook.xml.rels"; an empty part name leads to
    // "_rels/.rels", the relationships of the package itself.
    const QString entry = folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    std::map<QString, Relationship> found;
    if (!has(entry)) return found;
    QXmlStreamReader xml(read(entry));
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship") continue;
      const QXmlStreamAttributes a = xml.attributes();
      // An external target lies outside the archive and can never be read as an entry.
      if (a.value(QLatin1String("TargetMode")) == u"External") continue;
      QString target = a.value(QLatin1String("Target")).toString();
      // Targets are relative to the folder of the part, or to the archive root with a leading
      // slash. For a part in "xl/", both "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml"
      // become "xl/worksheets/sheet1.xml".
      target = target.startsWith(u'/') ? target.mid(1) : QDir::cleanPath(folder + target);
      found[a.value(QLatin1String("Id")).toString()] = {a.value(QLatin1String("Type")).toString(), target};
    }
    if (xml.hasError()) badXml(entry, xml);
    return found;
  }

 private:
  [[noreturn]] void tooLarge(const QString& entry) const {
    fail(entry + QStringLiteral(" is larger than 256 MB once unpacked"));
  }
  // Part names are compared without case, as the package format has them.
  zip_int64_t locate(const QString& entry) const {
    return zip_name_locate(zip_.get(), entry.toUtf8().constData(), ZIP_FL_NOCASE);
  }

  QString path_;
  std::unique_ptr<zip_t, CloseZip> zip_;
};

// The target of the first relationship of a type ("/worksheet"...), or none.
QString targetOfType(const std::map<QString, Relationship>& relationships, QStringView type) {
  // The map is ordered by id, so "first" means the smallest id, not the first in the file. Only
  // the end of the type is compared because its leading part differs between the transitional and
  // strict forms of the format.
  for (const auto& [id, r] : relationships)
    if (r.type.endsWith(type)) return r.target;
  return {};
}

QStringList readSharedStrings(const Package& package, const QString& entry) {
  QStringList strings;
  QXmlStreamReader xml(package.read(entry));
  // Cells refer to these strings by position, so an empty item is appended as well; leaving it out
  // would shift all later indexes.
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") strings.append(readStringItem(xml));
  if (xml.hasError()) package.badXml(entry, xml);
  return strings;
}

// For each cell format by index: whether it shows a date.
QList<bool> readDateStyles(const Package& package, const QString& entry) {
  QList<bool> dates;
  QXmlStreamReader xml(package.read(entry));
  std::map<int, bool> custom;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"numFmt") {
      // Relies on the number formats standing before cellXfs, as the stylesheet schema orders
      // them; the loop below looks them up at once.
      custom[xml.attributes().value(QLatin1String("numFmtId")).toInt()] =
          isDateFormat(xml.attributes().value(QLatin1String("formatCode")));
    } else if (xml.name() == u"cellXfs") {
      // A cell's "s" attribute indexes exactly this list. The xf elements of cellStyleXfs are a
      // different list and must not be counted in.
      while (xml.readNextStartElement()) {
        if (xml.name() == u"xf") {
          const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
          const auto it = custom.find(id);
          dates.append(it != custom.end() ? it->second : isBuiltInDateFormat(id));
        }
        xml.skipCurrentElement();
      }
    }
  }
  if (xml.hasError()) package.badXml(entry, xml);
  return dates;
}

struct SheetParts {
  QString sheet, sharedStrings, styles;
  bool date1904 = false;
};

SheetParts findParts(const Package& package) {
  SheetParts parts;
  QString workbook = targetOfType(package.relationships(QString()), u"/officeDocument");
  // A package without a usable root relationship still opens when the workbook lies at its
  // customary place.
  if (workbook.isEmpty() || !package.has(workbook)) workbook = QStringLiteral("xl/workbook.xml");
  if (!package.has(workbook)) package.fail(QStringLiteral("is no .xlsx workbook: it holds no xl/workbook.xml"));
  QStringList ids;
  QXmlStreamReader xml(package.read(workbook));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"workbookPr") {
      const QStringView value = xml.attributes().value(QLatin1String("date1904"));
      parts.date1904 = value == u"1" || value == u"true";
    } else if (xml.name() == u"sheet") {
      // The relationship id is the "id" attribute that has a namespace. Testing for any namespace
      // rather than a prefix or a fixed URI accepts whichever prefix and form of the format the
      // file uses.
      for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == u"id" && !a.namespaceUri().isEmpty()) ids.append(a.value().toString());
    }
  }
  if (xml.hasError()) package.badXml(workbook, xml);
  const auto relationships = package.relationships(workbook);
  // Follows the workbook's own sheet order and passes over entries of another type, such as chart
  // sheets.
  for (const QString& id : ids) {
    const auto it = relationships.find(id);
    if (it != relationships.end() && it->second.type.endsWith(u"/worksheet")) {
      parts.sheet = it->second.target;
      break;
    }
  }
  if (parts.sheet.isEmpty()) package.fail(QStringLiteral("the workbook names no worksheet"));
  if (!package.has(parts.sheet)) package.fail(QStringLiteral("the worksheet %1 is missing").arg(parts.sheet));
  parts.sharedStrings = targetOfType(relationships, u"/sharedStrings");
  parts.styles = targetOfType(relationships, u"/styles");
  return parts;
}

// The reader of one worksheet's cells into the sheet.
class SheetParser {
 public:
  // Loads the strings and styles before any cell is read, since cells only hold indexes into them.
  // Both arguments are kept as references and must outlive the parser.
  SheetParser(const Package& package, const SheetParts& parts) : package_(package), parts_(parts) {
    if (!parts.sharedStrings.isEmpty() && package.has(parts.sharedStrings))
      strings_ = readSharedStrings(package, parts.sharedStrings);
    if (!parts.styles.isEmpty() && package.has(parts.styles)) dates_ = readDateStyles(package, parts.styles);
  }

  // Walks the sheet once, tracking the current row and column, and leaves each cell to readCell().
  // The result is moved out at the end, so a parser serves for one call.
  Sheet parse() {
    QXmlStreamReader xml(package_.read(parts_.sheet));
    bool inData = false;
    int row = -1, column = -1;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::EndElement && xml.name() == u"sheetData") inData = false;
      if (token != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"sheetData") {
        inData = true;
      } else if (inData && xml.name() == u"row") {
        const QStringView r = xml.attributes().value(QLatin1String("r"));
        bool ok = true;
        // A row without a number follows the previous one; starting from -1, the first becomes row
        // 0. Cells without a reference work the same way, which is why the column goes back to -1
        // for each row.
        row = r.isEmpty() ? row + 1 : r.toInt(&ok) - 1;
        if (!ok || row < 0 || row >= kMaxRows)
          fail(QStringLiteral("row number \"%1\" is out of range").arg(r.isEmpty() ? QString::number(row + 1) : r));
        column = -1;
      } else if (inData && xml.name() == u"c") {
        if (row < 0) fail(QStringLiteral("a cell stands outside any row"));
        const QStringView r = xml.attributes().value(QLatin1String("r"));
        column = r.isEmpty() ? column + 1 : referenceColumn(r);
        if (column < 0 || column >= kMaxColumns) fail(QStringLiteral("cell reference \"%1\" is broken").arg(r));
        readCell(xml, row, column);
      }
    }
    if (xml.hasError()) package_.badXml(parts_.sheet, xml);
    detail::tidySheet(sheet_);
    return std::move(sheet_);
  }

 private:
  [[noreturn]] void fail(const QString& what) const { package_.fail(parts_.sheet + QStringLiteral(": ") + what); }
  [[noreturn]] void failAt(int row, int column, const QString& what) const {
    fail(QStringLiteral("cell %1: %2").arg(cellName(row, column), what));
  }

  // The cell the reader stands on, into the sheet when it shows a text.
  void readCell(QXmlStreamReader& xml, int row, int column) {
    const QString type = xml.attributes().value(QLatin1String("t")).toString();
    const int style = xml.attributes().value(QLatin1String("s")).toInt();
    std::optional<QString> value, inlineText;
    // Stops at the cell's end tag, so parse() goes on with the next cell. A formula is skipped
    // like any other child: what counts is the result stored beside it.
    while (xml.readNextStartElement()) {
      if (xml.name() == u"v")
        value = xml.readElementText();
      else if (xml.name() == u"is")
        inlineText = readStringItem(xml);
      else
        xml.skipCurrentElement();
    }
    QString text;
    // Comes before the test for a missing value because an inline string normally has its text in
    // <is> and no <v>.
    if (type == u"inlineStr") {
      text = inlineText.value_or(value.value_or(QString()));
    } else if (!value) {
      return;
    } else if (type == u"s") {
      bool ok = false;
      const int index = value->trimmed().toInt(&ok);
      if (!ok || index < 0 || index >= strings_.size())
        failAt(row, column, QStringLiteral("shared string \"%1\" does not exist").arg(*value));
      text = strings_[index];
    } else if (type == u"str" || type == u"e") {
      text = decodeEscapes(*value);
    } else if (type == u"b") {
      text = *value == u"1" || *value == u"true" ? QStringLiteral("1") : QStringLiteral("0");
    } else if (type == u"d") {
      // An ISO 8601 date, shown the way the serial dates are.
      text = value->trimmed().replace(u'T', u' ');
      // The order matters: "2024-03-05T00:00:00.000Z" must lose the zone letter and then the
      // fraction before the midnight time is recognised and cut, leaving "2024-03-05".
      if (text.endsWith(u'Z')) text.chop(1);
      if (text.contains(u'.')) text.truncate(text.indexOf(u'.'));
      if (text.endsWith(u" 00:00:00")) text.chop(9);
    } else if (type.isEmpty() || type == u"n") {
      text = number(*value, style, row, column);
    } else {
      failAt(row, column, QStringLiteral("type \"%1\" is unknown").arg(type));
    }
    if (text.isEmpty()) return;
    if (row >= sheet_.size()) sheet_.resize(row + 1);
    QStringList& cells = sheet_[row];
    if (column >= cells.size()) {
      // Counts how far each row reaches, gaps included, and is tested before the row grows. Rows
      // with a text only in column XFD add 16,384 each, so the 1,221st such row is refused.
      cells_ += column + 1 - cells.size();
      if (cells_ > kMaxCells) fail(QStringLiteral("the sheet spans more than %1 cells").arg(kMaxCells));
      cells.resize(column + 1);
    }
    cells[column] = text;
  }

  QString number(const QString& stored, int style, int row, int column) const {
    const QByteArray digits = stored.trimmed().toLatin1();
    if (digits.isEmpty()) return {};
    double value = 0;
    // from_chars() ignores the locale but skips no spaces and stops quietly at the first odd
    // character, hence the trimming and the comparison of end. It also accepts "inf" and "nan",
    // which isfinite() turns away.
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    if (error != std::errc() || end != digits.constData() + digits.size() || !std::isfinite(value))
      failAt(row, column, QStringLiteral("\"%1\" is no number").arg(stored));
    // A number in a date format that is no possible date, such as -5, stays a number, as does one
    // whose style index is not in the list.
    if (style >= 0 && style < dates_.size() && dates_[style])
      if (const auto date = dateText(value, parts_.date1904)) return *date;
    return numberText(value);
  }

  const Package& package_;
  const SheetParts& parts_;
  QStringList strings_;
  QList<bool> dates_;
  Sheet sheet_;
  qsizetype cells_ = 0;
};

}  // namespace

Sheet readXlsxFile(const QString& path) {
  const Package package(path);
  // The temporary parts live until the end of this full expression, so the parser's reference to
  // them holds throughout parse().
  return SheetParser(package, findParts(package)).parse();
}

}  // namespace reports
