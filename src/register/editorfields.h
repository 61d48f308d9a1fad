#pragma once
// The record editor's fields: each list field with its data-bound editor and
// its bulk-edit twin.

#include <QList>
#include <QString>

namespace registry {

// The list's names of the renewal fields the editor's own rules name.
inline constexpr const char* kNoticeDaysField = "Срок уведомления";
inline constexpr const char* kAutoRenewField = "Автопродление";
inline constexpr const char* kRenewMonthsField = "Срок продления";
inline constexpr const char* kCurrencyField = "Валюта";

struct EditorField {
  QString field;   // the list's field the editor shows and writes
  QString editor;  // the data-bound editor
  QString twin;    // the bulk-edit twin
  QString shown;   // the field the twin shows (a name, for the key fields)
};
// In the order in which the twins are filled.
const QList<EditorField>& editorFields();

}  // namespace registry
