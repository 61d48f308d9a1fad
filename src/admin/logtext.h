#pragma once
// What the change-log viewer reads out of an entry: the changed fields of
// its two JSON texts, each as "field: old → new" under the field's title;
// the entry's action, comment and role in the user's language.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace admin {

// One field of an entry: its JSON key (the column's name) and its value
// before and after, each absent when the entry has no such side (a new
// record has no old values, a removed one no new ones).
struct LogChange {
  QString field;
  std::optional<QString> before;
  std::optional<QString> after;
  bool operator==(const LogChange&) const = default;
};

// The fields of an entry in the order its texts name them (the old text's
// first, then those only the new one has). A value is the JSON value as
// text: a number as written, true/false as 1/0, null as an empty text. A
// text that is no JSON object (nor an array holding one) counts as one
// field with an empty name holding the text as it is, so nothing is lost.
QList<LogChange> logChanges(const QString& oldValues, const QString& newValues);

// The changes as lines: "title: old → new", "title: new" for a new record,
// "title: old" for a removed one; an empty value reads Log.Empty. `title`
// gives a field's title.
QStringList changeLines(const QList<LogChange>& changes, const std::function<QString(const QString&)>& title);

// A field's title: the [Fields] entry of its name in the language file,
// else the name itself.
QString fieldTitle(const QString& field);

// ActionType (INSERT, UPDATE, DELETE) and the database's own comments in
// the user's language; anything else as stored.
QString actionTitle(const QString& stored);
QString commentTitle(const QString& stored);

}  // namespace admin
