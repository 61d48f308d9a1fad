#pragma once
// Translation of whole windows by the component names of their controls.
//
// A window W (its object name, e.g. "Form1") takes from the loaded language
// file: key Caption of section W for its title; for each component C it owns
// (every QObject below it with an object name: widgets, menus, actions),
// keys Caption, Hint and Text of section "W.C", and for a drop-down list
// keys Item0, Item1... A grid's column titles come from section Fields, by
// the column's field name or else its current title. Empty values change
// nothing; without a loaded language file nothing changes at all. Section
// and key names ignore letter case.
//
// "Caption" is the property that shows a component's text: windowTitle of a
// window, title of a group box or a menu, text of a label, button, check box
// or action. "Hint" is toolTip. "Text" is the text of an edit, or the edit
// text of an editable drop-down.

#include <QString>
#include <Qt>

#include "platform/itemroles.h"

class QComboBox;
class QObject;
class QTableView;
class QWidget;

namespace lang {

// The header role that carries a grid column's field name (the name the
// data knows it by), beside its title in Qt::DisplayRole; the models over
// datasets fill the same role.
inline constexpr int kFieldNameRole = platform::kFieldNameRole;

// The window's title, then TranslateComponent for each component in the
// order findChildren() gives them (a parent before its children). Qt's own
// helpers (objects named "qt_...") are passed over, but not what they hold.
// A dialog or main window created with `form` as its parent is a component
// of it, but its controls are not: they are translated under its own name.
void TranslateForm(QWidget* form);
// Caption, Hint and Text of section "<form>.<component>", then the items of
// a drop-down list, the column titles of a grid, the text of a menu item.
void TranslateComponent(QWidget* form, QObject* component);
// Sets the text that `property` ("Caption", "Hint" or "Text") stands for on
// this kind of component; does nothing when the component has no such text.
void SetPublishedText(QObject* component, const QString& property, const QString& text);
// Replaces item i with key Item<i> of `section` for the items the list
// holds; adds none. The selected index stays and the list emits no signal
// while its items are replaced.
void TranslateComboItems(QWidget* form, QComboBox* combo, const QString& section);
// Column titles through the model's header data: kFieldNameRole for the
// field name, Qt::DisplayRole for the title (set with setHeaderData).
void TranslateGridColumns(QTableView* grid);

}  // namespace lang
