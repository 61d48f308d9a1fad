#pragma once
// A list field's value as the editors show and take it: the editor's date
// text, and how a typed text becomes a field's value.

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace registry {

// The editor's date text: yyyy-mm-dd.
QString dateText(const QDate& date);
// The day of a stored date as an engine hands it over: a date, a date and
// time, or a text beginning yyyy-MM-dd (a computed date on the embedded
// engine); an invalid date for null or anything else.
QDate storedDate(const QVariant& value);
// The date of a yyyy-mm-dd text, read by position (year, month, day);
// throws db::Error when the text gives no valid date.
QDate dateFromText(const QString& text);

// A field's value from the text typed for it: empty text is no value, text
// for a number or a date must be one. Throws lang::Refusal with a message
// that names the field by its title.
QVariant valueFromText(const QString& text, QMetaType type, const QString& title);
// Throws the message that `text` is no value of the type, naming the field.
[[noreturn]] void refuseText(QMetaType type, const QString& text, const QString& title);

// A record type as the user reads it: the stored "Лицензия" and "Договор"
// in the current language; any other stored text as it is.
QString recordTypeTitle(const QString& stored);

// The most characters the column behind a list field takes (its
// nvarchar(n) in the database scripts); 0 for a field that holds no text.
int textLength(const QString& field);
// Throws lang::Refusal, naming the field by its title, when `text` is longer
// than the field's column takes: the server would refuse it with a
// truncation error of its own, and the embedded engine keep it whole.
void requireTextFits(const QString& field, const QString& text, const QString& title);

// A field's value as the register keeps it, checked as the editor, the bulk
// edit, a grid cell and the import check it: the notice period 1 to 3650
// days and the renewal term 1 to 1200 months (no value: none), the currency
// trimmed, in capitals and three Latin letters (no value: none). Any other
// field's value is answered as it is. Throws lang::Refusal naming the field
// by its title.
QVariant checkedValue(const QString& field, const QVariant& value, const QString& title);
// The most days a notice period may have (ten years).
inline constexpr int kMaxNoticeDays = 3650;
// Throws lang::Refusal, naming the renewal term by its title, when a record
// renews by itself without a renewal term of at least a month.
void requireRenewalTerm(const QVariant& autoRenew, const QVariant& renewMonths, const QString& termTitle);

}  // namespace registry
