#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace reports {

// A list to export: a header row, then rows of texts, each row with the days
// left to expiry that colour it (rowColors()).
//
// A row holds one text per column, in column order. In a yes/no column
// (flags[column] set) the text is "1" for yes and "0" or nothing for no;
// flagText() gives these without allocating. In a numeric column
// (numbers[column] set) the text is an amount with two decimals, as
// reports::Amount::toString() writes it ("-1234.56"), a whole number ("42"),
// or nothing. In a date column (dates[column] set) the text is a date as
// "yyyy-MM-dd", or nothing.
//
// The rows lie one after another in one list of texts (no container per row
// or per cell), so that a register of 100,000 rows costs little more than its
// texts.
class Table {
 public:
  QStringList titles;  // header texts, one per column, written as they are
  QList<int> widths;   // column widths in characters (0 to 255; 0 hides the column), one per column
  QList<bool> flags;   // per column: a yes/no column, written "+" for yes and nothing for no
  // Per column: a numeric column, written as numbers a spreadsheet can sum.
  // Empty (the default): no numeric column.
  QList<bool> numbers;
  // Per column: a date column, written as dates a spreadsheet can sort.
  // Empty (the default): no date column.
  QList<bool> dates;

  // Appends a row of exactly titles.size() texts; throws reports::Error when
  // the count differs (from the titles or from the rows appended before).
  void appendRow(const QStringList& cells, std::optional<int> daysLeft = std::nullopt);
  // Room for this many rows of titles.size() texts.
  void reserve(qsizetype rows);

  qsizetype rowCount() const { return daysLeft_.size(); }
  // The texts of a row, one per column.
  std::span<const QString> row(qsizetype row) const {
    return std::span<const QString>(cells_.constData() + row * columns_, size_t(columns_));
  }
  std::optional<int> daysLeft(qsizetype row) const { return daysLeft_[row]; }

  // The text of a yes/no cell: "1" or "0".
  static QString flagText(bool yes) { return yes ? QStringLiteral("1") : QStringLiteral("0"); }

 private:
  QStringList cells_;  // the rows one after another, columns_ texts each
  QList<std::optional<int>> daysLeft_;
  qsizetype columns_ = 0;
};

}  // namespace reports
