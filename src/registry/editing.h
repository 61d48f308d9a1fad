#pragma once
// The decisions of the record editor, apart from its window: who may change
// a row, how a typed text becomes a field's value, the date text of the
// editor, the link test, and the editors with their bulk-edit twins.

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace registry {

// The signed-in user as the rights see it: the role record and the login
// the connection is signed in as (what SUSER_NAME() answers).
struct UserRights {
  int roleId = 4;
  int deptId = 0;
  QString login;
};

// Whether the user may edit or delete a row: administrators any row, heads
// of department the rows of their department, responsible persons the rows
// whose responsible person signs in with their login; nobody else.
bool rowAllowed(const UserRights& user, const QVariant& rowDeptId, const QVariant& rowLogin);

// The editor's date text: yyyy-mm-dd.
QString dateText(const QDate& date);
// The date of a yyyy-mm-dd text, read by position (year, month, day);
// throws db::Error when the text gives no valid date.
QDate dateFromText(const QString& text);

// The link button's test: the text has "http" and "://" in it (anywhere,
// letter case as written).
bool looksLikeLink(const QString& text);
// Whether the text is a web address (http or https, with a host) that may
// be handed to the desktop to open.
bool isWebAddress(const QString& text);

// A field's value from the text typed for it: empty text is no value, text
// for a number or a date must be one. Throws db::Error with a message that
// names the field by its title.
QVariant valueFromText(const QString& text, QMetaType type, const QString& title);
// Throws the message that `text` is no value of the type, naming the field.
[[noreturn]] void refuseText(QMetaType type, const QString& text, const QString& title);

// A list field with its editor and its bulk-edit twin.
struct EditorField {
  QString field;   // the list's field the editor shows and writes
  QString editor;  // the data-bound editor
  QString twin;    // the bulk-edit twin
  QString shown;   // the field the twin shows (a name, for the key fields)
};
// In the order in which the twins are filled.
const QList<EditorField>& editorFields();

}  // namespace registry
