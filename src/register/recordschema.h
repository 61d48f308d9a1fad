#pragma once
// The licence record, once: every field of the register list with where it
// comes from, where it is written, how the grid, the editor, the search,
// the sort, the import, the clone and the export treat it. Everything that
// lists the record's fields (the list statement's select list, the grid's
// columns, the editor's bindings and bulk-edit twins, the import's matching,
// the clone, the export's columns) is derived from this one table.
//
// A new field is one entry here plus its column in both database scripts
// (sql/CreateQuorixDemo.sql and sql/embedded/CreateQuorixDemo.sql).

#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>
#include <span>

#include "lang/strings.h"

namespace registry {

// What a field holds, as the editor, the import and the export see it.
enum class FieldKind {
  Key,         // the record's id and the list's row number
  Text,        // a text of at most `length` characters
  Date,        // a date
  Days,        // days left, computed
  Money,       // an exact amount
  Whole,       // a whole number of at least 0
  Flag,        // yes or no, drawn as a check box
  Person,      // a responsible person's key (licworkersContacts.workerID)
  Category,    // a category's key (licCategories.catID)
  Department,  // a department's key (licDeparts.id)
  RecordType,  // "Лицензия" or "Договор", stored as stored
  Currency,    // an ISO 4217 code: three capital Latin letters
  Name,        // a name read from a joined table
  Other,       // kept in the list for the program's own use
};

// Where the value of a search field is given.
enum class SearchInput {
  None,    // not searched
  Text,    // typed in the text box
  Number,  // typed in the text box, a whole number
  Date,    // picked in the date box
  Name,    // chosen from the names of a lookup list
};
// The lookup list whose names a Name search offers.
enum class SearchLookup { None, Contacts, Categories, Departments };

// The record types as the database stores them, whatever the language.
inline constexpr const char* kStoredLicense = "Лицензия";
inline constexpr const char* kStoredContract = "Договор";

struct RecordField {
  const char* field;   // the list's name for it (its alias in the list statement)
  const char* select;  // what the list statement reads for it (in the columns of l, wc, c, d)
  const char* column;  // the column of licenses it is written to; nullptr: read-only
  FieldKind kind;
  int length = 0;  // the most characters its column takes (nvarchar(n)); 0 for no text
  // The grid: the place of its column (-1: not in the grid), its designed
  // width (0: hidden until the title needs room) and title (the language
  // files' [Fields] section translates it by the field name).
  int gridOrder = -1;
  int gridWidth = 0;
  const char* gridTitle = nullptr;  // nullptr: the field name
  const char* sortBy = nullptr;     // the order expression of a title click; nullptr: no sorting
  // The editor: its data-bound editor, the bulk-edit twin and the field the
  // twin shows (the name, for the key fields).
  const char* editor = nullptr;
  const char* twin = nullptr;
  const char* twinShows = nullptr;  // nullptr: the field itself
  int editorOrder = -1;             // the order in which the twins are filled; -1: no editor
  // The import: the place among the fields it fills (-1: none) and whether a
  // row without it is refused.
  int importOrder = -1;
  bool required = false;
  // The search: the place in the search field list (-1: not searched), its
  // caption, the expression the value is compared with, how the value is
  // given and whether it matches in part ("like %value%") or whole.
  int searchOrder = -1;
  const lang::Text* searchCaption = nullptr;
  const char* searchBy = nullptr;
  SearchInput searchInput = SearchInput::None;
  bool searchPartial = false;
  SearchLookup searchLookup = SearchLookup::None;
  const char* searchLookupField = nullptr;  // the lookup list's field with the names
  // The import of a name field writes the key it names: its kind and column.
  FieldKind importKind = FieldKind::Other;  // Other: the field's own kind
  const char* importColumn = nullptr;       // nullptr: the field's own column
  bool cloned = false;                      // a clone starts with the value
  int exportWidth = 20;                     // the export's column width, in characters, for the exported fields
};

// The fields in the order of the list statement's columns. The export
// writes the first exportedFieldCount() of them, in this order.
std::span<const RecordField> recordFields();
int exportedFieldCount();
// The field of a list name; nullptr when the record has none.
const RecordField* recordField(const QString& field);

// The fields that have a place in a list of their own (the grid's columns,
// the editors, the search fields, the import's fields), in that place's
// order: those whose `order` member is 0 or more.
QList<const RecordField*> fieldsInOrder(int RecordField::*order);

// How the grid aligns a field's cells: numbers (the row number, days left,
// amounts, quantities) to the right, whatever type the engine reads them
// as; everything else to the left.
Qt::Alignment gridAlignment(const RecordField& field);

// The list statement's select list ("l.id, ... l.Qty [Количество]"), in
// the spelling both dialects read.
QString listSelectList();

}  // namespace registry
