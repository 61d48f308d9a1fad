// The main window's record editor: the editors bound to the current row of
// the list, the modes of the three command buttons, the grid's click rules,
// create, clone, edit, delete and the cancels, bulk edit through the twins,
// and the date and link handlers.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QCalendarWidget>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>

#include "db/error.h"
#include "lang/formtranslation.h"
#include "lang/language.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "registry/editing.h"
#include "registry/listmodel.h"
#include "registry/mainwindow.h"
#include "ui_mainwindow.h"

namespace registry {
namespace {

int indexOfKey(const QComboBox* box, const QVariant& key) {
  if (key.isNull()) return -1;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemData(i).toLongLong() == key.toLongLong()) return i;
  return -1;
}

// A list editor remembers what it was given to show: only a choice of the
// user's own is written back. A value its list lacks (another user's
// department, a person the user does not see) shows as nothing and is kept.
const char* const kShownIndex = "shownIndex";

void showIndex(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  box->setProperty(kShownIndex, index);
}

bool choiceChanged(const QComboBox* box) { return box->currentIndex() != box->property(kShownIndex).toInt(); }

bool isKeyField(const EditorField& f) { return f.shown != f.field; }

// A button's own enabled state, whatever its group box says.
bool ownEnabled(const QPushButton* b) { return !b->testAttribute(Qt::WA_ForceDisabled); }

}  // namespace

// --- binding -----------------------------------------------------------------

void MainWindow::connectEditor() {
  auto handle = [this](auto* sender, auto signal, void (MainWindow::*handler)()) {
    connect(sender, signal, this, [this, handler] { platform::guarded(this, [&] { (this->*handler)(); }); });
  };
  handle(ui->Button6, &QPushButton::clicked, &MainWindow::Button6Click);
  handle(ui->Button7, &QPushButton::clicked, &MainWindow::Button7Click);
  handle(ui->Button4, &QPushButton::clicked, &MainWindow::Button4Click);
  handle(ui->Button5, &QPushButton::clicked, &MainWindow::Button5Click);
  handle(ui->Button10, &QPushButton::clicked, &MainWindow::Button10Click);
  handle(ui->Button11, &QPushButton::clicked, &MainWindow::Button11Click);
  handle(ui->Button8, &QPushButton::clicked, &MainWindow::Button8Click);
  handle(ui->DBEdit5, &QLineEdit::textChanged, &MainWindow::DBEdit5Change);
  handle(ui->DBEdit6, &QLineEdit::textChanged, &MainWindow::DBEdit6Change);
  for (QLineEdit* e : {ui->DBEdit3, ui->DBEdit7, ui->DBEdit8})
    handle(e, &QLineEdit::textChanged, &MainWindow::DBEdit3Change);
  // A picked date arrives from the calendar even when it is the date the
  // picker showed already; a date typed into the picker by its own signal.
  handle(ui->DateTimePicker1, &QDateEdit::dateChanged, &MainWindow::DateTimePicker1Change);
  handle(ui->DateTimePicker2, &QDateEdit::dateChanged, &MainWindow::DateTimePicker2Change);
  handle(ui->DateTimePicker1->calendarWidget(), &QCalendarWidget::clicked, &MainWindow::DateTimePicker1Change);
  handle(ui->DateTimePicker2->calendarWidget(), &QCalendarWidget::clicked, &MainWindow::DateTimePicker2Change);

  connect(ui->DBGrid1, &QTableView::clicked, this,
          [this](const QModelIndex& index) { platform::guarded(this, [&] { DBGrid1CellClick(index); }); });
  handle(ui->DBGrid1, &QTableView::doubleClicked, &MainWindow::DBGrid1DblClick);

  // The twins cover their editors whole, captions included.
  for (QWidget* twin : twins()) twin->setAutoFillBackground(true);

  // A grayed flag twin becomes checked by a click and cannot be grayed again.
  for (QCheckBox* c : {ui->gDBCheckBox1, ui->gDBCheckbox2, ui->gDBCheckBox3})
    connect(c, &QCheckBox::clicked, c, [c] {
      if (c->checkState() != Qt::PartiallyChecked) c->setTristate(false);
    });

  // The editors show the current row.
  connect(&qLicList_, &db::Dataset::currentChanged, this, [this] { platform::guarded(this, [&] { loadEditors(); }); });
  connect(&qLicList_, &db::Dataset::opened, this, [this] { platform::guarded(this, [&] { loadEditors(); }); });
}

void MainWindow::loadEditors() {
  const bool hasRow = qLicList_.isOpen() && qLicList_.recNo() >= 0;
  for (const EditorField& f : editorFields()) {
    auto* w = findChild<QWidget*>(f.editor);
    const int field = hasRow ? qLicList_.fieldIndex(f.field) : -1;
    const QVariant v = field >= 0 ? qLicList_.value(field) : QVariant();
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setText(ListModel::displayText(v));
      e->setCursorPosition(0);  // a long text shows from its start
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
      c->setChecked(v.toBool());
    } else if (auto* b = qobject_cast<QComboBox*>(w)) {
      showIndex(b, isKeyField(f) ? indexOfKey(b, v) : b->findText(ListModel::displayText(v)));
    }
  }
  DBEdit3Change();
}

void MainWindow::writeEditors() {
  // Every editor's text is checked first, so a bad one leaves the pending
  // row as it was.
  QList<std::pair<int, QVariant>> changes;
  for (const EditorField& f : editorFields()) {
    auto* w = findChild<QWidget*>(f.editor);
    const int field = qLicList_.field(f.field);
    const QVariant now = qLicList_.value(field);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (e->text() != ListModel::displayText(now))
        changes.append({field, valueFromText(e->text(), qLicList_.fieldType(field), fieldTitle(f.field))});
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
      if (c->isChecked() != now.toBool()) changes.append({field, c->isChecked()});
    } else if (auto* b = qobject_cast<QComboBox*>(w); b && choiceChanged(b)) {
      if (b->currentIndex() < 0)
        changes.append({field, QVariant(qLicList_.fieldType(field))});
      else if (isKeyField(f))
        changes.append({field, b->itemData(b->currentIndex())});
      else
        changes.append({field, valueFromText(b->currentText(), qLicList_.fieldType(field), fieldTitle(f.field))});
    }
  }
  for (const auto& [field, value] : changes) qLicList_.setValue(field, value);
}

void MainWindow::fillDepartmentLookup(bool allowedOnly) {
  // The departments the user may assign, or all of them (names for
  // display); the current row's department when the list has it.
  const db::Dataset& ds = allowedOnly ? qAlowedDepts_ : qDepts_;
  QComboBox* box = ui->DBLookupComboBox3;
  box->clear();
  for (int r = 0; r < ds.recordCount(); ++r)
    box->addItem(ds.value(r, ds.field(QStringLiteral("DeptName"))).toString(), ds.value(r, ds.field(QStringLiteral("ID"))));
  const bool hasRow = qLicList_.isOpen() && qLicList_.recNo() >= 0;
  showIndex(box, indexOfKey(box, hasRow ? qLicList_.value(QStringLiteral("DeptID")) : QVariant()));
}

QString MainWindow::fieldTitle(const QString& field) const {
  QString shown = field;
  for (const EditorField& f : editorFields())
    if (f.field == field) shown = f.shown;
  for (int c = 0; c < model_->columnCount(); ++c)
    if (model_->headerData(c, Qt::Horizontal, lang::kFieldNameRole).toString() == shown)
      return model_->headerData(c, Qt::Horizontal).toString();
  return shown;
}

QList<int> MainWindow::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& i : ui->DBGrid1->selectionModel()->selectedIndexes())
    if (!rows.contains(i.row())) rows.append(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool MainWindow::mayChangeRow(int row) const {
  const UserRights user{role_.roleId, role_.deptId, connection_.isOpen() ? connection_.login() : QString()};
  return rowAllowed(user, qLicList_.value(row, qLicList_.field(QStringLiteral("DeptID"))),
                    qLicList_.value(row, qLicList_.field(QStringLiteral("login"))));
}

bool MainWindow::requireRightsFor(const QList<int>& rows) {
  // The buttons follow the rule of the last click; the command checks the
  // rows it is about to change, wherever the cursor went since.
  for (int row : rows) {
    if (mayChangeRow(row)) continue;
    const QString name = qLicList_.value(row, qLicList_.field(QStringLiteral("Наименование"))).toString();
    platform::MessageBox::show(
        this,
        lang::TranslateText(QStringLiteral("Msg.NoRightToChange"),
                            QStringLiteral("У вас нет прав на изменение записи «%1»."))
            .arg(name),
        platform::MessageBox::Icon::Warning);
    return false;
  }
  return true;
}

QList<QWidget*> MainWindow::twins() const {
  QList<QWidget*> list;
  for (QWidget* w : findChildren<QWidget*>())
    if (w->objectName().startsWith(u'g')) list.append(w);
  return list;
}

void MainWindow::setTwinsVisible(bool visible) {
  for (QWidget* w : twins()) w->setVisible(visible);
}

void MainWindow::setCaption(QPushButton* button, bool saving) {
  if (saving) {
    button->setText(lang::TranslateText(QStringLiteral("Button.Save"), QStringLiteral("Сохранить")));
  } else if (button == ui->Button6) {
    button->setText(lang::TranslateText(QStringLiteral("Button.CreateNew"), QStringLiteral("Создать новый")));
  } else if (button == ui->Button7) {
    button->setText(lang::TranslateText(QStringLiteral("Button.Clone"), QStringLiteral("Клонировать")));
  } else {
    button->setText(lang::TranslateText(QStringLiteral("Button.Edit"), QStringLiteral("Редактировать")));
  }
}

// --- modes --------------------------------------------------------------------

void MainWindow::EnableControls(QPushButton* Sender, bool DoIt) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui->DateTimePicker1, ui->DateTimePicker2, ui->DBEdit1, ui->DBEdit2, ui->DBEdit3, ui->DBEdit4, ui->DBEdit9,
           ui->DBEdit7, ui->DBEdit8, ui->DBCheckBox1, ui->DBCheckBox2, ui->DBCheckBox3, ui->DBLookupComboBox1,
           ui->DBLookupComboBox2, ui->DBLookupComboBox3, ui->DBCombobox1})
    w->setEnabled(DoIt);
  for (QWidget* w : std::initializer_list<QWidget*>{ui->Button6, ui->Button7, ui->Button4, ui->Button5, ui->DBGrid1})
    w->setEnabled(!DoIt);
  const QString sender = Sender ? Sender->objectName() : QString();
  ui->Button10->setEnabled(sender == u"Button6" || sender == u"Button7");
  ui->Button11->setEnabled(sender == u"Button4");
  for (QWidget* w : twins()) w->setEnabled(DoIt);
  if (Sender) Sender->setEnabled(true);
  lockListCommands();
  syncPopupMenu();
  SyncMainMenu();
}

void MainWindow::lockListCommands() {
  // While a record is being created or edited, nothing re-reads or moves
  // the list: the filters, the search and the grid (its titles sort) wait
  // for the save or the cancel, as the other commands of the mode do.
  const bool free = !inWorkingMode();
  ui->GroupBox1->setEnabled(free);
  ui->GroupBox3->setEnabled(free);
  ui->DBGrid1->setEnabled(free);
}

void MainWindow::setSaving(QPushButton* button, bool saving) {
  (button == ui->Button6 ? creating_ : button == ui->Button7 ? cloning_ : editing_) = saving;
  setCaption(button, saving);
  lockListCommands();
}

void MainWindow::DBGrid1CellClick(const QModelIndex& column) {
  const QList<int> rows = selectedRows();
  const int n = int(rows.size());
  // 1-3: clone with one row; edit and delete by the row rule.
  ui->Button7->setEnabled(n == 1);
  ui->Button4->setEnabled(n == 1 && qLicList_.recNo() >= 0 && mayChangeRow(qLicList_.recNo()));
  ui->Button5->setEnabled(ownEnabled(ui->Button4));
  // 4: an observer changes nothing.
  if (role_.roleId == 4) {
    ui->GroupBox5->setEnabled(false);
    ui->GroupBox4->setEnabled(false);
    for (QPushButton* b : {ui->Button4, ui->Button5, ui->Button6, ui->Button7, ui->Button10, ui->Button11})
      b->setEnabled(false);
  }
  // 5: the departments the user may assign while editing is allowed.
  fillDepartmentLookup(IsButtonActive(ui->Button4));
  // 6, 7: the twins over their editors, showing what the rows share.
  setTwinsVisible(n > 1);
  for (const EditorField& f : editorFields()) {
    auto* twin = findChild<QWidget*>(f.twin);
    if (auto* c = qobject_cast<QCheckBox*>(twin))
      ShowCommonCheck(f.shown, c);
    else
      ShowCommonValue(f.shown, twin);
  }
  // 8: a click on a notice flag toggles it.
  const QString field =
      column.isValid() ? model_->headerData(column.column(), Qt::Horizontal, lang::kFieldNameRole).toString() : QString();
  if (ui->Button7->isEnabled() && field.contains(QStringLiteral("За"))) toggleNoticeFlag(field);
  // 9.
  syncPopupMenu();
}

void MainWindow::DBGrid1DblClick() {
  if (ui->Button4->isEnabled()) Button4Click();
}

// --- bulk edit: filling the twins ---------------------------------------------

void MainWindow::ShowCommonValue(const QString& fieldName, QWidget* twin) {
  const QList<int> rows = selectedRows();
  if (rows.size() <= 1) return;
  const int field = qLicList_.field(fieldName);
  auto text = [&] { return ListModel::displayText(qLicList_.value(field)); };
  QString shown = text();
  for (int row : rows) {
    qLicList_.setRecNo(row);
    if (text() != shown) {
      shown.clear();
      break;
    }
  }
  if (auto* e = qobject_cast<QLineEdit*>(twin)) {
    e->setText(shown);
    e->setCursorPosition(0);
  } else if (auto* b = qobject_cast<QComboBox*>(twin)) {
    b->setEditText(shown);
    b->lineEdit()->setCursorPosition(0);
  }
  twinShown_[twin] = shown;
  if (role_.roleId != 4) ui->Button4->setEnabled(ownEnabled(ui->Button4) || !shown.isEmpty());
}

void MainWindow::ShowCommonCheck(const QString& fieldName, QCheckBox* twin) {
  const QList<int> rows = selectedRows();
  if (rows.size() <= 1) return;
  const int field = qLicList_.field(fieldName);
  twin->setTristate(false);
  twin->setChecked(qLicList_.value(field).toBool());
  for (int row : rows) {
    qLicList_.setRecNo(row);
    if (qLicList_.value(field).toBool() != twin->isChecked()) {
      twin->setTristate(true);
      twin->setCheckState(Qt::PartiallyChecked);
      break;
    }
  }
  twinShown_[twin] = QString::number(int(twin->checkState()));
  if (role_.roleId != 4)
    ui->Button4->setEnabled(ownEnabled(ui->Button4) || twin->checkState() != Qt::PartiallyChecked);
}

// --- commands -------------------------------------------------------------------

int MainWindow::ownWorkerId() const {
  // A responsible person's contact list holds their own entry only.
  if (role_.roleId != 3 || qContacts_.recordCount() != 1) return 0;
  return qContacts_.value(0, qContacts_.field(QStringLiteral("WorkerID"))).toInt();
}

void MainWindow::startNewRow(QPushButton* button, QList<std::pair<QString, QVariant>> values) {
  // A new record starts inside the user's rights, so that they can edit it
  // later: a head of department's in their department, a responsible
  // person's with themselves responsible.
  if (role_.roleId == 2 && role_.deptId > 0) values.append({QStringLiteral("DeptID"), role_.deptId});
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
  SyncMainMenu();
}

void MainWindow::Button6Click() {
  if (!creating_) {
    startNewRow(ui->Button6,
                {{QStringLiteral("За 15 дней"), true}, {QStringLiteral("За 30 дней"), true}, {QStringLiteral("За 90 дней"), true}});
    return;
  }
  EnableControls(ui->Button6, false);
  if (ui->DBEdit6->text().isEmpty()) {
    platform::MessageBox::show(this, QStringLiteral("Не указана дата окончания лицензии!"));
    EnableControls(ui->Button6, true);
    return;
  }
  saveOneRow(ui->Button6);
}

void MainWindow::Button7Click() {
  if (!cloning_) {
    // The copy: the texts, the dates that are set, the responsible person
    // and the category (none stays none), the flags (none reads as off),
    // the cost and the quantity. Not the department, "Активная", the audit
    // columns or dtdelete.
    static const char* const copied[] = {"Наименование", "Номер договора", "Наименование контрагента", "Тип",
                                         "Описание", "url", "Дата начала", "Дата окончания", "responsible",
                                         "category", "За 15 дней", "За 30 дней", "За 90 дней", "Стоимость",
                                         "Количество"};
    if (qLicList_.recNo() < 0) return;
    QList<std::pair<QString, QVariant>> values;
    for (const char* name : copied) {
      const QString field = QString::fromUtf8(name);
      QVariant v = qLicList_.value(field);
      if (field.startsWith(QStringLiteral("За ")) && v.isNull()) v = false;
      if (field.startsWith(QStringLiteral("Дата")) && v.isNull()) continue;
      values.append({field, v});
    }
    startNewRow(ui->Button7, values);
    return;
  }
  EnableControls(ui->Button7, false);
  saveOneRow(ui->Button7);
}

void MainWindow::Button4Click() {
  if (!editing_) {
    const QList<int> rows = selectedRows();
    const bool bulk = rows.size() > 1;
    if (!bulk && qLicList_.recNo() < 0) return;
    if (!requireRightsFor(bulk ? rows : QList<int>{qLicList_.recNo()})) return;
    qLicList_.edit();
    EnableControls(ui->Button4, true);
    if (!bulk) setTwinsVisible(false);
    ui->gDBLookupCombobox1->setEnabled(false);
    setSaving(ui->Button4, true);
    SyncMainMenu();
    return;
  }
  EnableControls(ui->Button4, false);
  if (selectedRows().size() > 1)
    saveBulk();
  else
    saveOneRow(ui->Button4);
}

void MainWindow::returnToMode(QPushButton* button) {
  // Back to the working mode the save started from, with what the user
  // typed still in the editors and the pending row still pending.
  EnableControls(button, true);
  if (button == ui->Button4) ui->gDBLookupCombobox1->setEnabled(false);
}

void MainWindow::saveFailed(QPushButton* button, const db::Error& error) {
  returnToMode(button);
  if (dynamic_cast<const db::ConflictError*>(&error)) {
    rereadOnCancel_ = true;
    platform::MessageBox::show(
        this,
        conflictText() + u'\n' +
            lang::TranslateText(QStringLiteral("Msg.CancelToReread"),
                                QStringLiteral("Нажмите «Отменить»: список будет перечитан, и правку можно будет "
                                               "начать заново с сохранённой записи.")),
        platform::MessageBox::Icon::Warning);
    return;
  }
  platform::MessageBox::show(this, error.message(), platform::MessageBox::Icon::Error);
}

QString MainWindow::conflictText() const {
  return lang::TranslateText(QStringLiteral("Msg.ChangedMeanwhile"),
                             QStringLiteral("Запись изменена или удалена другим пользователем, ваши изменения не "
                                            "сохранены."));
}

void MainWindow::showConflict() {
  platform::MessageBox::show(this, conflictText(), platform::MessageBox::Icon::Warning);
}

void MainWindow::rereadAfterConflict() {
  showConflict();
  qLicListRefresh();
}

void MainWindow::saveOneRow(QPushButton* button) {
  const db::Dataset::State pending = button == ui->Button4 ? db::Dataset::State::Edit : db::Dataset::State::Insert;
  if (qLicList_.state() != pending) {
    // Nothing to save: never reported as saved.
    leaveMode(button);
    throw db::Error(lang::TranslateText(QStringLiteral("Msg.NothingToSave"),
                                        QStringLiteral("Запись не сохранена: правка была прервана. Начните её заново.")));
  }
  try {
    // Every editor's text is checked before anything is set, so a bad one
    // leaves the pending row as it was.
    writeEditors();
    if (button == ui->Button4) {
      // The author of the change: the sign-in name, or under Windows
      // authentication the login the connection is signed in as.
      const QString user = signInUser_.isEmpty() ? connection_.login() : signInUser_;
      qLicList_.setValue(QStringLiteral("lastChangeUser"), user);
      qLicList_.setValue(QStringLiteral("lastChange"), QDateTime::currentDateTime());
    }
    // A refused post (another user changed the record, a constraint, a
    // locked database) leaves the row pending: save again, or cancel.
    qLicList_.post();
  } catch (const db::Error& e) {
    saveFailed(button, e);
    return;
  }
  setSaving(button, false);
  rereadOnCancel_ = false;
  qLicListRefresh();
}

void MainWindow::saveBulk() {
  const QList<int> rows = selectedRows();
  // What the twins say, checked before anything is written: the same
  // values go to every selected row. Only a twin the user changed is
  // written; one still showing what the rows share leaves them as they are.
  QList<std::pair<int, QVariant>> values;
  try {
    static const char* const textOrder[] = {"gDBEdit1", "gDBEdit2", "gDBEdit5", "gDBEdit6", "gDBEdit3",
                                            "gDBEdit7", "gDBEdit8", "gDBEdit4", "gDBEdit9", "gDBCombobox1"};
    auto fieldOfTwin = [](const QString& twin) -> const EditorField& {
      for (const EditorField& f : editorFields())
        if (f.twin == twin) return f;
      throw db::Error(QStringLiteral("No field for the twin '%1'.").arg(twin));
    };
    for (const char* name : textOrder) {
      const EditorField& f = fieldOfTwin(QString::fromUtf8(name));
      auto* twin = findChild<QWidget*>(f.twin);
      const QString text = qobject_cast<QLineEdit*>(twin) ? qobject_cast<QLineEdit*>(twin)->text()
                                                          : qobject_cast<QComboBox*>(twin)->currentText();
      if (text.isEmpty() || text == twinShown_.value(twin)) continue;
      const int field = qLicList_.field(f.field);
      values.append({field, valueFromText(text, qLicList_.fieldType(field), fieldTitle(f.field))});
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
        throw db::Error(lang::TranslateText(QStringLiteral("Msg.NameNotInList"),
                                            QStringLiteral("Поле «%1»: «%2» нет в списке. Выберите значение из списка."))
                            .arg(fieldTitle(f.field), text));
      values.append({qLicList_.field(f.field), twin->itemData(item)});
    }
    for (QCheckBox* twin : {ui->gDBCheckBox1, ui->gDBCheckbox2, ui->gDBCheckBox3})
      if (twin->checkState() != Qt::PartiallyChecked &&
          QString::number(int(twin->checkState())) != twinShown_.value(twin))
        values.append({qLicList_.field(fieldOfTwin(twin->objectName()).field), twin->isChecked()});
  } catch (const db::Error& e) {
    platform::MessageBox::show(this, e.message(), platform::MessageBox::Icon::Warning);
    returnToMode(ui->Button4);
    return;
  }

  // Every selected row is written, or none: on an error the rows keep what
  // they held and the button stays saving, so a second press retries.
  if (qLicList_.state() == db::Dataset::State::Edit) qLicList_.cancel();
  if (!values.isEmpty()) {
    const db::Dataset::Snapshot before = qLicList_.snapshot();
    try {
      db::Transaction transaction(connection_);
      for (int row : rows) {
        qLicList_.setRecNo(row);
        qLicList_.edit();
        for (const auto& [field, value] : values) qLicList_.setValue(field, value);
        qLicList_.post();
      }
      transaction.commit();
    } catch (const db::Error& e) {
      qLicList_.restore(before);
      saveFailed(ui->Button4, e);
      return;
    }
  }
  setSaving(ui->Button4, false);
  rereadOnCancel_ = false;
  qLicListRefresh();
}

void MainWindow::Button5Click() {
  const QList<int> rows = selectedRows();
  // The rights first: no question is asked about rows the user may not
  // change.
  if (!rows.isEmpty() && !requireRightsFor(rows)) return;
  if (!platform::MessageBox::confirm(this, QStringLiteral("Удалить выбранную лицензию?"),
                                     QStringLiteral("Подтверждение удаления:")))
    return;
  if (!rows.isEmpty()) {
    // The rows are marked together or not at all.
    const db::Dataset::Snapshot before = qLicList_.snapshot();
    try {
      db::Transaction transaction(connection_);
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
  qLicListRefresh();
}

void MainWindow::leaveMode(QPushButton* button) {
  if (qLicList_.isPending())
    qLicList_.cancel();
  if (button == ui->Button4) {
    setSaving(ui->Button4, false);
    EnableControls(ui->Button4, false);
    ui->Button11->setEnabled(false);
    restoreTwins();
  } else {
    setSaving(ui->Button7, false);
    setSaving(ui->Button6, false);
    EnableControls(ui->Button6, false);
    ui->Button10->setEnabled(false);
  }
  SyncMainMenu();
  if (rereadOnCancel_) {
    // A save was refused because the record changed meanwhile: the list
    // is read again, so the next edit starts from what is stored.
    rereadOnCancel_ = false;
    qLicListRefresh();
  }
  loadEditors();
}

void MainWindow::restoreTwins() {
  // A cancelled bulk edit leaves nothing behind: the twins show again what
  // the rows share, so that a new edit does not pick up the dropped input.
  for (auto it = twinShown_.begin(); it != twinShown_.end(); ++it) {
    if (auto* e = qobject_cast<QLineEdit*>(it.key())) {
      e->setText(it.value());
      e->setCursorPosition(0);
    } else if (auto* b = qobject_cast<QComboBox*>(it.key())) {
      b->setEditText(it.value());
    } else if (auto* c = qobject_cast<QCheckBox*>(it.key())) {
      const auto state = Qt::CheckState(it.value().toInt());
      c->setTristate(state == Qt::PartiallyChecked);
      c->setCheckState(state);
    }
  }
}

void MainWindow::Button10Click() { leaveMode(ui->Button6); }

// With several rows the pending edit holds no change (the input went to the
// twins); cancelling it is the same as letting it lapse.
void MainWindow::Button11Click() { leaveMode(ui->Button4); }

void MainWindow::toggleNoticeFlag(const QString& field) {
  qLicList_.edit();
  const QVariant v = qLicList_.value(field);
  qLicList_.setValue(field, v.isNull() ? true : !v.toBool());
  try {
    qLicList_.post();
  } catch (const db::ConflictError&) {
    qLicList_.cancel();
    rereadAfterConflict();
    return;
  } catch (...) {
    // Not left pending: the next move of the cursor would post it again.
    qLicList_.cancel();
    throw;
  }
  qLicListRefresh();
}

// --- dates and the link ------------------------------------------------------------

void MainWindow::pickDate(const QDate& date, const char* twin, const char* edit) {
  const QString text = dateText(date);
  auto* t = findChild<QLineEdit*>(QString::fromUtf8(twin));
  if (t && !t->isHidden())
    t->setText(text);
  else
    findChild<QLineEdit*>(QString::fromUtf8(edit))->setText(text);
}

void MainWindow::DateTimePicker1Change() { pickDate(ui->DateTimePicker1->date(), "gDBEdit5", "DBEdit5"); }
void MainWindow::DateTimePicker2Change() { pickDate(ui->DateTimePicker2->date(), "gDBEdit6", "DBEdit6"); }

void MainWindow::showDateIn(const QString& editText, QDateEdit* picker) {
  if (editText.isEmpty()) return;
  const QDate date = dateFromText(editText);
  const QSignalBlocker quiet(picker);
  picker->setDate(date);
}

void MainWindow::DBEdit5Change() { showDateIn(ui->DBEdit5->text(), ui->DateTimePicker1); }
void MainWindow::DBEdit6Change() { showDateIn(ui->DBEdit6->text(), ui->DateTimePicker2); }

void MainWindow::DBEdit3Change() { ui->Button8->setEnabled(looksLikeLink(ui->DBEdit3->text())); }

void MainWindow::Button8Click() {
  const QString text = ui->DBEdit3->text();
  // The text is someone's entry in the register: it is opened as a web
  // address or not at all, never as a program or a local file.
  if (!isWebAddress(text)) {
    platform::MessageBox::show(this,
                               lang::TranslateText(QStringLiteral("Msg.NotAWebAddress"),
                                                   QStringLiteral("«%1» не является веб-адресом (http:// или https://)."))
                                   .arg(text),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  platform::shellOpen(text.trimmed());
}

}  // namespace registry
