#pragma once
// The search fields of the search group, and the condition a search adds to
// the list statement. The typed value never becomes statement text: the
// clause names the parameter :search and the value goes with it (for the
// partial-match fields the pattern %value%, so "%" and "_" keep their
// pattern meaning while a quote is only a quote).

#include "register/recordschema.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <span>

namespace registry {

inline constexpr const char* kSearchParam = "search";

// A search field, as the record's fields give it.
struct SearchField {
  const lang::Text* caption;
  SearchInput input;
  const char* column;  // the list statement's column the value is compared with
  bool partial;        // "like %value%"; otherwise "= value"
  SearchLookup lookup = SearchLookup::None;
  const char* lookupField = nullptr;  // the lookup list's field with the names
};

// The fields in the order of the search field list (searchOrder of the
// record's fields).
std::span<const SearchField> searchFields();
// Field `index` of that list, or nullptr for none (-1) or an index beyond it.
const SearchField* searchField(int index);

struct SearchCondition {
  QString clause;  // " and ... :search", or empty for no condition
  QVariant value;
};

// The condition of search field `index` (as searchField() counts; no field:
// no condition) for the text typed or chosen and the picked date. Throws
// lang::Refusal, naming the field by `title`, when a number field's text is
// not a whole number.
SearchCondition searchCondition(int index, const QString& text, const QDate& date, const QString& title);

}  // namespace registry
