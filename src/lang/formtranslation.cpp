#include "lang/formtranslation.h"

#include "lang/language.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

namespace lang {
namespace {

QString nonEmptyValue(const LanguageFile& file, const QString& section, const QString& key) {
  return file.value(section, key).value_or(QString());
}

// A window of its own (a dialog or main window created with this window as
// its parent): it is a component here, but its controls belong to it and
// are translated under its own name.
bool isOwnWindow(const QObject* object) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  if (!widget) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

// The components of a window in the order findChildren() gives them: each
// child before its own children. Qt's internal helpers (named "qt_...") are
// no components, but what they hold may be (a scroll area's viewport holds
// the scrolled controls).
void collectComponents(const QObject* parent, QList<QObject*>& out) {
  for (QObject* child : parent->children()) {
    const QString name = child->objectName();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) out.append(child);
    if (!isOwnWindow(child)) collectComponents(child, out);
  }
}

void setCaption(QObject* component, const QString& text) {
  if (auto* box = qobject_cast<QGroupBox*>(component)) {
    box->setTitle(text);
  } else if (auto* menu = qobject_cast<QMenu*>(component)) {
    menu->setTitle(text);  // also the text of its item in the parent menu or menu bar
  } else if (auto* action = qobject_cast<QAction*>(component)) {
    action->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(component)) {
    label->setText(text);
  } else if (auto* widget = qobject_cast<QWidget*>(component); widget && widget->isWindow()) {
    widget->setWindowTitle(text);
  }
}

void setHint(QObject* component, const QString& text) {
  if (auto* widget = qobject_cast<QWidget*>(component)) {
    widget->setToolTip(text);
  } else if (auto* action = qobject_cast<QAction*>(component)) {
    action->setToolTip(text);
  }
}

void setText(QObject* component, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(component)) {
    edit->setText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(component)) {
    if (combo->isEditable()) combo->setEditText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(component)) {
    plain->setPlainText(text);
  } else if (auto* rich = qobject_cast<QTextEdit*>(component)) {
    rich->setPlainText(text);
  }
}

}  // namespace

void TranslateForm(QWidget* form) {
  const LanguageFile* file = currentLanguageFile();
  if (!file || !form) return;
  const QString caption = nonEmptyValue(*file, form->objectName(), QStringLiteral("Caption"));
  if (!caption.isEmpty()) form->setWindowTitle(caption);

  QList<QObject*> components;
  collectComponents(form, components);
  for (QObject* component : components) TranslateComponent(form, component);
}

void TranslateComponent(QWidget* form, QObject* component) {
  const LanguageFile* file = currentLanguageFile();
  if (!file || !form || !component) return;
  const QString section = form->objectName() + QLatin1Char('.') + component->objectName();

  for (const QString& property : {QStringLiteral("Caption"), QStringLiteral("Hint"), QStringLiteral("Text")}) {
    const QString text = nonEmptyValue(*file, section, property);
    if (!text.isEmpty()) SetPublishedText(component, property, text);
  }
  if (auto* combo = qobject_cast<QComboBox*>(component)) TranslateComboItems(form, combo, section);
  if (auto* grid = qobject_cast<QTableView*>(component)) TranslateGridColumns(grid);

  // A menu item takes its caption once more, set on the item itself.
  const QString caption = nonEmptyValue(*file, section, QStringLiteral("Caption"));
  if (caption.isEmpty()) return;
  if (auto* menu = qobject_cast<QMenu*>(component)) {
    menu->setTitle(caption);
    menu->menuAction()->setText(caption);
  } else if (auto* action = qobject_cast<QAction*>(component)) {
    action->setText(caption);
  }
}

void SetPublishedText(QObject* component, const QString& property, const QString& text) {
  if (!component) return;
  if (property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0) {
    setCaption(component, text);
  } else if (property.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0) {
    setHint(component, text);
  } else if (property.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0) {
    setText(component, text);
  }
}

void TranslateComboItems(QWidget*, QComboBox* combo, const QString& section) {
  const LanguageFile* file = currentLanguageFile();
  if (!file || !combo) return;
  // Replacing an item leaves the selection where it was and must not run
  // the list's change handlers (a filter would requery).
  const QSignalBlocker blocker(combo);
  const int count = combo->count();
  for (int i = 0; i < count; ++i) {
    const QString text = nonEmptyValue(*file, section, QStringLiteral("Item") + QString::number(i));
    if (!text.isEmpty()) combo->setItemText(i, text);
  }
}

void TranslateGridColumns(QTableView* grid) {
  const LanguageFile* file = currentLanguageFile();
  if (!file || !grid) return;
  QAbstractItemModel* model = grid->model();
  if (!model) return;
  const QString fields = QStringLiteral("Fields");
  const int columns = model->columnCount();
  for (int col = 0; col < columns; ++col) {
    QString title;
    const QString fieldName = model->headerData(col, Qt::Horizontal, kFieldNameRole).toString();
    if (!fieldName.isEmpty()) title = nonEmptyValue(*file, fields, fieldName);
    if (title.isEmpty()) {
      const QString current = model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
      if (!current.isEmpty()) title = nonEmptyValue(*file, fields, current);
    }
    if (!title.isEmpty()) model->setHeaderData(col, Qt::Horizontal, title, Qt::DisplayRole);
  }
}

}  // namespace lang
