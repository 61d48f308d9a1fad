// The main window's record editor: the editors bound to the current row of
// the list, the captions and modes of the command buttons, the grid's click
// rules, typing values into grid cells, and the date and link handlers.

#include <QAbstractButton>
#include <QAbstractItemView>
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

#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "register/editorfields.h"
#include "register/fieldtext.h"
#include "register/gridrules.h"
#include "register/notices.h"
#include "register/recordschema.h"
#include "register/weblink.h"
#include "registry/commands.h"
#include "registry/editorwidgets.h"
#include "registry/listmodel.h"
#include "registry/lookups.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "ui_recordeditor.h"

namespace registry {
namespace {

// A list's drop-down is as wide as its longest item, which it shows whole;
// the closed list shows its choice from the start and the whole of it as
// its tip.
void fitListPopup(QComboBox* box) {
  const QFontMetrics metrics(box->view()->font());
  int widest = 0;
  for (int i = 0; i < box->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
  box->view()->setTextElideMode(Qt::ElideRight);
  box->view()->setMinimumWidth(widest + 4 * metrics.averageCharWidth());
  box->setToolTip(box->currentText());
  if (!box->property("tipFollows").toBool()) {
    box->setProperty("tipFollows", true);
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString& text) { box->setToolTip(text); });
  }
}

}  // namespace

Command RecordEditor::commandOf(const QPushButton* button) const {
  return button == ui->Button6 ? Command::Create : button == ui->Button7 ? Command::Clone : Command::Edit;
}

// --- binding -----------------------------------------------------------------

RecordEditor::~RecordEditor() = default;

RecordEditor::RecordEditor(db::Connection* connection, const rights::RoleRecord* role, RegisterList* list,
                           RegisterLookups* lookups, Commands* commands, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::RecordEditor>()),
      connection_(connection),
      role_(role),
      list_(list),
      qLicList_(list->dataset()),
      lookups_(lookups),
      commands_(commands) {
  ui->setupUi(this);
  // The record types' lists hold the stored types and show them in the
  // user's language (setCaptions).
  for (QComboBox* types : {ui->DBCombobox1, ui->gDBCombobox1}) {
    types->setItemData(0, QString::fromUtf8(kStoredLicense));
    types->setItemData(1, QString::fromUtf8(kStoredContract));
  }
  qLicList_.setBeforePost([this](db::Dataset& ds) { checkRecordWrite(ds); });

  // The commands of the editor and the buttons that run them.
  const std::pair<Command, void (RecordEditor::*)()> handlers[] = {
      {Command::Create, &RecordEditor::Button6Click},          {Command::Clone, &RecordEditor::Button7Click},
      {Command::CancelCreation, &RecordEditor::Button10Click}, {Command::Edit, &RecordEditor::Button4Click},
      {Command::Delete, &RecordEditor::Button5Click},          {Command::CancelEdit, &RecordEditor::Button11Click},
      {Command::OpenLink, &RecordEditor::Button8Click},
  };
  for (const auto& [command, handler] : handlers) commands_->setHandler(command, [this, h = handler] { (this->*h)(); });
  const std::pair<Command, QPushButton*> buttons[] = {
      {Command::Create, ui->Button6},          {Command::Clone, ui->Button7},
      {Command::CancelCreation, ui->Button10}, {Command::Edit, ui->Button4},
      {Command::Delete, ui->Button5},          {Command::CancelEdit, ui->Button11},
      {Command::OpenLink, ui->Button8},        {Command::AddCategory, ui->Button1},
      {Command::DeleteCategory, ui->Button2},  {Command::RenameCategory, ui->Button15},
  };
  for (const auto& [command, button] : buttons) commands_->bind(command, button);

  auto handle = [this](auto* sender, auto signal, void (RecordEditor::*handler)()) {
    connect(sender, signal, this, [this, handler] { lang::guarded(this, [&] { (this->*handler)(); }); });
  };
  handle(ui->DBEdit5, &QLineEdit::textChanged, &RecordEditor::DBEdit5Change);
  handle(ui->DBEdit6, &QLineEdit::textChanged, &RecordEditor::DBEdit6Change);
  for (QLineEdit* e : {ui->DBEdit3, ui->DBEdit7, ui->DBEdit8})
    handle(e, &QLineEdit::textChanged, &RecordEditor::DBEdit3Change);
  // A picked date arrives from the calendar even when it is the date the
  // picker showed already; a date typed into the picker by its own signal.
  handle(ui->DateTimePicker1, &QDateEdit::dateChanged, &RecordEditor::DateTimePicker1Change);
  handle(ui->DateTimePicker2, &QDateEdit::dateChanged, &RecordEditor::DateTimePicker2Change);
  handle(ui->DateTimePicker1->calendarWidget(), &QCalendarWidget::clicked, &RecordEditor::DateTimePicker1Change);
  handle(ui->DateTimePicker2->calendarWidget(), &QCalendarWidget::clicked, &RecordEditor::DateTimePicker2Change);

  connect(list_, &RegisterList::cellClicked, this,
          [this](const QModelIndex& index) { lang::guarded(this, [&] { DBGrid1CellClick(index); }); });
  handle(list_, &RegisterList::doubleClicked, &RecordEditor::DBGrid1DblClick);
  connect(list_, &RegisterList::selectionChanged, this, &RecordEditor::selectionChanged);
  connect(list_, &RegisterList::conflict, this, &RecordEditor::showConflict);
  list_->model()->setCellWriter(
      [this](int row, const QString& field, const QString& text) { return writeCell(row, field, text); });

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
  for (QCheckBox* c : {ui->gDBCheckBox1, ui->gDBCheckbox2, ui->gDBCheckBox3, ui->gDBCheckBox4})
    connect(c, &QCheckBox::clicked, c, [c] {
      if (c->checkState() != Qt::PartiallyChecked) c->setTristate(false);
    });

  // A date is typed into its edit or picked from the calendar beside it;
  // the narrow picker itself takes no keyboard focus.
  for (QDateEdit* picker : {ui->DateTimePicker1, ui->DateTimePicker2}) picker->setFocusPolicy(Qt::ClickFocus);
  setVisualTabOrder();
  fitListPopups();

  // The editors show the current row.
  connect(&qLicList_, &db::Dataset::currentChanged, this, [this] { lang::guarded(this, [&] { loadEditors(); }); });
  connect(&qLicList_, &db::Dataset::opened, this, [this] { lang::guarded(this, [&] { loadEditors(); }); });
}

void RecordEditor::loadEditors() {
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
      showIndex(b, isKeyField(f) ? indexOfKey(b, v) : b->findData(ListModel::displayText(v)));
    }
  }
  DBEdit3Change();
}

void RecordEditor::writeEditors() {
  // Every editor's text is checked first, so a bad one leaves the pending
  // row as it was.
  QList<std::pair<int, QVariant>> changes;
  for (const EditorField& f : editorFields()) {
    auto* w = findChild<QWidget*>(f.editor);
    const int field = qLicList_.field(f.field);
    const QVariant now = qLicList_.value(field);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (e->text() != ListModel::displayText(now)) {
        const QString title = list_->fieldTitle(f.field);
        requireTextFits(f.field, e->text(), title);
        changes.append(
            {field, checkedValue(f.field, valueFromText(e->text(), qLicList_.fieldType(field), title), title)});
      }
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
      if (c->isChecked() != now.toBool()) changes.append({field, c->isChecked()});
    } else if (auto* b = qobject_cast<QComboBox*>(w); b && choiceChanged(b)) {
      if (b->currentIndex() < 0)
        changes.append({field, QVariant(qLicList_.fieldType(field))});
      else if (isKeyField(f))
        changes.append({field, b->itemData(b->currentIndex())});
      else {
        // A list of stored values (the record types) writes the value its
        // item stands for, not the text it shows.
        const QVariant stored = b->itemData(b->currentIndex());
        const QString text = stored.isValid() ? stored.toString() : b->currentText();
        changes.append({field, valueFromText(text, qLicList_.fieldType(field), list_->fieldTitle(f.field))});
      }
    }
  }
  for (const auto& [field, value] : changes) qLicList_.setValue(field, value);
}

void RecordEditor::fillDepartmentLookup(bool allowedOnly) {
  // The departments the user may assign, or all of them (names for
  // display); the current row's department when the list has it.
  const db::Dataset& ds = allowedOnly ? lookups_->qAlowedDepts : lookups_->qDepts;
  QComboBox* box = ui->DBLookupComboBox3;
  box->clear();
  for (int r = 0; r < ds.recordCount(); ++r)
    box->addItem(ds.value(r, ds.field(QStringLiteral("DeptName"))).toString(),
                 ds.value(r, ds.field(QStringLiteral("ID"))));
  const bool hasRow = qLicList_.isOpen() && qLicList_.recNo() >= 0;
  showIndex(box, indexOfKey(box, hasRow ? qLicList_.value(QStringLiteral("DeptID")) : QVariant()));
  fitListPopup(box);
}

bool RecordEditor::mayChangeRow(int row) const {
  return rights::mayChangeRow(*role_, qLicList_.value(row, qLicList_.field(QStringLiteral("DeptID"))),
                              qLicList_.value(row, qLicList_.field(QStringLiteral("login"))));
}

bool RecordEditor::requireRightsFor(const QList<int>& rows) {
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

void RecordEditor::setCaptions() {
  // A command button in its working mode offers the save.
  const QString save = lang::TranslateText(lang::kButtonSave);
  ui->Button6->setText(creating_ ? save : lang::TranslateText(lang::kButtonCreateNew));
  ui->Button7->setText(cloning_ ? save : lang::TranslateText(lang::kButtonClone));
  ui->Button4->setText(editing_ ? save : lang::TranslateText(lang::kButtonEdit));
  ui->Button5->setText(lang::TranslateText(lang::kButtonDelete));
  // The record types in the new language. Relabelling the current item
  // would put its text into an editable list's input: the input keeps what
  // it stood for (a type, something typed, or nothing), in the new words.
  for (QComboBox* types : {ui->DBCombobox1, ui->gDBCombobox1}) {
    const QString input = types->lineEdit() ? listValue(types, types->currentText()) : QString();
    for (int i = 0; i < types->count(); ++i) types->setItemText(i, recordTypeTitle(types->itemData(i).toString()));
    if (types->lineEdit()) types->setEditText(listText(types, input));
  }
  const QString cancel = lang::TranslateText(lang::kButtonCancel);
  ui->Button10->setText(cancel);
  ui->Button11->setText(cancel);
  fitListPopups();
}

void RecordEditor::setVisualTabOrder() {
  // Group by group from left to right; inside a group row by row from the
  // top, each row from the left. A twin follows the editor it covers, so
  // that bulk editing walks the twins in the same order.
  auto focusable = [](QWidget* group) {
    QList<QWidget*> list;
    for (QWidget* w : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->focusPolicy() & Qt::TabFocus) list.append(w);
    // Rows: a control whose top lies within half a row of the row's first
    // control stands in that row.
    std::stable_sort(list.begin(), list.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    constexpr int kHalfRow = 12;
    QHash<QWidget*, int> rowOf;
    int row = 0, rowTop = list.isEmpty() ? 0 : list.front()->y();
    for (QWidget* w : list) {
      if (w->y() > rowTop + kHalfRow) {
        ++row;
        rowTop = w->y();
      }
      rowOf[w] = row;
    }
    auto isTwin = [](QWidget* w) { return w->objectName().startsWith(u'g'); };
    std::stable_sort(list.begin(), list.end(), [&](QWidget* a, QWidget* b) {
      if (rowOf[a] != rowOf[b]) return rowOf[a] < rowOf[b];
      if (a->x() != b->x()) return a->x() < b->x();
      return !isTwin(a) && isTwin(b);
    });
    return list;
  };
  QList<QWidget*> groups{ui->GroupBox2, ui->GroupBox5, ui->GroupBox4};
  std::stable_sort(groups.begin(), groups.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  QList<QWidget*> chain;
  for (QWidget* g : groups) chain += focusable(g);
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
}

void RecordEditor::fitListPopups() {
  for (QComboBox* box : findChildren<QComboBox*>()) fitListPopup(box);
}

// --- modes --------------------------------------------------------------------

void RecordEditor::EnableControls(QPushButton* Sender, bool DoIt) {
  // The dates are typed (yyyy-mm-dd) or picked.
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui->DateTimePicker1,   ui->DateTimePicker2, ui->DBEdit1,     ui->DBEdit2,           ui->DBEdit3,
           ui->DBEdit4,           ui->DBEdit9,         ui->DBEdit5,     ui->DBEdit6,           ui->DBEdit7,
           ui->DBEdit8,           ui->DBEdit10,        ui->DBEdit11,    ui->DBEdit12,          ui->DBCheckBox1,
           ui->DBCheckBox2,       ui->DBCheckBox3,     ui->DBCheckBox4, ui->DBLookupComboBox1, ui->DBLookupComboBox2,
           ui->DBLookupComboBox3, ui->DBCombobox1})
    w->setEnabled(DoIt);
  for (Command c : {Command::Create, Command::Clone, Command::Edit, Command::Delete}) commands_->enable(c, !DoIt);
  // Out of a mode, what the selected rows allow (nothing to clone, edit or
  // delete in an empty list) is decided once the mode has ended.
  if (!DoIt) queueSelectionRules();
  list_->grid()->setEnabled(!DoIt);
  const QString sender = Sender ? Sender->objectName() : QString();
  // A mode's cancel is offered while the mode lasts, not while it saves or
  // after it.
  commands_->enable(Command::CancelCreation, DoIt && (sender == u"Button6" || sender == u"Button7"));
  commands_->enable(Command::CancelEdit, DoIt && sender == u"Button4");
  for (QWidget* w : twins()) w->setEnabled(DoIt);
  if (Sender) commands_->enable(commandOf(Sender), true);
  list_->setLocked(inWorkingMode());
  commands_->update();
}

void RecordEditor::setSaving(QPushButton* button, bool saving) {
  (button == ui->Button6 ? creating_ : button == ui->Button7 ? cloning_ : editing_) = saving;
  setCaptions();
  list_->setLocked(inWorkingMode());
}

void RecordEditor::selectionChanged() {
  // A selection changes inside a working mode only by the list being read
  // again, which the mode's own end deals with.
  if (inWorkingMode()) return;
  queueSelectionRules();
}

void RecordEditor::queueSelectionRules() {
  selectionRulesDue_ = true;
  if (selectionRulesQueued_) return;
  selectionRulesQueued_ = true;
  // Once the key press or the click is done, when the list's cursor stands
  // where the grid's current row went.
  QTimer::singleShot(0, this, [this] {
    selectionRulesQueued_ = false;
    if (selectionRulesDue_ && !inWorkingMode()) lang::guarded(this, [&] { applySelectionRules(); });
  });
}

void RecordEditor::DBGrid1CellClick(const QModelIndex& column) {
  applySelectionRules();
  // A click on a notice flag toggles it.
  const QString field =
      column.isValid() ? list_->model()->headerData(column.column(), Qt::Horizontal, lang::kFieldNameRole).toString()
                       : QString();
  if (ui->Button7->isEnabled() && (isNoticeFlag(field) || field == QString::fromUtf8(kAutoRenewField)))
    toggleNoticeFlag(field);
  // The grid's popup menu follows the buttons.
  commands_->update();
}

void RecordEditor::applySelectionRules() {
  selectionRulesDue_ = false;
  const QList<int> rows = list_->selectedRows();
  const int n = int(rows.size());
  // Clone with one row, or the current one when none is selected (as at the
  // sign-in), never in an empty list; edit and delete by the row rule.
  // Several rows are edited together whatever they share (giving them a
  // value they do not share yet is what a bulk edit is for); their rights
  // are checked when the edit begins and again when it is saved.
  commands_->enable(Command::Clone, n == 1 || (n == 0 && qLicList_.recNo() >= 0));
  commands_->enable(Command::Edit, n == 1 && qLicList_.recNo() >= 0 && mayChangeRow(qLicList_.recNo()));
  commands_->enable(Command::Delete, commands_->isOn(Command::Edit));
  if (n > 1 && rights::mayChangeRecords(role_->role)) commands_->enable(Command::Edit, true);
  // An observer changes nothing.
  lockForObserver();
  // The departments the user may assign while editing is allowed.
  fillDepartmentLookup(commands_->isOn(Command::Edit));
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
  twinIds_ = n > 1 ? list_->idsOf(rows) : QList<qlonglong>{};
  commands_->update();
}

void RecordEditor::DBGrid1DblClick() {
  if (commands_->isOn(Command::Edit)) Button4Click();
}

// --- in-cell editing --------------------------------------------------------------

void RecordEditor::rereadAfterCellEdit() {
  // Once the cell editor has closed. A record the user has begun to create
  // or edit meanwhile (the click that took the focus from the cell) is not
  // dropped for it: its save or cancel reads the list again.
  QTimer::singleShot(0, this, [this] {
    if (!inWorkingMode()) lang::guarded(this, [&] { list_->qLicListRefresh(); });
  });
}

bool RecordEditor::writeCell(int row, const QString& field, const QString& text) {
  if (!rights::mayEditCells(role_->role) || !qLicList_.isOpen()) return false;
  bool written = false;
  lang::guarded(this, [&] {
    if (!requireRightsFor({row})) return;
    const int f = qLicList_.field(field);
    if (text == ListModel::displayText(qLicList_.value(row, f))) {
      written = true;
      return;
    }
    const QString title = list_->fieldTitle(field);
    requireTextFits(field, text, title);
    const QVariant value = checkedValue(field, valueFromText(text, qLicList_.fieldType(f), title), title);
    qLicList_.setRecNo(row);
    qLicList_.edit();
    qLicList_.setValue(f, value);
    if (!postOrCancel()) {
      // Said now; the list is read again once the cell editor has closed.
      showConflict();
      rereadAfterCellEdit();
      return;
    }
    written = true;
    // The list is read again once the cell editor has closed.
    rereadAfterCellEdit();
  });
  return written;
}

// --- dates and the link ------------------------------------------------------------

void RecordEditor::pickDate(const QDate& date, const char* twin, const char* edit) {
  const QString text = dateText(date);
  auto* t = findChild<QLineEdit*>(QString::fromUtf8(twin));
  if (t && !t->isHidden())
    t->setText(text);
  else
    findChild<QLineEdit*>(QString::fromUtf8(edit))->setText(text);
}

void RecordEditor::DateTimePicker1Change() { pickDate(ui->DateTimePicker1->date(), "gDBEdit5", "DBEdit5"); }
void RecordEditor::DateTimePicker2Change() { pickDate(ui->DateTimePicker2->date(), "gDBEdit6", "DBEdit6"); }

void RecordEditor::showDateIn(const QString& editText, QDateEdit* picker) {
  // A date being typed moves the picker once it is whole; until then, and
  // for a text that gives no date, the picker stays (the save names it).
  const QDate date = QDate::fromString(editText.trimmed(), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return;
  const QSignalBlocker quiet(picker);
  picker->setDate(date);
}

void RecordEditor::DBEdit5Change() { showDateIn(ui->DBEdit5->text(), ui->DateTimePicker1); }
void RecordEditor::DBEdit6Change() { showDateIn(ui->DBEdit6->text(), ui->DateTimePicker2); }

void RecordEditor::DBEdit3Change() { commands_->enable(Command::OpenLink, looksLikeLink(ui->DBEdit3->text())); }

void RecordEditor::Button8Click() {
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

// --- role and lookups ---------------------------------------------------------------

void RecordEditor::applyRole() {
  fillDepartmentLookup(commands_->mayRun(Command::Edit));
  const bool categories = rights::mayManageCategories(role_->role);
  commands_->enable(Command::AddCategory, categories);
  commands_->enable(Command::DeleteCategory, categories);
  commands_->enable(Command::RenameCategory, categories);
  // What the selected rows allow (nothing to clone, edit or delete in an
  // empty list), once the list has settled.
  queueSelectionRules();
  lockForObserver();
}

void RecordEditor::lockForObserver() {
  if (rights::mayChangeRecords(role_->role)) return;
  ui->GroupBox5->setEnabled(false);
  ui->GroupBox4->setEnabled(false);
  for (Command c :
       {Command::Edit, Command::Delete, Command::Create, Command::Clone, Command::CancelCreation, Command::CancelEdit})
    commands_->enable(c, false);
}

void RecordEditor::fillLookups() {
  // The bulk-edit twins' lists: the names, with their keys.
  auto fill = [](QComboBox* box, const db::Dataset& ds, const char* key, const char* shown, auto&& offered) {
    box->clear();
    for (int r = 0; r < ds.recordCount(); ++r) {
      const QVariant id = ds.value(r, ds.field(QString::fromUtf8(key)));
      if (offered(id)) box->addItem(ds.value(r, ds.field(QString::fromUtf8(shown))).toString(), id);
    }
  };
  auto all = [](const QVariant&) { return true; };
  fill(ui->gDBLookUpComboBox2, lookups_->qContacts, "WorkerID", "FIO", all);
  fill(ui->gDBLookupCombobox3, lookups_->qDepts, "ID", "DeptName",
       [this](const QVariant& id) { return rights::mayAssignDepartment(*role_, id.toInt()); });
  fill(ui->gDBLookupCombobox1, lookups_->qCat, "CatID", "catName", all);
  // The lookups of the editor show the names of their lists.
  fill(ui->DBLookupComboBox1, lookups_->qCat, "CatID", "catName", all);
  fill(ui->DBLookupComboBox2, lookups_->qContacts, "WorkerID", "FIO", all);
  fitListPopups();
}

void RecordEditor::reloadLookups() {
  // The editor's lists keep the key they were given to show and the user's
  // own choice; the bulk-edit twins keep their text (a name no longer
  // listed is refused when saved, never written).
  struct Kept {
    QComboBox* box;
    QVariant shown, chosen;
  };
  QList<Kept> editors;
  for (QComboBox* b : {ui->DBLookupComboBox1, ui->DBLookupComboBox2, ui->DBLookupComboBox3}) {
    const int shown = b->property(kShownIndex).toInt();
    editors.append({b, shown >= 0 ? b->itemData(shown) : QVariant(),
                    b->currentIndex() >= 0 ? b->itemData(b->currentIndex()) : QVariant()});
  }
  QList<std::pair<QComboBox*, QString>> kept;
  for (QComboBox* t : {ui->gDBLookupCombobox1, ui->gDBLookUpComboBox2, ui->gDBLookupCombobox3})
    kept.append({t, t->currentText()});

  lookups_->read();
  fillLookups();
  // The departments as the mode offers them: those the user may assign
  // while a record can be changed, all of them (for their names) otherwise.
  fillDepartmentLookup(inWorkingMode() || commands_->isOn(Command::Edit));

  for (const Kept& k : editors) {
    k.box->setCurrentIndex(indexOfKey(k.box, k.chosen));
    k.box->setProperty(kShownIndex, indexOfKey(k.box, k.shown));
  }
  for (const auto& [twin, text] : kept) twin->setEditText(text);
}

QVariant RecordEditor::shownCategory(QString* name) const {
  QComboBox* box = ui->DBLookupComboBox1;
  if (box->currentIndex() < 0) return {};
  if (name) *name = box->currentText();
  return box->itemData(box->currentIndex());
}

}  // namespace registry
