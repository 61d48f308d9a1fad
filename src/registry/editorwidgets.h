#pragma once
// Small helpers of the main window's editor files: the list editors' shown
// choice and the line editors' stored text.

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

#include "register/editorfields.h"

namespace registry {

// A list whose items show stored values in the user's language (the record
// types): the stored value a text of it stands for (the text itself when it
// is none of its items), and the text its item of a stored value shows.
QString listValue(const QComboBox* list, const QString& text);
QString listText(const QComboBox* list, const QString& value);

inline int indexOfKey(const QComboBox* box, const QVariant& key) {
  if (key.isNull()) return -1;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemData(i).toLongLong() == key.toLongLong()) return i;
  return -1;
}

// A list editor remembers what it was given to show: only a choice of the
// user's own is written back. A value its list lacks (another user's
// department, a person the user does not see) shows as nothing and is kept.
inline constexpr const char* kShownIndex = "shownIndex";

inline void showIndex(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  box->setProperty(kShownIndex, index);
}

inline bool choiceChanged(const QComboBox* box) { return box->currentIndex() != box->property(kShownIndex).toInt(); }

inline bool isKeyField(const EditorField& f) { return f.shown != f.field; }

// Shows a stored text in a line editor that takes no more than `length`
// characters (0: no limit of the column's), from its start. A longer text
// stored before is shown whole, never cut: it is written back only when the
// user changes it, and the save then refuses it until it fits.
inline void showText(QLineEdit* e, const QString& text, int length) {
  if (length > 0) e->setMaxLength(std::max(length, int(text.size())));
  e->setText(text);
  e->setCursorPosition(0);
}

}  // namespace registry
