#include "rawworkbook.h"

#include <stdexcept>

#include <xlsxwriter.h>

namespace bench {

RawTable rawCells(const reports::Table& table) {
  RawTable raw;
  for (qsizetype c = 0; c < table.titles.size(); ++c) {
    raw.titles.push_back(table.titles[c].toStdString());
    raw.widths.push_back(table.widths[c]);
  }
  for (qsizetype r = 0; r < table.rowCount(); ++r) {
    const auto row = table.row(r);
    for (qsizetype c = 0; c < qsizetype(row.size()); ++c)
      raw.cells.push_back(table.flags[c] ? std::string(row[c] == u"1" ? "+" : "") : row[c].toStdString());
    raw.days.push_back(table.daysLeft(r));
  }
  return raw;
}

void writeRaw(const RawTable& raw, const QByteArray& path) {
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(path.constData(), &options);
  if (!book) throw std::runtime_error("raw writer: cannot create " + path.toStdString());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Лицензии");
  lxw_format* bands[4];
  const lxw_color_t fills[4] = {LXW_COLOR_BLACK, 0xFF2C00, 0xFF6C00, 0xFFBE00};
  for (int b = 0; b < 4; ++b) {
    bands[b] = workbook_add_format(book);
    format_set_pattern(bands[b], LXW_PATTERN_SOLID);
    format_set_bg_color(bands[b], fills[b]);
  }
  format_set_font_color(bands[0], 0xFFFFFF);
  const lxw_col_t columns = lxw_col_t(raw.titles.size());
  for (lxw_col_t c = 0; c < columns; ++c) {
    worksheet_set_column(sheet, c, c, raw.widths[c], nullptr);
    worksheet_write_string(sheet, 0, c, raw.titles[c].c_str(), nullptr);
  }
  for (size_t r = 0; r < raw.days.size(); ++r) {
    const std::optional<int> days = raw.days[r];
    lxw_format* format = !days || *days >= 90 ? nullptr
                         : *days <= 0         ? bands[0]
                         : *days <= 14        ? bands[1]
                         : *days <= 29        ? bands[2]
                                              : bands[3];
    const std::string* cells = &raw.cells[r * columns];
    for (lxw_col_t c = 0; c < columns; ++c) {
      if (!cells[c].empty())
        worksheet_write_string(sheet, lxw_row_t(r + 1), c, cells[c].c_str(), format);
      else if (format)
        worksheet_write_blank(sheet, lxw_row_t(r + 1), c, format);
    }
  }
  if (const lxw_error error = workbook_close(book))
    throw std::runtime_error(std::string("raw writer: ") + lxw_strerror(error));
}

}  // namespace bench
