#include "reports/xlsx.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <QtGlobal>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <xlsxwriter.h>

#ifndef Q_OS_WIN
#  include <locale.h>
#endif

#include "reports/error.h"
#include "reports/rowcolors.h"

namespace reports {

namespace {

// The C locale's numbers for this thread while a workbook is written. The
// writer library prints the numbers of the file (column widths, margins)
// with printf, which under a locale such as ru_RU writes "10,7109375": a file
// no spreadsheet opens. Qt applications take the user's locale at start.
class CNumericLocale {
 public:
#ifdef Q_OS_WIN
  CNumericLocale() : previousMode_(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE)) {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    previous_ = current ? current : "C";
    std::setlocale(LC_NUMERIC, "C");
  }
  ~CNumericLocale() {
    std::setlocale(LC_NUMERIC, previous_.c_str());
    _configthreadlocale(previousMode_);
  }

 private:
  int previousMode_;
  std::string previous_;
#else
  CNumericLocale() {
    const locale_t base = duplocale(uselocale(locale_t(0)));
    if (base != locale_t(0)) locale_ = newlocale(LC_NUMERIC_MASK, "C", base);
    if (locale_ == locale_t(0)) {
      if (base != locale_t(0)) freelocale(base);
      throw Error(QStringLiteral("Cannot switch to the C locale's numbers: %1").arg(qt_error_string(errno)));
    }
    previous_ = uselocale(locale_);
  }
  ~CNumericLocale() {
    uselocale(previous_);
    freelocale(locale_);
  }

 private:
  locale_t locale_ = locale_t(0);
  locale_t previous_ = locale_t(0);
#endif

 public:
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;
};

QString libraryError(lxw_error error) { return QString::fromUtf8(lxw_strerror(error)); }

// The writer library's colour for 0xRRGGBB: it reads 0 as "no colour" and
// has a value of its own for black.
lxw_color_t libraryColor(quint32 rgb) { return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb; }

[[noreturn]] void fail(const QString& path, const QString& what, const QString& why) {
  throw Error(QStringLiteral("Cannot write %1: %2: %3").arg(path, what, why));
}
[[noreturn]] void fail(const QString& path, const QString& what, lxw_error error) {
  fail(path, what, libraryError(error));
}

// How a number of a numeric or date column is shown.
enum class NumberKind { None, Amount, Count, Date };

// One format per band of rowColors() and kind of number, made when a cell
// first needs it.
class BandFormats {
 public:
  BandFormats(lxw_workbook* book, const QString& path) : book_(book), path_(path) {}

  lxw_format* forDays(std::optional<int> daysLeft, NumberKind kind = NumberKind::None) {
    const std::optional<CellColors> colors = rowColors(daysLeft);
    if (!colors && kind == NumberKind::None) return nullptr;
    for (const Made& made : made_)
      if (made.colors == colors && made.kind == kind) return made.format;
    lxw_format* format = workbook_add_format(book_);
    if (!format) fail(path_, QStringLiteral("a cell format"), LXW_ERROR_MEMORY_MALLOC_FAILED);
    if (colors) {
      format_set_pattern(format, LXW_PATTERN_SOLID);
      format_set_bg_color(format, libraryColor(colors->fill));
      if (colors->font) format_set_font_color(format, libraryColor(*colors->font));
    }
    if (kind == NumberKind::Amount) format_set_num_format(format, "#,##0.00");
    if (kind == NumberKind::Count) format_set_num_format(format, "0");
    if (kind == NumberKind::Date) format_set_num_format(format, "yyyy-mm-dd");
    made_.push_back({colors, kind, format});
    return format;
  }

 private:
  struct Made {
    std::optional<CellColors> colors;
    NumberKind kind;
    lxw_format* format;
  };
  lxw_workbook* book_;
  const QString& path_;
  std::vector<Made> made_;
};

// The kind of a numeric column's text: "-1234.56" an amount, "42" a count;
// None for any other text.
NumberKind numberKind(const QString& text) {
  const qsizetype start = text.startsWith(u'-') ? 1 : 0;
  const qsizetype point = text.indexOf(u'.');
  const qsizetype digitsEnd = point < 0 ? text.size() : point;
  if (digitsEnd == start) return NumberKind::None;
  for (qsizetype i = start; i < text.size(); ++i)
    if (i != point && (text[i] < u'0' || text[i] > u'9')) return NumberKind::None;
  if (point < 0) return NumberKind::Count;
  return text.size() - point == 3 ? NumberKind::Amount : NumberKind::None;
}

// The day of a date column's text "yyyy-MM-dd"; an invalid date for any
// other text.
QDate dateOf(const QString& text) {
  if (text.size() != 10 || text[4] != u'-' || text[7] != u'-') return {};
  int parts[3] = {0, 0, 0};
  const qsizetype starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (qsizetype i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (text[i] < u'0' || text[i] > u'9') return {};
      parts[p] = parts[p] * 10 + (text[i].unicode() - u'0');
    }
  return QDate(parts[0], parts[1], parts[2]);
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A cell's text as the writer library takes it: UTF-8 ending in NUL, in a
// buffer reused from cell to cell.
class CellText {
 public:
  // Null when the text cannot be stored: it holds a NUL character.
  const char* operator()(const QString& text) {
    const qsizetype room = encoder_.requiredSpace(text.size()) + 1;
    if (qsizetype(utf8_.size()) < room) utf8_.resize(room);
    char* const begin = utf8_.data();
    char* const end = encoder_.appendToBuffer(begin, text);
    *end = '\0';
    if (std::memchr(begin, '\0', end - begin)) return nullptr;
    if (!std::memchr(begin, '_', end - begin)) return begin;
    return escapeLiteralEscapes(begin, end);
  }

 private:
  // A spreadsheet reads "_xHHHH_" in a text as the character HHHH (the file's
  // way of storing control characters, which the writer library uses and does
  // not escape in the text itself). Such a sequence typed by a user keeps its
  // underscore as "_x005F_".
  const char* escapeLiteralEscapes(const char* begin, const char* end) {
    escaped_.clear();
    for (const char* p = begin; p != end; ++p) {
      if (*p == '_' && end - p >= 7 && p[1] == 'x' && isHexDigit(p[2]) && isHexDigit(p[3]) && isHexDigit(p[4]) &&
          isHexDigit(p[5]) && p[6] == '_')
        escaped_ += "_x005F_";
      else
        escaped_ += *p;
    }
    return escaped_.c_str();
  }

  QStringEncoder encoder_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  std::vector<char> utf8_;
  std::string escaped_;
};

// The path as the writer library opens it: in the file system's encoding;
// on Windows it takes UTF-8 and opens the file by its wide name.
QByteArray libraryPath(const QString& path) {
#ifdef Q_OS_WIN
  return path.toUtf8();
#else
  return QFile::encodeName(path);
#endif
}

struct FreeWorkbook {
  void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

// A cell as the messages name it: its row as the sheet numbers it (the
// titles are row 1), its column by number and title.
QString cellName(const Table& table, qsizetype sheetRow, qsizetype column) {
  return QStringLiteral("row %1, column %2 (%3)")
      .arg(QString::number(sheetRow + 1), QString::number(column + 1), table.titles[column]);
}

void checkColumns(const Table& table) {
  const qsizetype columns = table.titles.size();
  if (table.widths.size() != columns || table.flags.size() != columns)
    throw Error(QStringLiteral("A table of %1 titles has %2 widths and %3 yes/no marks")
                    .arg(columns)
                    .arg(table.widths.size())
                    .arg(table.flags.size()));
  if (!table.numbers.isEmpty() && table.numbers.size() != columns)
    throw Error(QStringLiteral("A table of %1 titles has %2 numeric marks").arg(columns).arg(table.numbers.size()));
  if (!table.dates.isEmpty() && table.dates.size() != columns)
    throw Error(QStringLiteral("A table of %1 titles has %2 date marks").arg(columns).arg(table.dates.size()));
  if (table.rowCount() > 0 && qsizetype(table.row(0).size()) != columns)
    throw Error(QStringLiteral("A table of %1 titles has rows of %2 texts").arg(columns).arg(table.row(0).size()));
  for (qsizetype c = 0; c < columns; ++c)
    if (table.widths[c] < 0 || table.widths[c] > 255)
      throw Error(QStringLiteral("Column %1 (%2) has the width %3; a column takes 0 to 255 characters")
                      .arg(QString::number(c + 1), table.titles[c], QString::number(table.widths[c])));
}

// The writing stopped by its progress callback.
struct Stopped {};

// How often the progress callback is told.
constexpr qsizetype kProgressRows = 256;

// Writes the workbook into `file`; messages name `path`, where it goes.
void write(const Table& table, const QString& sheetName, const QString& path, const QString& file,
           const WriteProgress& progress) {
  checkColumns(table);

  // Constant memory: each row goes to the file as soon as the next one
  // starts, with its texts in the row itself rather than in a shared table;
  // the fastest way through a whole register, in memory that does not grow
  // with it. The rows must come in order, which they do.
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  std::unique_ptr<lxw_workbook, FreeWorkbook> book(workbook_new_opt(libraryPath(file).constData(), &options));
  if (!book) fail(path, QStringLiteral("the workbook"), LXW_ERROR_MEMORY_MALLOC_FAILED);

  const QByteArray name = sheetName.toUtf8();
  const QString sheetWhat = QStringLiteral("the sheet \"%1\"").arg(sheetName);
  if (const lxw_error error = workbook_validate_sheet_name(book.get(), name.constData())) fail(path, sheetWhat, error);
  // With constant memory a sheet keeps its rows in a temporary file, the
  // usual reason it cannot be made.
  lxw_worksheet* const sheet = workbook_add_worksheet(book.get(), name.constData());
  if (!sheet) fail(path, sheetWhat, LXW_ERROR_CREATING_TMPFILE);

  CellText text;
  const auto utf8 = [&](const QString& cell, qsizetype sheetRow, qsizetype column) {
    const char* result = text(cell);
    if (!result) fail(path, cellName(table, sheetRow, column), QStringLiteral("it holds a NUL character"));
    return result;
  };

  const qsizetype columns = table.titles.size();
  for (qsizetype c = 0; c < columns; ++c) {
    if (const lxw_error error = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), table.widths[c], nullptr))
      fail(path, cellName(table, 0, c), error);
    if (table.titles[c].isEmpty()) continue;
    if (const lxw_error error = worksheet_write_string(sheet, 0, lxw_col_t(c), utf8(table.titles[c], 0, c), nullptr))
      fail(path, cellName(table, 0, c), error);
  }

  BandFormats formats(book.get(), path);
  static const QString kYes = QStringLiteral("1"), kNo = QStringLiteral("0");
  for (qsizetype r = 0; r < table.rowCount(); ++r) {
    if (progress && r > 0 && r % kProgressRows == 0 && !progress(r)) throw Stopped();
    const qsizetype sheetRow = r + 1;
    // Checked here as well: blank cells without a format are not written at
    // all, so the writer library would not see the rows past the end.
    if (sheetRow >= LXW_ROW_MAX)
      fail(path, QStringLiteral("row %1").arg(sheetRow + 1), LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    const auto row = lxw_row_t(sheetRow);
    lxw_format* const format = formats.forDays(table.daysLeft(r));
    const std::span<const QString> cells = table.row(r);
    for (qsizetype c = 0; c < columns; ++c) {
      const QString& cell = cells[c];
      const auto column = lxw_col_t(c);
      lxw_error error = LXW_NO_ERROR;
      if (table.flags[c]) {
        if (cell == kYes)
          error = worksheet_write_string(sheet, row, column, "+", format);
        else if (cell.isEmpty() || cell == kNo)
          error = format ? worksheet_write_blank(sheet, row, column, format) : LXW_NO_ERROR;
        else
          fail(path, cellName(table, sheetRow, c),
               QStringLiteral("a yes/no column takes 1, 0 or nothing, not \"%1\"").arg(cell));
      } else if (cell.isEmpty()) {
        if (format) error = worksheet_write_blank(sheet, row, column, format);
      } else if (!table.numbers.isEmpty() && table.numbers[c]) {
        const NumberKind kind = numberKind(cell);
        if (kind == NumberKind::None)
          fail(path, cellName(table, sheetRow, c),
               QStringLiteral("a numeric column takes an amount such as -1234.56 or a whole number, not \"%1\"")
                   .arg(cell));
        // The text holds only ASCII digits, '-' and '.': read the same in
        // any locale.
        error = worksheet_write_number(sheet, row, column, cell.toDouble(), formats.forDays(table.daysLeft(r), kind));
      } else if (!table.dates.isEmpty() && table.dates[c]) {
        const QDate date = dateOf(cell);
        if (!date.isValid())
          fail(path, cellName(table, sheetRow, c),
               QStringLiteral("a date column takes a date such as 2031-12-31, not \"%1\"").arg(cell));
        // The writer library stores the spreadsheet's number of the day (the
        // 1900 system, its 29 February 1900 included), which no day before
        // 1900 has: such a date stays a text.
        if (date.year() >= 1900) {
          lxw_datetime day = {date.year(), date.month(), date.day(), 0, 0, 0};
          error =
              worksheet_write_datetime(sheet, row, column, &day, formats.forDays(table.daysLeft(r), NumberKind::Date));
        } else {
          error = worksheet_write_string(sheet, row, column, utf8(cell, sheetRow, c), format);
        }
      } else {
        error = worksheet_write_string(sheet, row, column, utf8(cell, sheetRow, c), format);
      }
      if (error) fail(path, cellName(table, sheetRow, c), error);
    }
  }

  if (progress && !progress(table.rowCount())) throw Stopped();
  // The file itself is made here; the workbook is gone afterwards, whatever
  // the outcome.
  if (const lxw_error error = workbook_close(book.release())) fail(path, QStringLiteral("the file"), error);
}

std::filesystem::path fileSystemPath(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace

bool writeWorkbook(const Table& table, const QString& sheetName, const QString& path, const WriteProgress& progress) {
  // A name of its own beside the file, the user's alone; removed unless it
  // became the file.
  const QFileInfo target(path);
  QTemporaryFile part(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!part.open()) fail(path, QStringLiteral("the file"), part.errorString());
  part.close();
  try {
    const CNumericLocale cNumbers;
    write(table, sheetName, path, part.fileName(), progress);
  } catch (const Stopped&) {
    return false;
  }
  // Replaces a file that is there, as one step.
  std::error_code error;
  std::filesystem::rename(fileSystemPath(part.fileName()), fileSystemPath(path), error);
  if (error) fail(path, QStringLiteral("the file"), QString::fromLocal8Bit(error.message()));
  part.setAutoRemove(false);
  return true;
}

}  // namespace reports
