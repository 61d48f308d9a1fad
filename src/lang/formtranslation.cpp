#include "lang/formtranslation.h"

// Filled in by the form translation work.
namespace lang {
void TranslateForm(QWidget*) {}
void TranslateComponent(QWidget*, QObject*) {}
void SetPublishedText(QObject*, const QString&, const QString&) {}
void TranslateComboItems(QWidget*, QComboBox*, const QString&) {}
void TranslateGridColumns(QTableView*) {}
}  // namespace lang
