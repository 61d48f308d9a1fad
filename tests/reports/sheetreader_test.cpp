// Spreadsheet files read into cell texts for the import: CSV in the
// encodings and separators people save, XLSX as written by a spreadsheet
// library and as made by hand, and the files that are neither.

#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <string>

#include <xlsxwriter.h>
#include <zip.h>

#include "reports/error.h"
#include "reports/sheetreader.h"
#include "testsupport.h"

namespace {

using reports::Sheet;

// A sheet as a failed check prints it.
std::string show(const Sheet& sheet) {
  // An empty row and a row of one empty text both print as [], so the comparison in the check
  // decides, and this text only helps to find the place.
  std::string text;
  for (const QStringList& row : sheet) text += "[" + row.join(QStringLiteral("|")).toStdString() + "]\n";
  return text;
}

// The message of the reader's error, or a failure when it throws none.
QString errorOf(const std::function<void()>& read) {
  // Only reports::Error is caught. Any other exception leaves this function and fails the test, so
  // a wrong exception type can't pass for the expected one.
  try {
    read();
  } catch (const reports::Error& e) {
    return e.message();
  }
  // Reached when read() came back normally. ADD_FAILURE marks the test as failed but doesn't end
  // it, so the caller goes on and compares the empty string returned below.
  ADD_FAILURE() << "no error";
  return {};
}

// ---- CSV

QByteArray utf16le(const QString& text) {
  // An encoder made without flags writes no byte order mark, so the mark is put in front by hand.
  // encode() does its work when its result is converted to QByteArray.
  QStringEncoder encoder(QStringConverter::Utf16LE);
  return QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

// Whole sheets are compared, so the number of rows and of cells per row counts as much as the
// texts. The separator cases rest on counts: "a,b,c;d" has two commas against one semicolon and
// splits at the commas, while in "\"a,b,c\";d" both commas are quoted, which leaves none against
// one.
TEST(CsvTest, EncodingsSeparatorsQuotesAndLines) {
  const QString cyrillic = QStringLiteral("№;Название\r\n1;«Офис» Ёё\r\n");
  const Sheet cyrillicSheet = {{"№", "Название"}, {"1", "«Офис» Ёё"}};
  // The case of empty rows fixes the shape of a sheet. Its seven lines give four rows: the blank
  // line and ";;" inside the text each become an empty row, "d;" keeps its empty second cell, and
  // the last three lines (blank, ";" and blank) vanish because no text follows them.
  const struct {
    const char* what;
    QByteArray bytes;
    Sheet expected;
  } cases[] = {
      {"UTF-8", cyrillic.toUtf8(), cyrillicSheet},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + cyrillic.toUtf8(), cyrillicSheet},
      {"Windows-1251", QByteArray::fromHex("b93bcde0e7e2e0ede8e50d0a313babcef4e8f1bb20a8b80d0a"), cyrillicSheet},
      {"a surrogate in UTF-8 form is no UTF-8", "\xED\xA0\x80", {{"н\u00A0Ђ"}}},
      {"UTF-16LE with BOM", utf16le(QStringLiteral("Код\tИмя\r\n1\t«x»\r\n")), {{"Код", "Имя"}, {"1", "«x»"}}},
      {"more commas than semicolons", "a,b,c;d\n1,2,3;4\n", {{"a", "b", "c;d"}, {"1", "2", "3;4"}}},
      {"more tabs than commas", "a\tb\tc,d\n", {{"a", "b", "c,d"}}},
      {"a semicolon wins a tie", "a;b,c\n1;2,3", {{"a", "b,c"}, {"1", "2,3"}}},
      {"separators in quotes do not count", "\"a,b,c\";d\n", {{"a,b,c", "d"}}},
      {"one column", "Name\nOffice\n", {{"Name"}, {"Office"}}},
      {"quoted separator, line break and quotes",
       "\"x;y\";\"line1\r\nline2\";\"say \"\"hi\"\"\"\r\nnext;row\r\n",
       {{"x;y", "line1\nline2", "say \"hi\""}, {"next", "row"}}},
      {"a quote inside an unquoted field, text after a closing quote", "5\" disk;\"ab\"c\n", {{"5\" disk", "abc"}}},
      {"empty fields and rows; trailing empty lines dropped",
       "a;;c\n\n;;\nd;\n\n;\n\r\n",
       {{"a", "", "c"}, {}, {}, {"d", ""}}},
      {"CR alone ends a line", "a;b\rc;d\r", {{"a", "b"}, {"c", "d"}}},
      {"empty quoted fields", "\"\";\"\";x", {{"", "", "x"}}},
      {"nothing", "", {}},
  };
  // EXPECT lets the remaining cases run after a mismatch, and c.what tells which one failed.
  for (const auto& c : cases) {
    const Sheet sheet = reports::readCsv(c.bytes);
    EXPECT_EQ(sheet, c.expected) << c.what << "\n" << show(sheet);
  }
}

TEST(CsvTest, BrokenTextsNameTheLine) {
  // The literals are split after \xBF and \xFE because the "a" that follows is a hex digit and
  // would be taken into the escape. The mark matters in the third case: without one, bytes that
  // are no UTF-8 are read as Windows-1251, as the test above expects. The last case gives its
  // length because it holds a NUL; three bytes after the mark can't be whole UTF-16 units.
  const struct {
    QByteArray bytes;
    const char* message;
  } cases[] = {
      {"a;b\r\nc;\"open\r\nmore\r\nlines", "line 2: a field in double quotes is never closed"},
      {"a;\"\"\"", "line 1: a field in double quotes is never closed"},
      {"\xEF\xBB\xBF"
       "a\nb\xE9\n",
       "line 2 is no UTF-8"},
      {QByteArray("\xFF\xFE"
                  "a\0b",
                  5),
       "is no UTF-16"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(errorOf([&] { reports::readCsv(c.bytes); }).contains(QString::fromUtf8(c.message))) << c.message;

  // Reading from a file puts the path in front of the same message. For a missing file only that
  // beginning is checked.
  testsupport::TempDir dir;
  const QString path = dir.file("broken.csv");
  testsupport::writeFile(path, "x;\"y\n");
  EXPECT_EQ(errorOf([&] { reports::readCsvFile(path); }), path + ": line 1: a field in double quotes is never closed");
  EXPECT_TRUE(errorOf([&] { reports::readCsvFile(dir.file("missing.csv")); }).startsWith(dir.file("missing.csv")));
}

// ---- XLSX

// An entry of `size` zero bytes, made as libzip asks for them.
struct Zeros {
  // size is fixed for the entry; left is what the read under way still has to deliver.
  zip_uint64_t size = 0, left = 0;
};

// libzip calls this once per command, and what data and length mean depends on the command. The
// bytes are made piece by piece, so an entry of more than 256 MB never lies whole in a buffer of
// the test.
zip_int64_t readZeros(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  Zeros& zeros = *static_cast<Zeros*>(state);
  switch (command) {
    // Starting over at each open lets the source be read more than once.
    case ZIP_SOURCE_OPEN: zeros.left = zeros.size; return 0;
    case ZIP_SOURCE_READ: {
      // A size of 10 read in pieces of 8 gives 8, then 2, then 0, and the 0 tells libzip that the
      // entry has ended.
      const zip_uint64_t n = std::min(length, zeros.left);
      std::memset(data, 0, n);
      zeros.left -= n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      // zip_stat_init marks all fields as unknown; only the size is then filled in and declared
      // valid. The value returned is the number of bytes written to data.
      zip_stat_init(stat);
      stat->size = zeros.size;
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    // libzip expects two ints here, its own error code and the system's; zeros mean no error.
    case ZIP_SOURCE_ERROR: std::memset(data, 0, length); return zip_int64_t(2 * sizeof(int));
    // Nothing to release: the state belongs to the list in writeZip.
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_SUPPORTS:
      // libzip relies on this set of commands, so it must match the cases above. The -1 ends the
      // variable argument list. Seeking isn't in it, so the entry is read from front to back.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: return -1;
  }
}

// A zip archive of these entries, made by hand, and of entries of zeros.
void writeZip(const QString& path, const std::map<std::string, QByteArray>& entries,
              const std::map<std::string, zip_uint64_t>& zeroEntries = {}) {
  // ZIP_TRUNCATE ignores what the path held before, so one path can serve case after case, even
  // when the file there was no archive.
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  // A failing ASSERT leaves only this function, not the test that called it, and it needs a
  // function that returns void.
  ASSERT_NE(zip, nullptr) << code;
  for (const auto& [name, bytes] : entries) {
    // The source keeps a pointer to the bytes and, with 0 as last argument, doesn't free them.
    // They are read in zip_close, so entries must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  // A list never moves its elements as it grows, so the pointers given to libzip stay good; a
  // vector could move them. Like the entries, the list has to outlive zip_close.
  std::list<Zeros> zeros;
  for (const auto& [name, size] : zeroEntries) {
    zeros.push_back({size, size});
    zip_source_t* source = zip_source_function(zip, readZeros, &zeros.back());
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  // Sources are read and the file is written here. Success also frees zip, while after a failure
  // it still exists and can be asked for the reason.
  ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// The default namespace of a root element, so that the elements inside need no prefix.
const char* const kMain = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
// Declares the prefix of r:id, the attribute by which a sheet names its relationship.
const char* const kRelationshipsNs = R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

QByteArray relationships(const QByteArray& items) {
  return R"(<?xml version="1.0"?><Relationships )"
         R"(xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
         items + "</Relationships>";
}

// The arguments are pasted in unescaped, so they must hold no quote, "<" or "&". The type is only
// the last part of the full type name.
QByteArray relationship(const char* id, const char* type, const char* target) {
  return QByteArray("<Relationship Id=\"") + id +
         "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + type + "\" Target=\"" +
         target + "\"/>";
}

// The entries of a workbook of one sheet, as small as a reader accepts: no
// package relationships, no styles, no shared strings.
std::map<std::string, QByteArray> minimalWorkbook(const QByteArray& sheetData) {
  // The entries form a chain: the workbook gives sheet A the id rId1, the relationships turn rId1
  // into worksheets/sheet1.xml, and that target counts from the folder xl. Tests break or redirect
  // the chain by replacing or erasing single entries.
  return {
      {"xl/workbook.xml", QByteArray("<workbook ") + kMain + " " + kRelationshipsNs +
                              R"(><sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels", relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml"))},
      {"xl/worksheets/sheet1.xml",
       QByteArray("<worksheet ") + kMain + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
  };
}

class XlsxTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
};

// Rows and columns passed to the library count from 0, so they are also the indexes into the
// expected sheet.
TEST_F(XlsxTest, WhatASpreadsheetLibraryWrites) {
  const QString path = dir_.file("written.xlsx");
  lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Данные");
  lxw_worksheet* second = workbook_add_worksheet(workbook, "Второй");
  const auto format = [&](const char* code) {
    lxw_format* f = workbook_add_format(workbook);
    format_set_num_format(f, code);
    return f;
  };
  lxw_format* day = format("dd.mm.yyyy");
  lxw_format* moment = format("dd.mm.yyyy hh:mm:ss");
  lxw_format* builtInDate = workbook_add_format(workbook);
  // A built-in format is stored by its number alone, with no format code in the file, so the
  // reader has to know that 14 is a date.
  format_set_num_format_index(builtInDate, 14);
  lxw_format* money = format("#,##0.00 \"руб.\"");
  // The d of [Red] stands in brackets and is no day, so the 0.1 written with this format must stay
  // a number.
  lxw_format* red = format("[Red]0.0");

  worksheet_write_string(sheet, 0, 0, "Наименование", nullptr);
  worksheet_write_string(sheet, 0, 1, "Кол-во", nullptr);
  worksheet_write_string(sheet, 0, 2, "Дата", nullptr);
  worksheet_write_string(sheet, 0, 3, "Время", nullptr);
  worksheet_write_string(sheet, 0, 4, "Оплачено", nullptr);
  worksheet_write_string(sheet, 0, 5, "Формула", nullptr);
  worksheet_write_string(sheet, 1, 0, "Офис", nullptr);
  worksheet_write_number(sheet, 1, 1, 3, nullptr);
  lxw_datetime date = {2024, 3, 5, 0, 0, 0};
  worksheet_write_datetime(sheet, 1, 2, &date, day);
  lxw_datetime time = {2024, 3, 5, 14, 30, 15};
  worksheet_write_datetime(sheet, 1, 3, &time, moment);
  worksheet_write_boolean(sheet, 1, 4, 1, nullptr);
  // The library computes nothing: "AB" is stored beside the formula as its result, and that is
  // what the reader returns.
  worksheet_write_formula_str(sheet, 1, 5, "=\"A\"&\"B\"", nullptr, "AB");
  // A gap inside the row and a row left out.
  worksheet_write_string(sheet, 2, 0, "Антивирус", nullptr);
  // Columns 1 to 3 have no cell here. The reader must fill them with empty texts to keep the 0 in
  // the fifth place, and add nothing after it.
  worksheet_write_boolean(sheet, 2, 4, 0, nullptr);
  worksheet_write_number(sheet, 4, 0, 1234.5, money);
  worksheet_write_number(sheet, 4, 1, 0.1, red);
  worksheet_write_number(sheet, 4, 2, -2.5, nullptr);
  // Very large and very small numbers are expected written out, without an exponent.
  worksheet_write_number(sheet, 4, 3, 1e20, nullptr);
  worksheet_write_number(sheet, 4, 4, 1e-7, nullptr);
  worksheet_write_number(sheet, 4, 5, 45000, nullptr);
  // The 1900 system's serials around its fictitious leap day.
  const double serials[] = {1, 59, 60, 61, 45356.75};
  // January and February take serials 1 to 59, serial 60 is the 29 February that 1900 never had,
  // and 61 is 1 March. The fraction is the part of the day: .75 is 18:00.
  for (int c = 0; c < 5; ++c) worksheet_write_number(sheet, 5, lxw_col_t(c), serials[c], c == 4 ? moment : day);
  worksheet_write_number(sheet, 6, 0, 45356, builtInDate);
  // Formatted but blank cells are no text, and rows of them none at the end.
  worksheet_write_blank(sheet, 6, 3, money);
  // Row 7 is never written and row 8 holds only this blank, so the expected sheet ends with row 6,
  // cut after its first cell.
  worksheet_write_blank(sheet, 8, 2, day);
  worksheet_write_string(second, 0, 0, "не этот", nullptr);
  // The file is written at close, which also frees the workbook with its sheets and formats.
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

  const Sheet expected = {
      {"Наименование", "Кол-во", "Дата", "Время", "Оплачено", "Формула"},
      {"Офис", "3", "2024-03-05", "2024-03-05 14:30:15", "1", "AB"},
      {"Антивирус", "", "", "", "0"},
      {},
      {"1234.5", "0.1", "-2.5", "100000000000000000000", "0.0000001", "45000"},
      {"1900-01-01", "1900-02-28", "1900-02-29", "1900-03-01", "2024-03-05 18:00:00"},
      {"2024-03-05"},
  };
  const Sheet sheetRead = reports::readXlsxFile(path);
  EXPECT_EQ(sheetRead, expected) << show(sheetRead);
}

TEST_F(XlsxTest, HandMadeWorkbookOfThe1904System) {
  // sheet1.xml stays in the archive without rows, so reading the wrong sheet would give an empty
  // result.
  auto entries = minimalWorkbook({});
  entries["_rels/.rels"] = relationships(relationship("rId1", "officeDocument", "/xl/workbook.xml"));
  // The first sheet in the workbook's order is read, wherever its part lies.
  entries["xl/workbook.xml"] = QByteArray("<workbook ") + kMain + " " + kRelationshipsNs +
                               R"(><workbookPr date1904="1"/><sheets>)"
                               R"(<sheet name="Data" sheetId="2" r:id="rId9"/>)"
                               R"(<sheet name="A" sheetId="1" r:id="rId1"/></sheets></workbook>)";
  // Three ways to write a target: relative to xl, from the archive's root with a leading slash,
  // and climbing out of xl and back in.
  entries["xl/_rels/workbook.xml.rels"] = relationships(
      relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
      relationship("rId9", "worksheet", "/xl/worksheets/data.xml") + relationship("rId3", "styles", "styles.xml") +
      relationship("rId4", "sharedStrings", "../xl/sharedStrings.xml"));
  // Formats of the cell styles (not of the named styles) by index: 0 none,
  // 1 a custom date, 2 a number with "m" in quotes, 3 a colour and "d" in
  // brackets, 4 the built-in date and time, 5 a built-in number.
  entries["xl/styles.xml"] = QByteArray("<styleSheet ") + kMain + R"(><numFmts count="3">)" +
                             R"(<numFmt numFmtId="164" formatCode="yyyy\-mm\-dd"/>)"
                             R"(<numFmt numFmtId="165" formatCode="0.0 &quot;m&quot;"/>)"
                             R"(<numFmt numFmtId="166" formatCode="[Red][$-419]0;[h]"/></numFmts>)"
                             R"(<cellStyleXfs count="1"><xf numFmtId="22"/></cellStyleXfs>)"
                             R"(<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="164"><alignment/></xf>)"
                             R"(<xf numFmtId="165"/><xf numFmtId="166"/><xf numFmtId="22"/><xf numFmtId="4"/>)"
                             R"(</cellXfs></styleSheet>)";
  // String 0 is made of three runs, "Лиц", "ензия " and "№1"; the reading aid in rPh is not part
  // of it. In string 1, _x0041_ is the letter A, which gives "AB".
  entries["xl/sharedStrings.xml"] = QByteArray("<sst ") + kMain + R"(><si><r><t>Лиц</t></r>)" +
                                    R"(<r><rPr><b/></rPr><t xml:space="preserve">ензия </t></r><r><t>№1</t></r>)"
                                    R"(<rPh sb="0" eb="1"><t>ruby</t></rPh></si><si><t>_x0041_B</t></si></sst>)";
  // A cell without r follows the one before it, so the strings 1 and 0 land in B1 and C1. The row
  // without r comes after row 3 and is row 4.
  entries["xl/worksheets/data.xml"] =
      QByteArray("<worksheet ") + kMain + "><sheetData>" +
      R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Строка</t></is></c><c t="s"><v>1</v></c>)"
      R"(<c t="s"><v>0</v></c></row>)"
      R"(<row r="3"><c r="B3" s="1"><v>0</v></c><c r="C3" s="4"><v>1.5</v></c><c r="D3" s="2"><v>2</v></c>)"
      R"(<c r="E3" s="3"><v>-7</v></c><c r="F3" s="5"><v>0.30000000000000004</v></c></row>)"
      R"(<row><c t="b"><v>1</v></c><c t="b"><v>0</v></c><c t="e"><v>#N/A</v></c>)"
      R"(<c t="str"><f>A1&amp;"!"</f><v>Строка!</v></c><c s="1"/></row>)"
      R"(<row r="6"><c r="C6"><f>1/0</f></c></row>)"
      "</sheetData></worksheet>";
  const QString path = dir_.file("hand.xlsx");
  writeZip(path, entries);

  // Row 2 is missing from the file and comes out empty. In the 1904 system serial 0 is 1904-01-01,
  // so 1.5 is noon of the next day. The styled cell at the end of row 4 and the formula without a
  // result in row 6 hold no text, so the sheet ends at row 4.
  const Sheet expected = {
      {"Строка", "AB", "Лицензия №1"},
      {},
      {"", "1904-01-01", "1904-01-02 12:00:00", "2", "-7", "0.30000000000000004"},
      {"1", "0", "#N/A", "Строка!"},
  };
  const Sheet sheet = reports::readXlsxFile(path);
  EXPECT_EQ(sheet, expected) << show(sheet);
}

TEST_F(XlsxTest, FilesThatAreNoWorkbook) {
  const QString path = dir_.file("bad.xlsx");
  // Returns a function that makes the file later. It keeps its own copy of the cell data, since
  // the argument is gone by the time it runs.
  const auto withSheet = [](const QByteArray& sheetData) {
    return [sheetData](const QString& p) { writeZip(p, minimalWorkbook(sheetData)); };
  };
  // The last four cases break the sheet itself, and most of their messages name the cell. "1,5"
  // fails because numbers in the file have a decimal point, "1A" because the letters must come
  // first.
  const struct {
    const char* what;
    std::function<void(const QString&)> make;
    const char* message;
  } cases[] = {
      {"a text renamed", [](const QString& p) { testsupport::writeFile(p, "a;b\n1;2\n"); }, "not a sound zip archive"},
      {"an old workbook",
       [](const QString& p) { testsupport::writeFile(p, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest"); },
       "is an old .xls workbook or an encrypted one"},
      {"an entry too large once unpacked",
       [](const QString& p) {
         auto entries = minimalWorkbook({});
         // Erased first, because adding a second entry of the same name would fail.
         entries.erase("xl/worksheets/sheet1.xml");
         // 256 << 20 is 268435456 bytes, so the entry is one byte over the limit.
         writeZip(p, entries, {{"xl/worksheets/sheet1.xml", (zip_uint64_t(256) << 20) + 1}});
       },
       "xl/worksheets/sheet1.xml is larger than 256 MB once unpacked"},
      {"a zip of something else",
       [](const QString& p) {
         writeZip(p, {{"readme.txt", "hello"}});
       },
       "holds no xl/workbook.xml"},
      {"the sheet's part left out",
       [](const QString& p) {
         auto entries = minimalWorkbook({});
         // The relationship still points to the part, so the reader finds the name but no entry.
         entries.erase("xl/worksheets/sheet1.xml");
         writeZip(p, entries);
       },
       "the worksheet xl/worksheets/sheet1.xml is missing"},
      {"no shared strings", withSheet(R"(<row><c r="B1" t="s"><v>0</v></c></row>)"),
       "xl/worksheets/sheet1.xml: cell B1: shared string \"0\" does not exist"},
      {"a number that is none", withSheet(R"(<row r="2"><c r="C2"><v>1,5</v></c></row>)"),
       "cell C2: \"1,5\" is no number"},
      {"a broken reference", withSheet(R"(<row><c r="1A"><v>1</v></c></row>)"), "cell reference \"1A\" is broken"},
      {"broken XML", withSheet(R"(<row><c><v>1</v></row>)"), "xl/worksheets/sheet1.xml is broken at line 1"},
  };
  for (const auto& c : cases) {
    c.make(path);
    const QString message = errorOf([&] { reports::readXlsxFile(path); });
    EXPECT_TRUE(message.startsWith(path + ": ")) << c.what << ": " << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.what << ": " << message.toStdString();
  }
}

TEST_F(XlsxTest, TheFileNameChoosesTheReader) {
  // The text holds a semicolon so that the result tells which reader ran: a workbook keeps "x;y"
  // in one cell, a CSV splits it in two. The capitals in .XLSX and .TXT show that case doesn't
  // matter.
  writeZip(dir_.file("book.XLSX"), minimalWorkbook(R"(<row><c t="inlineStr"><is><t>x;y</t></is></c></row>)"));
  for (const char* name : {"list.csv", "list.TXT", "list.xls", "list"}) testsupport::writeFile(dir_.file(name), "x;y");
  EXPECT_EQ(reports::readSheetFile(dir_.file("book.XLSX")), Sheet({{"x;y"}}));
  EXPECT_EQ(reports::readSheetFile(dir_.file("list.csv")), Sheet({{"x", "y"}}));
  EXPECT_EQ(reports::readSheetFile(dir_.file("list.TXT")), Sheet({{"x", "y"}}));
  // Refused by its name alone: the content is the same text that list.csv is read from.
  EXPECT_TRUE(errorOf([&] { reports::readSheetFile(dir_.file("list.xls")); }).endsWith("this one ends in .xls"));
  EXPECT_TRUE(errorOf([&] { reports::readSheetFile(dir_.file("list")); }).endsWith("this one has no ending"));
}

}  // namespace
