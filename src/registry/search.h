#pragma once
// The condition a search adds to the list statement. The typed value never
// becomes statement text: the clause names the parameter :search and the
// value goes with it (for the partial-match fields the pattern %value%, so
// "%" and "_" keep their pattern meaning while a quote is only a quote).

#include <QDate>
#include <QString>
#include <QVariant>

namespace registry {

inline constexpr const char* kSearchParam = "search";

struct SearchCondition {
  QString clause;  // " and ... :search", or empty for no condition
  QVariant value;
};

// The condition of search field `index` (0-9 as the field list orders
// them; any other index: none) for the text typed or chosen and the picked
// date. Throws db::Error, naming the field by `title`, when the days-left
// text is not a whole number.
SearchCondition searchCondition(int index, const QString& text, const QDate& date, const QString& title);

}  // namespace registry
