#pragma once
// The record editor of the main window (recordeditor.ui): the editors bound
// to the current row of the register list, the bulk-edit twins over them,
// and the commands that create, clone, edit and delete records with their
// working modes. Every write of a record goes through here, whatever led to
// it (a save, a bulk save, a flag click, a cell typed over, a delete), and
// is checked against the user's rights at the moment it is written.

#include <QHash>
#include <QWidget>
#include <memory>
#include <optional>

#include "db/dataset.h"
#include "rights/rights.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QModelIndex;
class QPushButton;

namespace Ui {
class RecordEditor;
}

namespace registry {

class Commands;
enum class Command;
class RegisterList;
struct RegisterLookups;

class RecordEditor : public QWidget {
  Q_OBJECT

 public:
  RecordEditor(db::Connection* connection, const rights::RoleRecord* role, RegisterList* list, RegisterLookups* lookups,
               Commands* commands, QWidget* parent = nullptr);
  ~RecordEditor() override;

  // A working mode: a record is being created, cloned or edited.
  bool inWorkingMode() const { return creating_ || cloning_ || editing_; }
  // A record is being worked on: a working mode, or a change of the list's
  // current row not yet posted. Reading the list anew would drop it.
  bool holdsRecord() const { return inWorkingMode() || qLicList_.isPending(); }
  // The user name given at sign-in (empty under Windows authentication):
  // written as the author of a change.
  void setSignInUser(const QString& user) { signInUser_ = user; }
  // Who a change is written as made by.
  QString author() const;

  // The role's commands and lists, and the editors' lists read anew (at
  // sign-in, after a restore).
  void applyRole();
  void fillLookups();
  // Re-reads the lookup lists, keeping what the editor shows and what the
  // user chose in it.
  void reloadLookups();
  // The editors show the current row.
  void loadEditors();
  // The command captions in the current language and mode.
  void setCaptions();
  // The category the category list shows (its key), or none.
  QVariant shownCategory(QString* name = nullptr) const;
  // The commands follow the selection as after a click on a row.
  void applySelectionRules();

  // The handlers of the window's design.
  void EnableControls(QPushButton* Sender, bool DoIt);
  void DBGrid1CellClick(const QModelIndex& column);
  void DBGrid1DblClick();
  void Button6Click();   // create, then save the new record
  void Button7Click();   // clone, then save the copy
  void Button4Click();   // edit the row or the selected rows, then save
  void Button5Click();   // delete the selected rows
  void Button10Click();  // cancel a creation or a clone
  void Button11Click();  // cancel an edit
  // The editors hold input not yet saved: a text, a choice or a flag other
  // than the pending row's (or, in bulk editing, than the twins' fill).
  bool hasTypedChanges() const;
  void Button8Click();  // open the record's web address
  void DateTimePicker1Change();
  void DateTimePicker2Change();
  void DBEdit5Change();
  void DBEdit6Change();
  void DBEdit3Change();

 private:
  // Editors and twins.
  void writeEditors();
  void fillDepartmentLookup(bool allowedOnly);
  QList<QWidget*> twins() const;
  void setTwinsVisible(bool visible);
  // The fills over a selection read once, from a cursor they carry along.
  void showCommonValue(const QString& fieldName, QWidget* twin, const QList<int>& rows, int& cursor);
  void showCommonCheck(const QString& fieldName, QCheckBox* twin, const QList<int>& rows, int& cursor);
  void restoreTwins();
  void showDateIn(const QString& editText, QDateEdit* picker);
  // The tab order follows the places of the controls on the screen.
  void setVisualTabOrder();
  // The lists' drop-downs as wide as their longest item, their full text
  // as a tip.
  void fitListPopups();
  // Asks before a cancel drops typed input; false keeps the mode.
  bool mayDropTypedChanges();
  // The bulk save's rows written inside one transaction, with progress.
  void writeBulkRows(const QList<int>& rows, const QList<std::pair<int, QVariant>>& values);
  void pickDate(const QDate& date, const char* twin, const char* edit);
  // The command of a mode button.
  Command commandOf(const QPushButton* button) const;
  // Rights.
  bool mayChangeRow(int row) const;
  bool requireRightsFor(const QList<int>& rows);
  void checkRecordWrite(db::Dataset& list);
  // The role the register gives the login at this moment (readRole), read
  // once per action.
  const rights::RoleRecord& roleAtWrite();
  void lockForObserver();
  int ownWorkerId() const;
  // Modes and saves.
  void selectionChanged();
  // The selection rules run once the event at hand is done.
  void queueSelectionRules();
  void startNewRow(QPushButton* button, QList<std::pair<QString, QVariant>> values);
  void saveOneRow(QPushButton* button);
  void saveBulk();
  void returnToMode(QPushButton* button);
  void saveFailed(QPushButton* button, const std::exception& error);
  void leaveMode(QPushButton* button);
  void setSaving(QPushButton* button, bool saving);
  void showConflict();
  // Posts the change of the current row; a refused one is not left pending.
  // False, the change dropped, when another user changed the record
  // meanwhile; any other refusal is thrown on.
  bool postOrCancel();
  void rereadAfterConflict();
  void toggleNoticeFlag(const QString& field);
  // Typing into grid cells.
  bool writeCell(int row, const QString& field, const QString& text);
  void rereadAfterCellEdit();

  std::unique_ptr<Ui::RecordEditor> ui;
  db::Connection* connection_;
  const rights::RoleRecord* role_;
  std::optional<rights::RoleRecord> roleNow_;
  RegisterList* list_;
  db::Dataset& qLicList_;
  RegisterLookups* lookups_;
  Commands* commands_;

  // Mode flags of the three command buttons: at rest or saving.
  bool creating_ = false;
  bool cloning_ = false;
  bool editing_ = false;
  QString signInUser_;
  // A save was refused because another user changed the record: the cancel
  // re-reads the list, so that the next edit starts from what is stored.
  bool rereadOnCancel_ = false;
  // What each twin showed after the last fill, to tell a change from it,
  // and the records that fill read: a bulk save writes only into those.
  QHash<QWidget*, QString> twinShown_;
  QList<qlonglong> twinIds_;
  // The selection changed since the click rules were last applied; they
  // are queued to run once the event that changed it is done.
  bool selectionRulesDue_ = false;
  bool selectionRulesQueued_ = false;
};

}  // namespace registry
