// The main window's record editor: the editors bound to the current row of
// the list, the captions and modes of the command buttons, the grid's click
// rules, typing values into grid cells, and the date and link handlers.

#include <QAbstractButton>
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

#include "db/error.h"
#include "lang/formtranslation.h"
#include "lang/language.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "register/editorfields.h"
#include "register/fieldtext.h"
#include "register/gridrules.h"
#include "register/weblink.h"
#include "registry/editorwidgets.h"
#include "registry/listmodel.h"
#include "registry/mainwindow.h"
#include "ui_mainwindow.h"

namespace registry {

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
  connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainWindow::selectionChanged);
  // Select-all by key or by the grid's corner button, and a jump to the
  // last row, mean every record of the list, also those still being read.
  ui->DBGrid1->installEventFilter(this);
  if (auto* corner = ui->DBGrid1->findChild<QAbstractButton*>())
    connect(corner, &QAbstractButton::pressed, this, &MainWindow::readWholeList);

  // The editors and their twins take no more than the columns behind them
  // (showText keeps a text stored longer whole).
  for (const EditorField& f : editorFields())
    if (const int length = textLength(f.field); length > 0)
      for (const QString& name : {f.editor, f.twin}) {
        auto* w = findChild<QWidget*>(name);
        if (auto* e = qobject_cast<QLineEdit*>(w))
          e->setMaxLength(length);
        else if (auto* b = qobject_cast<QComboBox*>(w); b && b->lineEdit())
          b->lineEdit()->setMaxLength(length);
      }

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
      showText(e, ListModel::displayText(v), textLength(f.field));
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
      if (e->text() != ListModel::displayText(now)) {
        requireTextFits(f.field, e->text(), fieldTitle(f.field));
        changes.append({field, valueFromText(e->text(), qLicList_.fieldType(field), fieldTitle(f.field))});
      }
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
    box->addItem(ds.value(r, ds.field(QStringLiteral("DeptName"))).toString(),
                 ds.value(r, ds.field(QStringLiteral("ID"))));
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
  // From the selection's ranges, not its cells: all rows of a long list
  // selected hold a score of cells each.
  QList<int> rows;
  for (const QItemSelectionRange& range : ui->DBGrid1->selectionModel()->selection())
    if (range.isValid())
      for (int r = range.top(); r <= range.bottom(); ++r) rows.append(r);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

QList<qlonglong> MainWindow::idsOf(const QList<int>& rows) const {
  QList<qlonglong> ids;
  ids.reserve(rows.size());
  const int id = qLicList_.field(QStringLiteral("id"));
  for (int row : rows) ids.append(qLicList_.value(row, id).toLongLong());
  return ids;
}

bool MainWindow::mayChangeRow(int row) const {
  return rights::mayChangeRow(role_, qLicList_.value(row, qLicList_.field(QStringLiteral("DeptID"))),
                              qLicList_.value(row, qLicList_.field(QStringLiteral("login"))));
}

bool MainWindow::requireRightsFor(const QList<int>& rows) {
  // The buttons follow the rule of the last click; the command checks the
  // rows it is about to change, wherever the cursor went since.
  for (int row : rows) {
    if (mayChangeRow(row)) continue;
    const QString name = qLicList_.value(row, qLicList_.field(QStringLiteral("Наименование"))).toString();
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgNoRightToChange).arg(name),
                               platform::MessageBox::Icon::Warning);
    return false;
  }
  return true;
}

void MainWindow::setCaptions() {
  // A command button in its working mode offers the save.
  const QString save = lang::TranslateText(lang::kButtonSave);
  ui->Button6->setText(creating_ ? save : lang::TranslateText(lang::kButtonCreateNew));
  ui->Button7->setText(cloning_ ? save : lang::TranslateText(lang::kButtonClone));
  ui->Button4->setText(editing_ ? save : lang::TranslateText(lang::kButtonEdit));
  ui->Button3->setText(lang::TranslateText(lang::kButtonFind));
  ui->Button5->setText(lang::TranslateText(lang::kButtonDelete));
  ui->Button9->setText(lang::TranslateText(lang::kButtonReturnAll));
  const QString cancel = lang::TranslateText(lang::kButtonCancel);
  ui->Button10->setText(cancel);
  ui->Button11->setText(cancel);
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
  setCaptions();
  lockListCommands();
}

void MainWindow::selectionChanged() {
  // A selection changes inside a working mode only by the list being read
  // again, which the mode's own end deals with.
  if (inWorkingMode()) return;
  selectionRulesDue_ = true;
  if (selectionRulesQueued_) return;
  selectionRulesQueued_ = true;
  // Once the key press or the click is done, when the list's cursor stands
  // where the grid's current row went.
  QTimer::singleShot(0, this, [this] {
    selectionRulesQueued_ = false;
    if (selectionRulesDue_ && !inWorkingMode()) platform::guarded(this, [&] { applySelectionRules(); });
  });
}

void MainWindow::DBGrid1CellClick(const QModelIndex& column) {
  applySelectionRules();
  // A click on a notice flag toggles it.
  const QString field = column.isValid()
                            ? model_->headerData(column.column(), Qt::Horizontal, lang::kFieldNameRole).toString()
                            : QString();
  if (ui->Button7->isEnabled() && field.contains(QStringLiteral("За"))) toggleNoticeFlag(field);
  // The grid's popup menu follows the buttons.
  syncPopupMenu();
}

void MainWindow::applySelectionRules() {
  selectionRulesDue_ = false;
  const QList<int> rows = selectedRows();
  const int n = int(rows.size());
  // Clone with one row; edit and delete by the row rule. Several rows are
  // edited together whatever they share (giving them a value they do not
  // share yet is what a bulk edit is for); their rights are checked when
  // the edit begins and again when it is saved.
  ui->Button7->setEnabled(n == 1);
  ui->Button4->setEnabled(n == 1 && qLicList_.recNo() >= 0 && mayChangeRow(qLicList_.recNo()));
  ui->Button5->setEnabled(ownEnabled(ui->Button4));
  if (n > 1 && rights::mayChangeRecords(role_.role)) ui->Button4->setEnabled(true);
  // An observer changes nothing.
  lockForObserver();
  // The departments the user may assign while editing is allowed.
  fillDepartmentLookup(IsButtonActive(ui->Button4));
  // The twins over their editors, showing what the rows share.
  setTwinsVisible(n > 1);
  // One reading of the selection for all twins; the list moves once, to
  // the row the last fill compared.
  int cursor = qLicList_.recNo();
  for (const EditorField& f : editorFields()) {
    auto* twin = findChild<QWidget*>(f.twin);
    if (auto* c = qobject_cast<QCheckBox*>(twin))
      showCommonCheck(f.shown, c, rows, cursor);
    else
      showCommonValue(f.shown, twin, rows, cursor);
  }
  if (n > 1) qLicList_.setRecNo(cursor);
  twinIds_ = n > 1 ? idsOf(rows) : QList<qlonglong>{};
  syncPopupMenu();
}

void MainWindow::DBGrid1DblClick() {
  if (ui->Button4->isEnabled()) Button4Click();
}

// --- in-cell editing --------------------------------------------------------------

void MainWindow::DBGrid1ColEnter(int column) {
  // Flags are never typed over; the other cells open an editor on typing,
  // for the administrator only (whole-row selection offers none).
  const QString field = model_->headerData(column, Qt::Horizontal, lang::kFieldNameRole).toString();
  const bool editing = rights::mayEditCells(role_.role) && !isFlagField(field);
  ui->DBGrid1->setEditTriggers(editing ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
}

void MainWindow::rereadAfterCellEdit() {
  // Once the cell editor has closed. A record the user has begun to create
  // or edit meanwhile (the click that took the focus from the cell) is not
  // dropped for it: its save or cancel reads the list again.
  QTimer::singleShot(0, this, [this] {
    if (!inWorkingMode()) platform::guarded(this, [&] { qLicListRefresh(); });
  });
}

bool MainWindow::writeCell(int row, const QString& field, const QString& text) {
  if (!rights::mayEditCells(role_.role) || !qLicList_.isOpen()) return false;
  bool written = false;
  platform::guarded(this, [&] {
    if (!requireRightsFor({row})) return;
    const int f = qLicList_.field(field);
    if (text == ListModel::displayText(qLicList_.value(row, f))) {
      written = true;
      return;
    }
    requireTextFits(field, text, fieldTitle(field));
    const QVariant value = valueFromText(text, qLicList_.fieldType(f), fieldTitle(field));
    qLicList_.setRecNo(row);
    qLicList_.edit();
    qLicList_.setValue(f, value);
    try {
      qLicList_.post();
    } catch (const db::ConflictError&) {
      qLicList_.cancel();
      // Said now; the list is read again once the cell editor has closed.
      showConflict();
      rereadAfterCellEdit();
      return;
    } catch (...) {
      qLicList_.cancel();
      throw;
    }
    written = true;
    // The list is read again once the cell editor has closed.
    rereadAfterCellEdit();
  });
  return written;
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
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgNotAWebAddress).arg(text),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  platform::shellOpen(text.trimmed());
}

}  // namespace registry
