// The main window's record commands: create, clone, edit and save, delete,
// the cancels, a save refused because another user changed the record, and
// the notice flags toggled from the grid.

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <algorithm>

#include "db/connection.h"
#include "db/error.h"
#include "lang/errortext.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ui/messagebox.h"
#include "register/editorfields.h"
#include "register/fieldtext.h"
#include "register/notices.h"
#include "register/recordschema.h"
#include "register/registersettings.h"
#include "register/statements.h"
#include "registry/commands.h"
#include "registry/editorwidgets.h"
#include "registry/listmodel.h"
#include "registry/lookups.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "ui_recordeditor.h"

namespace registry {

// --- every write -------------------------------------------------------------------

QString RecordEditor::author() const {
  // The sign-in name, or under Windows authentication the login the
  // connection is signed in as.
  return signInUser_.isEmpty() ? connection_->login() : signInUser_;
}

const rights::RoleRecord& RecordEditor::roleAtWrite() {
  // Read once for the writes of one action (the rows of a bulk save share
  // it), and again for the next.
  if (!roleNow_) {
    roleNow_ = readRole(*connection_);
    QTimer::singleShot(0, this, [this] { roleNow_.reset(); });
  }
  return *roleNow_;
}

void RecordEditor::checkRecordWrite(db::Dataset& list) {
  // The rule of the commands, applied to the record as it was read, at the
  // moment it is written: a save, a flag click, a cell typed over, a bulk
  // edit, a delete, a pending change posted by a move.
  const bool appending = list.state() == db::Dataset::State::Insert;
  const int row = list.recNo();
  // As the user signed in and as the register gives the role now: a second
  // administrator may have taken a right away since.
  const rights::RoleRecord& now = roleAtWrite();
  const auto mayChange = [&](const rights::RoleRecord& user) {
    return rights::mayChangeRecords(user.role) &&
           (appending || rights::mayChangeRow(user, list.storedValue(row, list.field(QStringLiteral("DeptID"))),
                                              list.storedValue(row, list.field(QStringLiteral("login")))));
  };
  const bool allowed = mayChange(*role_) && mayChange(now);
  if (!allowed)
    throw lang::Refusal(lang::TranslateText(lang::kMsgNoRightToChange)
                            .arg(list.storedValue(row, list.field(QStringLiteral("Наименование"))).toString()));
  // A record that renews by itself has its renewal term, whatever changed
  // it (the editor, a bulk edit, a flag clicked in the grid, a cell).
  const int autoRenew = list.field(QString::fromUtf8(kAutoRenewField));
  const int months = list.field(QString::fromUtf8(kRenewMonthsField));
  if (appending || list.isModified(autoRenew) || list.isModified(months))
    requireRenewalTerm(list.value(autoRenew), list.value(months),
                       list_->fieldTitle(QString::fromUtf8(kRenewMonthsField)));
  // A new expiry typed for the same term keeps the decision made on it:
  // only a renewal or a rollover starts a term undecided.
  if (!appending) {
    const int expiry = list.field(QStringLiteral("Дата окончания"));
    const int decisionFor = list.field(QStringLiteral("decisionFor"));
    if (list.isModified(expiry) && !list.storedValue(row, list.field(QStringLiteral("decision"))).isNull() &&
        storedDate(list.storedValue(row, decisionFor)) == storedDate(list.storedValue(row, expiry)) &&
        storedDate(list.storedValue(row, decisionFor)).isValid())
      list.setValue(QStringLiteral("decisionFor"), list.value(expiry));
  }
  // A cost is in a currency: one written without it takes the register's
  // default now, so that a later change of the default relabels nothing.
  const int cost = list.field(QStringLiteral("Стоимость"));
  const int currency = list.field(QString::fromUtf8(kCurrencyField));
  if ((appending || list.isModified(cost) || list.isModified(currency)) && !list.value(cost).isNull() &&
      list.value(currency).toString().trimmed().isEmpty())
    list.setValue(QString::fromUtf8(kCurrencyField), readRegisterSettings(*connection_).defaultCurrency);
  // Every change of a record says who made it and when.
  bool changed = appending;
  for (int f = 0; f < list.fieldCount() && !changed; ++f) changed = list.isModified(f);
  if (!changed) return;
  list.setValue(QStringLiteral("lastChangeUser"), author());
  list.setValue(QStringLiteral("lastChange"), QDateTime::currentDateTime());
}

// --- commands -------------------------------------------------------------------

int RecordEditor::ownWorkerId() const {
  // A responsible person's contact list holds their own entry only.
  if (!rights::newRecordIsOwn(role_->role) || lookups_->qContacts.recordCount() != 1) return 0;
  return lookups_->qContacts.value(0, lookups_->qContacts.field(QStringLiteral("WorkerID"))).toInt();
}

void RecordEditor::startNewRow(QPushButton* button, QList<std::pair<QString, QVariant>> values) {
  // A new record starts inside the user's rights, so that they can edit it
  // later: a head of department's in their department, a responsible
  // person's with themselves responsible.
  if (const int dept = rights::newRecordDepartment(*role_); dept > 0) values.append({QStringLiteral("DeptID"), dept});
  if (const int self = ownWorkerId(); self > 0) values.append({QStringLiteral("responsible"), self});
  qLicList_.append();
  try {
    for (const auto& [field, v] : values) qLicList_.setValue(field, v);
  } catch (...) {
    qLicList_.cancel();
    throw;
  }
  EnableControls(button, true);
  // The new record is typed into the editors; twins left from a click on
  // several rows would lie over them.
  setTwinsVisible(false);
  setSaving(button, true);
  fillDepartmentLookup(true);
  loadEditors();
  // A date the new record lacks is picked from a calendar opening at today.
  for (auto [edit, picker] : {std::pair{ui->DBEdit5, ui->DateTimePicker1}, {ui->DBEdit6, ui->DateTimePicker2}})
    if (edit->text().isEmpty()) {
      const QSignalBlocker quiet(picker);
      picker->setDate(QDate::currentDate());
    }
  commands_->update();
  // The user types the name first.
  ui->DBEdit1->setFocus(Qt::OtherFocusReason);
}

void RecordEditor::Button6Click() {
  if (!creating_) {
    // A new record has every notice window switched on, does not renew by
    // itself and takes the register's currency as it is set now.
    QList<std::pair<QString, QVariant>> flags;
    for (const NoticeWindow& w : noticeWindows()) flags.append({QString::fromUtf8(w.field), true});
    flags.append({QString::fromUtf8(kAutoRenewField), false});
    flags.append({QString::fromUtf8(kCurrencyField), readRegisterSettings(*connection_).defaultCurrency});
    startNewRow(ui->Button6, flags);
    return;
  }
  EnableControls(ui->Button6, false);
  if (ui->DBEdit6->text().trimmed().isEmpty()) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgNoExpiryDate));
    EnableControls(ui->Button6, true);
    return;
  }
  saveOneRow(ui->Button6);
}

void RecordEditor::Button7Click() {
  if (!cloning_) {
    // The copy: the fields the record marks cloned (the texts, the dates
    // that are set, the responsible person and the category (none stays
    // none), the notice flags (none reads as off), the cost and the
    // quantity); not the department, "Активная", the audit columns or
    // dtdelete.
    if (qLicList_.recNo() < 0) return;
    QList<std::pair<QString, QVariant>> values;
    for (const RecordField& f : recordFields()) {
      if (!f.cloned) continue;
      const QString field = QString::fromUtf8(f.field);
      QVariant v = qLicList_.value(field);
      if (f.kind == FieldKind::Flag && v.isNull()) v = false;
      if (f.kind == FieldKind::Date && v.isNull()) continue;
      values.append({field, v});
    }
    startNewRow(ui->Button7, values);
    return;
  }
  EnableControls(ui->Button7, false);
  saveOneRow(ui->Button7);
}

void RecordEditor::Button4Click() {
  if (!editing_) {
    // The twins show what the rows selected now share, however they were
    // selected and however soon the command follows.
    if (selectionRulesDue_) {
      applySelectionRules();
      if (!commands_->isOn(Command::Edit)) return;
    }
    const QList<int> rows = list_->selectedRows();
    const bool bulk = rows.size() > 1;
    if (!bulk && qLicList_.recNo() < 0) return;
    if (!requireRightsFor(bulk ? rows : QList<int>{qLicList_.recNo()})) return;
    qLicList_.edit();
    EnableControls(ui->Button4, true);
    if (!bulk) setTwinsVisible(false);
    setSaving(ui->Button4, true);
    commands_->update();
    (bulk ? ui->gDBEdit1 : ui->DBEdit1)->setFocus(Qt::OtherFocusReason);
    return;
  }
  EnableControls(ui->Button4, false);
  if (list_->selectedRows().size() > 1)
    saveBulk();
  else
    saveOneRow(ui->Button4);
}

void RecordEditor::returnToMode(QPushButton* button) {
  // Back to the working mode the save started from, with what the user
  // typed still in the editors and the pending row still pending.
  EnableControls(button, true);
}

void RecordEditor::saveFailed(QPushButton* button, const std::exception& error) {
  returnToMode(button);
  if (dynamic_cast<const db::ConflictError*>(&error)) {
    rereadOnCancel_ = true;
    platform::MessageBox::show(
        this, lang::TranslateText(lang::kMsgChangedMeanwhile) + u'\n' + lang::TranslateText(lang::kMsgCancelToReread),
        platform::MessageBox::Icon::Warning);
    return;
  }
  platform::MessageBox::show(this, lang::errorText(error), platform::MessageBox::Icon::Error);
}

void RecordEditor::showConflict() {
  platform::MessageBox::show(this, lang::TranslateText(lang::kMsgChangedMeanwhile),
                             platform::MessageBox::Icon::Warning);
}

bool RecordEditor::postOrCancel() {
  try {
    qLicList_.post();
    return true;
  } catch (const db::ConflictError&) {
    qLicList_.cancel();
    return false;
  } catch (...) {
    // Not left pending: the next move of the cursor would post it again.
    qLicList_.cancel();
    throw;
  }
}

void RecordEditor::rereadAfterConflict() {
  showConflict();
  list_->qLicListRefresh();
}

void RecordEditor::saveOneRow(QPushButton* button) {
  const db::Dataset::State pending = button == ui->Button4 ? db::Dataset::State::Edit : db::Dataset::State::Insert;
  if (qLicList_.state() != pending) {
    // Nothing to save: never reported as saved.
    leaveMode(button);
    throw lang::Refusal(lang::TranslateText(lang::kMsgNothingToSave));
  }
  try {
    // Every editor's text is checked before anything is set, so a bad one
    // leaves the pending row as it was.
    writeEditors();
    // A save of the edit records its author also when nothing else changed:
    // who looked at the record last.
    if (button == ui->Button4) {
      qLicList_.setValue(QStringLiteral("lastChangeUser"), author());
      qLicList_.setValue(QStringLiteral("lastChange"), QDateTime::currentDateTime());
    }
    // A refused post (another user changed the record, a constraint, a
    // locked database) leaves the row pending: save again, or cancel.
    qLicList_.post();
  } catch (const std::exception& e) {
    saveFailed(button, e);
    return;
  }
  setSaving(button, false);
  rereadOnCancel_ = false;
  list_->qLicListRefresh();
}

void RecordEditor::Button5Click() {
  const QList<int> rows = list_->selectedRows();
  // The rights first: no question is asked about rows the user may not
  // change.
  if (!rows.isEmpty() && !requireRightsFor(rows)) return;
  if (!platform::MessageBox::confirm(this, lang::TranslateText(lang::kMsgDeleteLicense),
                                     lang::TranslateText(lang::kMsgDeleteConfirmation)))
    return;
  if (!rows.isEmpty()) {
    // The rows are marked together or not at all.
    const db::Dataset::Snapshot before = qLicList_.snapshot();
    try {
      db::Transaction transaction(*connection_);
      const QDateTime now = QDateTime::currentDateTime();
      for (int row : rows) {
        qLicList_.setRecNo(row);
        qLicList_.edit();
        qLicList_.setValue(QStringLiteral("dtdelete"), now);
        qLicList_.post();
      }
      transaction.commit();
    } catch (const db::ConflictError&) {
      qLicList_.restore(before);
      rereadAfterConflict();
      return;
    } catch (...) {
      qLicList_.restore(before);
      throw;
    }
  }
  list_->qLicListRefresh();
}

void RecordEditor::leaveMode(QPushButton* button) {
  if (qLicList_.isPending()) qLicList_.cancel();
  if (button == ui->Button4) {
    setSaving(ui->Button4, false);
    EnableControls(ui->Button4, false);
    commands_->enable(Command::CancelEdit, false);
    restoreTwins();
  } else {
    setSaving(ui->Button7, false);
    setSaving(ui->Button6, false);
    EnableControls(ui->Button6, false);
    commands_->enable(Command::CancelCreation, false);
  }
  commands_->update();
  if (rereadOnCancel_) {
    // A save was refused because the record changed meanwhile: the list
    // is read again, so the next edit starts from what is stored.
    rereadOnCancel_ = false;
    list_->qLicListRefresh();
  }
  loadEditors();
}

bool RecordEditor::hasTypedChanges() const {
  // In bulk editing the input is in the twins, against what they were filled
  // with.
  if (editing_ && !ui->gDBEdit1->isHidden()) {
    for (auto it = twinShown_.begin(); it != twinShown_.end(); ++it) {
      QString now;
      if (auto* e = qobject_cast<QLineEdit*>(it.key()))
        now = e->text();
      else if (auto* b = qobject_cast<QComboBox*>(it.key()))
        now = listValue(b, b->currentText());
      else if (auto* c = qobject_cast<QCheckBox*>(it.key()))
        now = QString::number(int(c->checkState()));
      if (now != it.value()) return true;
    }
    return false;
  }
  if (!qLicList_.isPending()) return false;
  for (const EditorField& f : editorFields()) {
    auto* w = findChild<QWidget*>(f.editor);
    const QVariant stored = qLicList_.value(qLicList_.field(f.field));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (e->text() != ListModel::displayText(stored)) return true;
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
      if (c->isChecked() != stored.toBool()) return true;
    } else if (auto* b = qobject_cast<QComboBox*>(w); b && choiceChanged(b)) {
      return true;
    }
  }
  return false;
}

bool RecordEditor::mayDropTypedChanges() {
  return !hasTypedChanges() || platform::MessageBox::ask(this, lang::TranslateText(lang::kMsgDropChanges));
}

void RecordEditor::Button10Click() {
  if (mayDropTypedChanges()) leaveMode(ui->Button6);
}

// With several rows the pending edit holds no change (the input went to the
// twins); cancelling it is the same as letting it lapse.
void RecordEditor::Button11Click() {
  if (mayDropTypedChanges()) leaveMode(ui->Button4);
}

void RecordEditor::toggleNoticeFlag(const QString& field) {
  // A flag is a field of the record: it changes where the record may.
  if (qLicList_.recNo() < 0 || !requireRightsFor({qLicList_.recNo()})) return;
  qLicList_.edit();
  const QVariant v = qLicList_.value(field);
  qLicList_.setValue(field, v.isNull() ? true : !v.toBool());
  if (!postOrCancel()) {
    rereadAfterConflict();
    return;
  }
  list_->qLicListRefresh();
}

}  // namespace registry
