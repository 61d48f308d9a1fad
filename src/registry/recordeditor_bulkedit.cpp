// The main window's bulk edit: with several rows selected, a twin over each
// editor shows the value the rows share; a save writes what the user changed
// in the twins to every selected row.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <memory>

#include "db/connection.h"
#include "db/error.h"
#include "lang/errortext.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"
#include "register/editorfields.h"
#include "register/fieldtext.h"
#include "register/recordschema.h"
#include "registry/commands.h"
#include "registry/editorwidgets.h"
#include "registry/listmodel.h"
#include "registry/lookups.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "ui_recordeditor.h"

namespace registry {
namespace {

// The focus policy an editor was designed with, kept while its twin covers it.
constexpr const char* kOwnFocus = "ownFocusPolicy";

// From this many rows on, a bulk save shows its progress.
constexpr int kProgressFromRows = 50;

}  // namespace

QString listValue(const QComboBox* list, const QString& text) {
  const int item = list->findText(text, Qt::MatchFixedString);
  return item >= 0 && list->itemData(item).userType() == QMetaType::QString ? list->itemData(item).toString() : text;
}

QString listText(const QComboBox* list, const QString& value) {
  const int item = value.isEmpty() ? -1 : list->findData(value);
  return item >= 0 ? list->itemText(item) : value;
}

namespace {

// A field whose twin takes typed text (the keys and flags have lists and
// check boxes).
bool isTypedKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Date:
    case FieldKind::Money:
    case FieldKind::Whole:
    case FieldKind::Currency:
    case FieldKind::RecordType: return true;
    default: return false;
  }
}

}  // namespace

QList<QWidget*> RecordEditor::twins() const {
  QList<QWidget*> list;
  for (QWidget* w : findChildren<QWidget*>())
    if (w->objectName().startsWith(u'g')) list.append(w);
  return list;
}

void RecordEditor::setTwinsVisible(bool visible) {
  for (QWidget* w : twins()) w->setVisible(visible);
  // An editor under its twin takes no focus: Tab walks the twins instead.
  for (const EditorField& f : editorFields())
    if (auto* e = findChild<QWidget*>(f.editor)) {
      if (!e->property(kOwnFocus).isValid()) e->setProperty(kOwnFocus, int(e->focusPolicy()));
      e->setFocusPolicy(visible ? Qt::NoFocus : Qt::FocusPolicy(e->property(kOwnFocus).toInt()));
    }
}

// The fills read the rows where they lie, without moving the list: `cursor`
// stands for the current row, starting where the fill before left it and
// ending on the last row compared. The caller moves the list there once, so
// that thousands of selected rows cost one pass per twin and no reload of
// the editors per row.
void RecordEditor::showCommonValue(const QString& fieldName, QWidget* twin, const QList<int>& rows, int& cursor) {
  if (rows.size() <= 1) return;
  const int field = qLicList_.field(fieldName);
  auto text = [&](int row) { return row < 0 ? QString() : ListModel::displayText(qLicList_.value(row, field)); };
  QString shown = text(cursor);
  for (int row : rows) {
    cursor = row;
    if (text(row) != shown) {
      shown.clear();
      break;
    }
  }
  if (auto* e = qobject_cast<QLineEdit*>(twin)) {
    showText(e, shown, textLength(fieldName));
  } else if (auto* b = qobject_cast<QComboBox*>(twin); b && b->lineEdit()) {
    // A stored value of the list (a record type) shows as its item does; what
    // the twin was filled with is kept as stored, whatever language shows it.
    showText(b->lineEdit(), listText(b, shown), textLength(fieldName));
  }
  twinShown_[twin] = shown;
  if (rights::mayChangeRecords(role_->role))
    commands_->enable(Command::Edit, commands_->isOn(Command::Edit) || !shown.isEmpty());
}

void RecordEditor::showCommonCheck(const QString& fieldName, QCheckBox* twin, const QList<int>& rows, int& cursor) {
  if (rows.size() <= 1) return;
  const int field = qLicList_.field(fieldName);
  auto flag = [&](int row) { return row >= 0 && qLicList_.value(row, field).toBool(); };
  twin->setTristate(false);
  twin->setChecked(flag(cursor));
  for (int row : rows) {
    cursor = row;
    if (flag(row) != twin->isChecked()) {
      twin->setTristate(true);
      twin->setCheckState(Qt::PartiallyChecked);
      break;
    }
  }
  twinShown_[twin] = QString::number(int(twin->checkState()));
  if (rights::mayChangeRecords(role_->role))
    commands_->enable(Command::Edit, commands_->isOn(Command::Edit) || twin->checkState() != Qt::PartiallyChecked);
}

void RecordEditor::saveBulk() {
  const QList<int> rows = list_->selectedRows();
  // The twins speak for the rows they were filled from; for any other
  // selection what they show is no value of those rows, and nothing is
  // written.
  if (list_->idsOf(rows) != twinIds_) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgSelectionChanged),
                               platform::MessageBox::Icon::Warning);
    returnToMode(ui->Button4);
    return;
  }
  // The rights of each row at the moment of writing.
  if (!requireRightsFor(rows)) {
    returnToMode(ui->Button4);
    return;
  }
  // What the twins say, checked before anything is written: the same
  // values go to every selected row. Only a twin the user changed is
  // written; one still showing what the rows share leaves them as they are.
  QList<std::pair<int, QVariant>> values;
  try {
    auto fieldOfTwin = [](const QString& twin) -> const EditorField& {
      for (const EditorField& f : editorFields())
        if (f.twin == twin) return f;
      throw db::Error(QStringLiteral("No field for the twin '%1'.").arg(twin));
    };
    for (const EditorField& f : editorFields()) {
      const RecordField* typed = recordField(f.field);
      if (!typed || !isTypedKind(typed->kind)) continue;
      auto* twin = findChild<QWidget*>(f.twin);
      auto* list = qobject_cast<QComboBox*>(twin);
      // An item of a list of stored values (a record type) is written as the
      // value it stands for.
      const QString text = list ? listValue(list, list->currentText()) : qobject_cast<QLineEdit*>(twin)->text();
      if (text.isEmpty() || text == twinShown_.value(twin)) continue;
      const QString title = list_->fieldTitle(f.field);
      requireTextFits(f.field, text, title);
      const int field = qLicList_.field(f.field);
      values.append({field, checkedValue(f.field, valueFromText(text, qLicList_.fieldType(field), title), title)});
    }
    // A name is written as the key of that name in the twin's own list (the
    // names the user may choose); a text that is no name of the list is
    // refused, never written as a key of its own.
    for (QComboBox* twin : {ui->gDBLookupCombobox1, ui->gDBLookUpComboBox2, ui->gDBLookupCombobox3}) {
      const QString text = twin->currentText();
      if (text.isEmpty() || text == twinShown_.value(twin)) continue;
      const EditorField& f = fieldOfTwin(twin->objectName());
      const int item = twin->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
      if (item < 0 || twin->itemData(item).isNull())
        throw lang::Refusal(lang::TranslateText(lang::kMsgNameNotInList).arg(list_->fieldTitle(f.field), text));
      values.append({qLicList_.field(f.field), twin->itemData(item)});
    }
    for (QCheckBox* twin : {ui->gDBCheckBox1, ui->gDBCheckbox2, ui->gDBCheckBox3, ui->gDBCheckBox4})
      if (twin->checkState() != Qt::PartiallyChecked &&
          QString::number(int(twin->checkState())) != twinShown_.value(twin))
        values.append({qLicList_.field(fieldOfTwin(twin->objectName()).field), twin->isChecked()});
  } catch (const std::exception& e) {
    platform::MessageBox::show(this, lang::errorText(e), platform::MessageBox::Icon::Warning);
    returnToMode(ui->Button4);
    return;
  }

  // Every selected row is written, or none: on an error the rows keep what
  // they held and the button stays saving, so a second press retries.
  if (qLicList_.state() == db::Dataset::State::Edit) qLicList_.cancel();
  if (!values.isEmpty()) {
    const db::Dataset::Snapshot before = qLicList_.snapshot();
    try {
      writeBulkRows(rows, values);
    } catch (const std::exception& e) {
      qLicList_.restore(before);
      saveFailed(ui->Button4, e);
      return;
    }
  }
  setSaving(ui->Button4, false);
  rereadOnCancel_ = false;
  list_->qLicListRefresh();
}

void RecordEditor::writeBulkRows(const QList<int>& rows, const QList<std::pair<int, QVariant>>& values) {
  // The save and its cancel wait for the end; the window repaints and a bar
  // counts the rows meanwhile, while the user's input waits. The rows are
  // written in one transaction: all of them or none.
  struct CommandsOff {
    Commands* commands;
    explicit CommandsOff(Commands* c) : commands(c) { set(false); }
    ~CommandsOff() { set(true); }
    void set(bool on) {
      commands->enable(Command::Edit, on);
      commands->update();
    }
  } off(commands_);
  commands_->enable(Command::CancelEdit, false);
  const platform::WaitCursor wait;
  std::unique_ptr<QProgressDialog> progress;
  const int total = int(rows.size());
  if (total >= kProgressFromRows) {
    progress = std::make_unique<QProgressDialog>(this);
    progress->setWindowTitle(platform::MessageBox::title());
    progress->setCancelButton(nullptr);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setRange(0, total);
  }
  auto report = [&](int done) {
    if (!progress) return;
    progress->setLabelText(lang::TranslateText(lang::kMsgBulkSaving).arg(done).arg(total));
    progress->setValue(done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  report(0);
  db::Transaction transaction(*connection_);
  int done = 0;
  for (int row : rows) {
    qLicList_.setRecNo(row);
    qLicList_.edit();
    for (const auto& [field, value] : values) qLicList_.setValue(field, value);
    qLicList_.post();
    if (++done % 20 == 0 || done == total) report(done);
  }
  transaction.commit();
}

void RecordEditor::restoreTwins() {
  // A cancelled bulk edit leaves nothing behind: the twins show again what
  // the rows share, so that a new edit does not pick up the dropped input.
  for (auto it = twinShown_.begin(); it != twinShown_.end(); ++it) {
    if (auto* e = qobject_cast<QLineEdit*>(it.key())) {
      e->setText(it.value());
      e->setCursorPosition(0);
    } else if (auto* b = qobject_cast<QComboBox*>(it.key())) {
      b->setEditText(listText(b, it.value()));
    } else if (auto* c = qobject_cast<QCheckBox*>(it.key())) {
      const auto state = Qt::CheckState(it.value().toInt());
      c->setTristate(state == Qt::PartiallyChecked);
      c->setCheckState(state);
    }
  }
}

}  // namespace registry
