#pragma once
// How the register grid presents and orders the list: the flag columns and
// the order expression of each column, as the record's fields give them.

#include <QString>
#include <QVariant>

namespace registry {

// The last day to cancel, computed by the list statement: its cell is
// coloured by the days to it.
inline constexpr const char* kCancelByField = "Отказ до";

// A yes/no column, drawn as a check box: a flag of the record's fields
// (the notice flags and "Активная"). Decided by the field name, never by
// the title.
bool isFlagField(const QString& field);

// The order expression of a grid column by its field name; empty for the
// flag columns and unknown fields, which do not sort.
QString sortExpression(const QString& field);

}  // namespace registry
