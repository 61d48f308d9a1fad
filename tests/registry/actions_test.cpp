// Long random sequences of what users do in the main window, for each role:
// clicks, Ctrl- and Shift-clicks on rows, selections by keyboard (arrows,
// Shift with arrows, Page Down and End, Ctrl+A, the grid's corner button),
// every command by button, popup or main menu, filters, searches, sorts,
// language switches, typing into editors and twins, flag clicks, cells typed
// over, saves and cancels, with a second user changing and deleting rows
// underneath. After every step the window and the database must agree with
// what the user did:
//
// - no exception escaped a handler, and every message shown is one the
//   window means to show;
// - the mode and the enabled commands are those of the mode; in viewing,
//   the twins show over the editors exactly when several rows are selected;
// - a record being created or edited is still pending, with what the user
//   typed, until the user saves or cancels it;
// - the database changed only where a save, a delete, a flag click or a
//   cell typed over of the user or a write of the other user changed it; a
//   save that the window took holds what the user typed, and a bulk save
//   changed exactly the fields whose twins the user changed, in exactly the
//   rows selected;
// - a record changes only where the user may change it (the rights' row
//   rule, on the record as it was stored), and every change the window
//   writes names the user as its author.
//
// Each run is reproducible: the run number is printed with every failure,
// and QUORIX_RANDOM_RUN=<number> replays it (QUORIX_RANDOM_STEPS sets the
// length).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <random>

#include "../reports/workbookreader.h"
#include "db/connection.h"
#include "lang/language.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "registry/listmodel.h"
#include "registry/mainwindow.h"
#include "rights/rights.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::MainWindow;
using windowtest::q;

enum class Mode { Viewing, Creating, Cloning, Editing, Bulk };

const char* modeName(Mode m) {
  switch (m) {
    case Mode::Viewing: return "viewing";
    case Mode::Creating: return "creating";
    case Mode::Cloning: return "cloning";
    case Mode::Editing: return "editing";
    case Mode::Bulk: return "bulk editing";
  }
  return "?";
}

// A stored record, by column, without the columns that change by
// themselves (days left) or with every save (the moment of the change).
using Record = QMap<QString, QVariant>;
using Table = QMap<qlonglong, Record>;

// The text editors and their twins with the column each one writes.
struct TextField {
  const char* editor;
  const char* twin;
  const char* column;
  enum Kind { Text, Number, Whole, Date, Currency } kind;
};
const TextField kTextFields[] = {
    {"DBEdit1", "gDBEdit1", "name", TextField::Text},
    {"DBEdit2", "gDBEdit2", "notes", TextField::Text},
    {"DBEdit3", "gDBEdit3", "url", TextField::Text},
    {"DBEdit7", "gDBEdit7", "docName", TextField::Text},
    {"DBEdit8", "gDBEdit8", "agentName", TextField::Text},
    {"DBEdit4", "gDBEdit4", "cost", TextField::Number},
    {"DBEdit9", "gDBEdit9", "Qty", TextField::Whole},
    {"DBEdit5", "gDBEdit5", "DTstart", TextField::Date},
    {"DBEdit6", "gDBEdit6", "DTexpire", TextField::Date},
    {"DBEdit10", "gDBEdit10", "noticeDays", TextField::Whole},
    {"DBEdit11", "gDBEdit11", "renewMonths", TextField::Whole},
    {"DBEdit12", "gDBEdit12", "currency", TextField::Currency},
};

const TextField* fieldOfWidget(const QString& name) {
  for (const TextField& f : kTextFields)
    if (name == QLatin1String(f.editor) || name == QLatin1String(f.twin)) return &f;
  return nullptr;
}

bool sameStored(const QVariant& stored, const QString& typed, TextField::Kind kind) {
  const QString text = typed.trimmed();
  if (text.isEmpty()) return stored.isNull() || stored.toString().isEmpty();
  switch (kind) {
    case TextField::Number: return qAbs(stored.toDouble() - text.toDouble()) < 1e-9;
    case TextField::Whole: return stored.toLongLong() == text.toLongLong();
    case TextField::Date: return stored.toDate() == QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    case TextField::Text: return stored.toString() == typed;
    case TextField::Currency: return stored.toString() == text.toUpper();
  }
  return false;
}

// Types a text key by key, as a keyboard would (any script).
void typeKeys(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

struct Role {
  const char* user;
  unsigned run;  // the default run of the role
};
void PrintTo(const Role& r, std::ostream* os) { *os << r.user << ", run " << r.run; }

class ActionSequenceTest : public windowtest::RegisterWindowTest, public ::testing::WithParamInterface<Role> {
 protected:
  void SetUp() override {
    RegisterWindowTest::SetUp();
    other_.open(demo_->osLogin());
  }

  // --- what is stored ---------------------------------------------------------

  // The stored records, read again only when a change was committed since the
  // last reading: by another connection (the window's: the engine's
  // data_version of this connection moves) or by this one (`ownWrite`).
  Table table(bool ownWrite = false) {
    const qlonglong version = other_.query(q("PRAGMA data_version")).rows.at(0).at(0).toLongLong();
    if (ownWrite || version != readVersion_) {
      read_ = readTable();
      readVersion_ = version;
    }
    return read_;
  }
  Table readTable() {
    Table t;
    const db::Result r = other_.query(q("SELECT * FROM licenses"));
    for (const QVariantList& row : r.rows) {
      Record rec;
      for (int c = 0; c < r.columns.size(); ++c) {
        const QString col = r.columns[c];
        if (col.compare(u"daysleft", Qt::CaseInsensitive) == 0 || col.compare(u"lastChange", Qt::CaseInsensitive) == 0)
          continue;
        rec.insert(col, row[c]);
      }
      t.insert(rec.value(q("id")).toLongLong(), rec);
    }
    return t;
  }

  // --- the window -----------------------------------------------------------------

  template <typename T>
  T* get(const char* name) {
    return w_->findChild<T*>(q(name));
  }
  QPushButton* button(const char* name) { return get<QPushButton>(name); }
  static bool usable(const QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

  Mode windowMode() {
    const QString save = lang::TranslateText(lang::kButtonSave);
    if (button("Button6")->text() == save) return Mode::Creating;
    if (button("Button7")->text() == save) return Mode::Cloning;
    if (button("Button4")->text() == save)
      return get<QLineEdit>("gDBEdit1")->isVisibleTo(w_.get()) ? Mode::Bulk : Mode::Editing;
    return Mode::Viewing;
  }

  qlonglong currentId() {
    db::Dataset& ds = w_->qLicList();
    if (!ds.isOpen() || ds.recNo() < 0) return 0;
    return ds.value(ds.recNo(), ds.field(q("id"))).toLongLong();
  }
  QList<qlonglong> selectedIds() {
    QList<qlonglong> ids;
    db::Dataset& ds = w_->qLicList();
    for (int row : w_->list().selectedRows()) ids.append(ds.value(row, ds.field(q("id"))).toLongLong());
    return ids;
  }

  // The start of each message the window may show, in the current language.
  QStringList allowedMessages() {
    QStringList out;
    for (const lang::Text* text :
         {&lang::kMsgNoRightToChange, &lang::kMsgNotANumber, &lang::kMsgNotAWholeNumber, &lang::kMsgNotADate,
          &lang::kMsgNameNotInList, &lang::kMsgChangedMeanwhile, &lang::kMsgSelectionChanged, &lang::kMsgDeleteLicense,
          &lang::kMsgNoExpiryDate, &lang::kMsgDropChanges, &lang::kMsgNumberOutOfRange, &lang::kMsgNotACurrency,
          &lang::kMsgAutoRenewNeedsTerm}) {
      const QString t = lang::TranslateText(*text);
      out.append(t.left(t.indexOf(u'%') < 0 ? t.size() : t.indexOf(u'%')));
    }
    return out;
  }

  // --- one run -------------------------------------------------------------------

  void runSequence(const char* user, unsigned run, int steps);

  std::unique_ptr<MainWindow> w_;
  db::Connection other_;
  Table read_;
  qlonglong readVersion_ = -1;
};

// What a list's text stands for: the stored value of its item where its
// items show stored values in the user's language (the record types), else
// the text itself. A language switch translates the one, never the other.
QString storedOf(const QComboBox* box) {
  const int item = box->findText(box->currentText(), Qt::MatchFixedString);
  return item >= 0 && box->itemData(item).userType() == QMetaType::QString ? box->itemData(item).toString()
                                                                           : box->currentText();
}

// The keys of the commands (mainwindow_keys.cpp).
constexpr QKeyCombination kNew(Qt::ControlModifier, Qt::Key_N), kSave(Qt::ControlModifier, Qt::Key_S),
    kEdit(Qt::Key_F2), kEnter(Qt::Key_Return);

// What the model of the user expects of the window.
struct Expectation {
  Mode mode = Mode::Viewing;
  QMap<QString, QString> typed;  // widget -> text the user left in it in this mode
  QMap<QString, int> chosen;     // list editor -> the index the user chose
  qlonglong editedId = 0;
  QList<qlonglong> bulkIds;
  QMap<QString, Qt::CheckState> checked;  // flag twin -> the state the user left it in
};

void ActionSequenceTest::runSequence(const char* user, unsigned run, int steps) {
  w_ = signIn(q(user));
  // The window has the keyboard, as the user's window has.
  w_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
  std::mt19937 random(run);
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
  auto chance = [&](int percent) { return pick(100) < percent; };
  auto oneOf = [&](std::initializer_list<const char*> l) { return q(*(l.begin() + pick(int(l.size())))); };

  const int escapedBefore = platform::Application::escapedExceptions();
  Expectation model;
  Table stored = table();
  QTableView* grid = get<QTableView>("DBGrid1");
  const bool observer = QString::fromUtf8(user) == u"demo_observer";
  const int ownWorker = other_.query(q("SELECT WorkerID FROM licworkersContacts WHERE login = :l"), {{q("l"), q(user)}})
                            .rows.value(0)
                            .value(0)
                            .toInt();
  // Whether the user may change a record as it was stored: the rights' row
  // rule, with the login of the record's responsible person.
  QHash<int, QVariant> loginOfWorker;
  for (const QVariantList& r : other_.query(q("SELECT workerID, login FROM licworkersContacts")).rows)
    loginOfWorker.insert(r.value(0).toInt(), r.value(1));
  // Whether every changed column is one of those allowed.
  auto within = [](const QStringList& changed, const QStringList& allowed) {
    return std::all_of(changed.begin(), changed.end(), [&](const QString& c) { return allowed.contains(c); });
  };
  auto mayChangeRecord = [&](const Record& rec) {
    return rights::mayChangeRow(
        w_->role(), rec.value(q("DeptID")),
        rec.value(q("responsible")).isNull() ? QVariant() : loginOfWorker.value(rec.value(q("responsible")).toInt()));
  };
  // The key of a name in a list twin or editor; null when the list has no
  // such name with a key.
  auto keyOf = [&](const QString& box, const QString& name) {
    auto* b = w_->findChild<QComboBox*>(box);
    const int i = b->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return i < 0 ? QVariant() : b->itemData(i);
  };
  const std::pair<const char*, const char*> listColumns[] = {
      {"gDBLookupCombobox1", "category"}, {"gDBLookUpComboBox2", "responsible"}, {"gDBLookupCombobox3", "DeptID"},
      {"DBLookupComboBox1", "category"},  {"DBLookupComboBox2", "responsible"},  {"DBLookupComboBox3", "DeptID"}};

  auto typedText = [&](TextField::Kind kind) {
    switch (kind) {
      case TextField::Number: return oneOf({"12.5", "1234.567", "дорого", "", "7"});
      case TextField::Whole: return oneOf({"3", "42", "x", "", "1.5"});
      case TextField::Date: return oneOf({"2031-02-03", "2029-12-31", "2031-13-45", "завтра", ""});
      case TextField::Currency: return oneOf({"EUR", " usd", "RUB", "ЕВР", "12", "EURO", ""});
      case TextField::Text: break;
    }
    return oneOf({"Альфа", "Beta 2", "O'Hara", "100% _x_", "Ёлка-ЁЛКА", "", "http://example.org/a"});
  };

  int forced = -1;  // the kind of the next step, when one step leads to another
  for (int step = 0; step < steps && !HasFailure(); ++step) {
    MessageBox::setTestMode(true);  // no queued answers, nothing shown yet
    QString action;
    enum class Write { None, Save, Delete, Flag, Cell, Other } write = Write::None;
    qlonglong cellId = 0;
    QString cellColumn;
    const Mode before = model.mode;
    QList<qlonglong> deleteIds;
    qlonglong flagId = 0;
    QString flagColumn;
    bool confirmed = false;

    // --- the step ---------------------------------------------------------------
    const bool wasForced = forced >= 0;
    int kind = wasForced ? forced : pick(100);
    forced = -1;
    // In a mode the user comes to an end more often than not: the expiry
    // date, then a save, or a cancel.
    if (!wasForced && model.mode != Mode::Viewing && chance(25))
      kind = model.mode == Mode::Creating && chance(40) ? 72 : 40;
    // Now and then the program is closed and started again: a new window,
    // whose first selection may well be made by keyboard.
    const bool restarted = !wasForced && model.mode == Mode::Viewing && chance(3);
    bool selecting = false;  // a step that makes a selection
    const QList<qlonglong> selectedBefore = restarted ? QList<qlonglong>{} : selectedIds();
    if (restarted) {
      action = q("sign in again");
      w_.reset();
      w_ = signIn(q(user));
      w_->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w_.get()));
      grid = get<QTableView>("DBGrid1");
    } else if (kind >= 18 && kind < 22) {
      // The selection made by keyboard, or by the grid's corner button.
      static const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
      } keys[] = {{"Shift+Down", Qt::Key_Down, Qt::ShiftModifier},
                  {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier},
                  {"Shift+PgDown", Qt::Key_PageDown, Qt::ShiftModifier},
                  {"Shift+End", Qt::Key_End, Qt::ShiftModifier},
                  {"Ctrl+Shift+End", Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier},
                  {"Ctrl+Shift+Home", Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier},
                  {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
                  {"Down", Qt::Key_Down, {}},
                  {"corner button", Qt::Key_unknown, {}}};
      const auto& k = keys[pick(int(std::size(keys)))];
      action = QStringLiteral("key %1 in the grid").arg(q(k.name));
      selecting = true;
      if (usable(grid)) {
        grid->setFocus();
        if (k.key == Qt::Key_unknown) {
          if (auto* corner = grid->findChild<QAbstractButton*>()) QTest::mouseClick(corner, Qt::LeftButton);
        } else {
          QTest::keyClick(grid, k.key, k.mods);
        }
        QCoreApplication::processEvents();  // as the event loop does before the next key or click
        // Several rows chosen: often edited together next, by a button,
        // its popup item or the main menu.
        if (w_->list().selectedRows().size() > 1 && chance(50)) forced = 41;
      }
    } else if (kind < 22) {
      // A click on a row, perhaps with Ctrl or Shift, perhaps on a notice flag.
      const int rows = grid->model()->rowCount();
      if (rows > 0) {
        const int row = pick(rows);
        int column = pick(grid->model()->columnCount());
        if (chance(60)) column = 3;  // the name
        const QString field = grid->model()->headerData(column, Qt::Horizontal, lang::kFieldNameRole).toString();
        const bool ctrl = chance(45);
        const bool shift = !ctrl && chance(10);
        grid->scrollTo(grid->model()->index(row, column));
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        action = QStringLiteral("%1click row %2 column %3")
                     .arg(ctrl    ? u"Ctrl-"
                          : shift ? u"Shift-"
                                  : u"")
                     .arg(row)
                     .arg(field);
        // A single row's notice flag toggles at once, for all but observers.
        const bool toggles = usable(grid) && (field.contains(q("За")) || field == q("Автопродление")) && !observer;
        if (toggles) {
          write = Write::Flag;
          flagColumn = field == q("За 15 дней")      ? q("exp15days")
                       : field == q("За 30 дней")    ? q("exp30days")
                       : field == q("Автопродление") ? q("autoRenew")
                                                     : q("exp90days");
        }
        // A click that leaves one row selected toggles its flag (a Ctrl-click
        // too, when it leaves just that row).
        if (toggles) flagId = w_->qLicList().value(row, w_->qLicList().field(q("id"))).toLongLong();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton,
                          ctrl    ? Qt::ControlModifier
                          : shift ? Qt::ShiftModifier
                                  : Qt::NoModifier,
                          cell.center());
        selecting = true;
        QCoreApplication::processEvents();
        // Several rows chosen: often edited together next.
        if ((ctrl || shift) && w_->list().selectedRows().size() > 1 && chance(50)) forced = 41;
      }
    } else if (kind < 26) {
      action = q("double click");
      const int rows = grid->model()->rowCount();
      if (rows > 0) {
        const QModelIndex at = grid->model()->index(pick(rows), 3);
        grid->scrollTo(at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
      }
    } else if (kind < 46) {
      // A command button, or its popup or menu item.
      static const char* const buttons[] = {"Button6", "Button7", "Button4", "Button5", "Button10", "Button11"};
      static const char* const items[] = {"N3", "N4", "N1", "N2", "miCreationCancel", "miManagementCancel"};
      int b = pick(6);
      if (kind == 41) b = 2;
      if (kind == 40) {
        // The save or the cancel of the mode.
        const bool cancel = chance(35);
        b = model.mode == Mode::Creating  ? (cancel ? 4 : 0)
            : model.mode == Mode::Cloning ? (cancel ? 4 : 1)
                                          : (cancel ? 5 : 2);
      }
      const bool viaItem = chance(25);
      // The keys of the same command, where the mode gives the button one:
      // New and Edit from the list, Save and Cancel of the mode under way,
      // Del in the grid.
      const bool working = model.mode != Mode::Viewing;
      const bool creating = model.mode == Mode::Creating || model.mode == Mode::Cloning;
      QKeyCombination key;
      if (b == 0 && model.mode != Mode::Cloning) key = model.mode == Mode::Creating ? kSave : kNew;
      if (b == 1 && model.mode == Mode::Cloning) key = kSave;
      if (b == 2 && !creating) key = working ? kSave : (chance(50) ? kEdit : kEnter);
      if (b == 3 && !working) key = QKeyCombination(Qt::Key_Delete);
      if ((b == 4 && creating) || (b == 5 && working && !creating)) key = QKeyCombination(Qt::Key_Escape);
      const bool viaKey = !viaItem && key.key() != Qt::Key_unknown && chance(30);
      action = QString::fromUtf8(viaItem ? items[b] : buttons[b]) + (viaKey ? q(" by key") : QString());
      if (b == 3) {
        confirmed = chance(70);
        MessageBox::setNextAnswer(confirmed ? MessageBox::Answer::Ok : MessageBox::Answer::Cancel);
        deleteIds = selectedIds();
        write = Write::Delete;
      }
      if ((b == 0 && model.mode == Mode::Creating) || (b == 1 && model.mode == Mode::Cloning) ||
          (b == 2 && (model.mode == Mode::Editing || model.mode == Mode::Bulk)))
        write = Write::Save;
      if (b == 2 && model.mode == Mode::Viewing) {
        model.editedId = currentId();
        model.bulkIds = selectedIds();
      }
      if (viaItem) {
        auto* a = get<QAction>(items[b]);
        if (b >= 4) w_->SyncMainMenu();  // as when the menu opens
        a->trigger();
      } else if (viaKey) {
        // Enter, F2 and Del from the grid; the others wherever the keyboard is.
        if (!working) grid->setFocus();
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(w_.get());
        QTest::keyClick(to, key.key(), key.keyboardModifiers());
      } else {
        QTest::mouseClick(button(buttons[b]), Qt::LeftButton);
      }
    } else if (kind < 62) {
      // Typing into an editor or a twin.
      const TextField& f = kTextFields[pick(int(std::size(kTextFields)))];
      const bool twin = chance(40);
      QLineEdit* e = get<QLineEdit>(twin ? f.twin : f.editor);
      // An editor that its twin covers is out of the user's reach.
      const bool covered = !twin && get<QLineEdit>(f.twin)->isVisible();
      const QString text = typedText(f.kind);
      action = QStringLiteral("type '%1' into %2").arg(text, e->objectName());
      if (usable(e) && !covered) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        typeKeys(e, text);
        model.typed[e->objectName()] = e->text();
      }
    } else if (kind < 68) {
      // A name typed or chosen in a list twin, or a choice in a list editor.
      static const char* const lists[] = {"gDBLookUpComboBox2", "gDBLookupCombobox3", "gDBLookupCombobox1",
                                          "gDBCombobox1",       "DBLookupComboBox1",  "DBLookupComboBox2",
                                          "DBLookupComboBox3",  "DBCombobox1"};
      auto* box = get<QComboBox>(lists[pick(8)]);
      action = QStringLiteral("choose in %1").arg(box->objectName());
      const bool covered = !box->objectName().startsWith(u'g') && get<QLineEdit>("gDBEdit1")->isVisible();
      if (usable(box) && !covered) {
        if (box->isEditable() && chance(50)) {
          const QString name = chance(50) && box->count() > 0 ? box->itemText(pick(box->count()))
                                                              : oneOf({"Никто Никтович", "Отдел кадров?"});
          action += u' ' + name;
          box->lineEdit()->selectAll();
          typeKeys(box->lineEdit(), name);
          QTest::keyClick(box->lineEdit(), Qt::Key_Return);
          model.typed[box->objectName()] = storedOf(box);
        } else if (box->count() > 0) {
          const int i = pick(box->count());
          box->setCurrentIndex(i);
          if (box->isEditable())
            model.typed[box->objectName()] = storedOf(box);
          else
            model.chosen[box->objectName()] = i;
        }
      }
    } else if (kind < 71) {
      // A flag of the editor or its twin.
      static const char* const boxes[] = {"DBCheckBox1",  "DBCheckBox2",  "DBCheckBox3",  "DBCheckBox4",
                                          "gDBCheckBox1", "gDBCheckbox2", "gDBCheckBox3", "gDBCheckBox4"};
      auto* c = get<QCheckBox>(boxes[pick(8)]);
      action = QStringLiteral("click %1").arg(c->objectName());
      if (usable(c)) {
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
        if (c->objectName().startsWith(u'g')) model.checked[c->objectName()] = c->checkState();
      }
    } else if (kind < 74) {
      // A date picked in the calendar.
      auto* picker = get<QDateEdit>(kind != 72 && chance(50) ? "DateTimePicker1" : "DateTimePicker2");
      const QDate date = QDate(2026, 1, 1).addDays(pick(3000));
      action = QStringLiteral("pick %1 in %2").arg(date.toString(Qt::ISODate), picker->objectName());
      if (usable(picker)) {
        // A date picked in the calendar, also the one it shows already.
        if (picker->date() == date)
          Q_EMIT picker->calendarWidget()->clicked(date);
        else
          picker->setDate(date);
        const bool expiry = picker->objectName() == u"DateTimePicker2";
        const bool twins = get<QLineEdit>("gDBEdit5")->isVisibleTo(w_.get());
        const QString target =
            twins ? (expiry ? q("gDBEdit6") : q("gDBEdit5")) : (expiry ? q("DBEdit6") : q("DBEdit5"));
        model.typed[target] = date.toString(QStringLiteral("yyyy-MM-dd"));
      }
    } else if (kind < 80) {
      // The filters.
      const int f = pick(4);
      if (f == 0) {
        action = q("click Только активные");
        QTest::mouseClick(get<QCheckBox>("CheckBox1"), Qt::LeftButton, {}, QPoint(6, 8));
      } else if (f == 3) {
        auto* box = get<QComboBox>("ComboBox3");
        action = q("type filter");
        if (usable(box)) box->setCurrentIndex(pick(3));
      } else {
        auto* picker = get<QDateTimeEdit>(f == 1 ? "DateTimePicker4" : "DateTimePicker5");
        action = QStringLiteral("filter date %1").arg(picker->objectName());
        if (usable(picker))
          picker->setDate(f == 1 ? QDate(2008, 1, 1).addDays(pick(8000)) : QDate(2100, 1, 1).addDays(-pick(30000)));
      }
    } else if (kind < 86) {
      // A search, or return all.
      auto* field = get<QComboBox>("ComboBox1");
      if (chance(30)) {
        action = q("return all");
        QTest::mouseClick(button("Button9"), Qt::LeftButton);
      } else {
        action = q("search");
        if (usable(field)) {
          field->setCurrentIndex(pick(10));
          auto* text = get<QLineEdit>("Edit1");
          if (usable(text)) text->setText(oneOf({"а", "Офис", "7", "%", "x'y", "", "30"}));
          auto* list = get<QComboBox>("ComboBox2");
          if (usable(list) && list->count() > 0) list->setCurrentIndex(pick(list->count()));
        }
        QTest::mouseClick(button("Button3"), Qt::LeftButton);
      }
    } else if (kind < 90) {
      // A title click sorts.
      const int column = pick(grid->model()->columnCount());
      action = QStringLiteral("title click %1").arg(column);
      QHeaderView* header = grid->horizontalHeader();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    } else if (kind == 92) {
      // The export: it reads the list as it stands and changes nothing in
      // the window.
      action = q("export");
      QStringList opened;
      platform::setShellOpenHook([&](const QString& path) { opened.append(path); });
      const int rows = w_->qLicList().recordCount();
      const bool appending = w_->qLicList().state() == db::Dataset::State::Insert;
      QTest::mouseClick(button("Button12"), Qt::LeftButton);
      platform::setShellOpenHook({});
      EXPECT_EQ(opened.size(), 1);
      if (!opened.isEmpty()) {
        EXPECT_EQ(reportstest::readSheet(opened[0]).rows, rows + 1 - (appending ? 1 : 0));
        QFile::remove(opened[0]);
      }
    } else if (kind < 93) {
      // A language switch.
      const QString code = oneOf({"en", "ru", "de"});
      action = QStringLiteral("language %1").arg(code);
      if (auto* a = w_->findChild<QAction*>(QStringLiteral("miLang_") + code)) a->trigger();
    } else if (kind < 95) {
      action = q("arrow key in the grid");
      if (usable(grid)) {
        grid->setFocus();
        QTest::keyClick(grid, chance(50) ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
      }
    } else if (kind < 97) {
      // A cell typed over in the grid (typing opens its editor where the
      // role has one; F2 edits the record, as Enter does).
      static const std::pair<int, const char*> cells[] = {{3, "name"}, {9, "notes"}, {10, "Qty"}, {11, "cost"}};
      const auto& [column, col] = cells[pick(4)];
      const int rows = grid->model()->rowCount();
      action = QStringLiteral("type into a cell of column %1").arg(column);
      if (usable(grid) && rows > 0) {
        const QModelIndex at = grid->model()->index(pick(rows), column);
        grid->scrollTo(at);
        grid->setFocus();
        grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        cellId = currentId();
        cellColumn = q(col);
        write = Write::Cell;
        if (grid->editTriggers() & QAbstractItemView::AnyKeyPressed) QTest::keyClick(grid, Qt::Key_1);
        if (auto* editor = grid->findChild<QLineEdit*>(); editor && editor->isVisible()) {
          editor->setText(oneOf({"12", "Ячейка", "abc", ""}));
          action += u' ' + editor->text();
          QTest::keyClick(editor, Qt::Key_Return);
        }
        testsupport::handlePostedEvents();  // the list is read again once the editor has closed
        QCoreApplication::processEvents();
      }
    } else {
      // Another user writes underneath: changes a record, marks it deleted
      // or adds one.
      write = Write::Other;
      const QList<qlonglong> ids = stored.keys();
      QList<qlonglong> live;
      for (qlonglong id : ids)
        if (stored[id].value(q("dtdelete")).isNull()) live.append(id);
      // Most often the record this window works on.
      qlonglong id = live.isEmpty() ? 0 : live[pick(int(live.size()))];
      if (chance(50) && (model.editedId || currentId())) id = model.editedId ? model.editedId : currentId();
      const int what = pick(5);
      if (what == 0) {
        action = QStringLiteral("other user marks %1 deleted").arg(id);
        other_.execute(q("UPDATE licenses SET dtdelete = GETDATE() WHERE id = :id"), {{q("id"), id}});
      } else if (what == 1) {
        action = QStringLiteral("other user renames %1").arg(id);
        other_.execute(q("UPDATE licenses SET name = name || '*' WHERE id = :id"), {{q("id"), id}});
      } else if (what == 2) {
        action = QStringLiteral("other user changes the notes of %1").arg(id);
        other_.execute(q("UPDATE licenses SET notes = 'коллега' WHERE id = :id"), {{q("id"), id}});
      } else if (what == 3) {
        action = QStringLiteral("other user sets a cost of %1 to three decimals").arg(id);
        other_.execute(q("UPDATE licenses SET cost = 1234.567 WHERE id = :id"), {{q("id"), id}});
      } else {
        action = q("other user adds a record");
        other_.execute(
            q("INSERT INTO licenses (name, DTexpire, type, active) VALUES ('Чужая', '2030-05-05', 'Договор', 1)"));
      }
    }

    // --- what the window shows ---------------------------------------------------
    if (qEnvironmentVariableIsSet("QUORIX_RANDOM_TRACE"))
      qInfo("%d %s -> %s [%s]", step, qPrintable(action), modeName(windowMode()),
            qPrintable(MessageBox::shown().join(u'|')));
    SCOPED_TRACE(QStringLiteral("run %1 (%2), step %3: %4")
                     .arg(run)
                     .arg(QString::fromUtf8(user))
                     .arg(step)
                     .arg(action)
                     .toStdString());
    const QStringList shown = MessageBox::shown();
    const QStringList allowed = allowedMessages();
    bool refused = false;  // a message other than the delete question
    for (const QString& m : shown) {
      bool ok = false;
      for (const QString& a : allowed) ok = ok || m.startsWith(a);
      EXPECT_TRUE(ok) << "unexpected message: " << m.toStdString();
      if (m != lang::TranslateText(lang::kMsgDeleteLicense)) refused = true;
    }
    ASSERT_EQ(platform::Application::escapedExceptions(), escapedBefore) << "an exception left a handler";

    // The mode the user's steps lead to.
    const Mode now = windowMode();
    const bool toSave = write == Write::Save;
    if (before == Mode::Viewing && now != Mode::Viewing) {
      // Entered by a command.
      EXPECT_TRUE(action.contains(u"Button6") || action.contains(u"Button7") || action.contains(u"Button4") ||
                  action.contains(u"N1") || action.contains(u"N3") || action.contains(u"N4") ||
                  action.contains(u"double click"))
          << "entered " << modeName(now);
      model = Expectation{
          now, {}, {}, now == Mode::Editing ? currentId() : 0, now == Mode::Bulk ? selectedIds() : QList<qlonglong>{},
          {}};
      if (now == Mode::Editing && action.contains(u"double click")) model.editedId = currentId();
    } else if (before != Mode::Viewing && now == Mode::Viewing) {
      // Left only by a save that went through or by a cancel.
      const bool cancel = action.contains(u"Button10") || action.contains(u"Button11") || action.contains(u"Cancel");
      EXPECT_TRUE(cancel || (toSave && !refused)) << "left " << modeName(before) << " without a save or a cancel";
    } else {
      EXPECT_EQ(now, before) << modeName(now) << " instead of " << modeName(before);
    }

    // Enabled commands by the mode.
    auto enabled = [&](const char* name) { return button(name)->isEnabled(); };
    if (now == Mode::Viewing) {
      EXPECT_EQ(w_->qLicList().state(), db::Dataset::State::Browse);
      EXPECT_TRUE(grid->isEnabled());
      EXPECT_TRUE(get<QGroupBox>("GroupBox1")->isEnabled());
      EXPECT_TRUE(get<QGroupBox>("GroupBox3")->isEnabled());
      EXPECT_FALSE(get<QLineEdit>("DBEdit1")->isEnabled());
      if (observer) {
        for (const char* b : {"Button4", "Button5", "Button6", "Button7", "Button10", "Button11"})
          EXPECT_FALSE(enabled(b)) << b;
      }
      // However the rows were selected, the twins show over the editors
      // when there are several, with what the rows share. (A list read
      // again empties the selection and leaves the twins as they were.)
      if (selecting && usable(grid) && selectedIds() != selectedBefore) {
        const QList<int> rows = w_->list().selectedRows();
        EXPECT_EQ(get<QLineEdit>("gDBEdit8")->isVisibleTo(w_.get()), rows.size() > 1) << rows.size() << " rows";
        if (rows.size() > 1) {
          db::Dataset& ds = w_->qLicList();
          auto shared = [&](const char* field) {
            const int f = ds.field(q(field));
            const QString first = registry::ListModel::displayText(ds.value(rows[0], f));
            for (int r : rows)
              if (registry::ListModel::displayText(ds.value(r, f)) != first) return QString();
            return first;
          };
          EXPECT_EQ(get<QLineEdit>("gDBEdit8")->text().toStdString(), shared("Наименование контрагента").toStdString());
          // A flag without a value is off.
          const int flag = ds.field(q("За 15 дней"));
          const bool on = ds.value(rows[0], flag).toBool();
          bool same = true;
          for (int r : rows) same = same && ds.value(r, flag).toBool() == on;
          EXPECT_EQ(get<QCheckBox>("gDBCheckBox1")->checkState(), !same ? Qt::PartiallyChecked
                                                                  : on  ? Qt::Checked
                                                                        : Qt::Unchecked);
        }
      }
    } else {
      EXPECT_FALSE(grid->isEnabled());
      EXPECT_FALSE(get<QGroupBox>("GroupBox1")->isEnabled()) << "search while " << modeName(now);
      EXPECT_FALSE(get<QGroupBox>("GroupBox3")->isEnabled()) << "filters while " << modeName(now);
      EXPECT_FALSE(enabled("Button5"));
      const bool creating = now == Mode::Creating || now == Mode::Cloning;
      EXPECT_EQ(enabled("Button6"), now == Mode::Creating);
      EXPECT_EQ(enabled("Button7"), now == Mode::Cloning);
      EXPECT_EQ(enabled("Button4"), !creating);
      EXPECT_EQ(enabled("Button10"), creating);
      EXPECT_EQ(enabled("Button11"), !creating);
      EXPECT_TRUE(get<QLineEdit>("DBEdit1")->isEnabled());
      // The dates are typed as well as picked.
      EXPECT_TRUE(get<QLineEdit>("DBEdit6")->isEnabled());
      // The pending record, and everything the user typed, are still there.
      EXPECT_EQ(w_->qLicList().state(), now == Mode::Bulk ? w_->qLicList().state()
                                        : creating        ? db::Dataset::State::Insert
                                                          : db::Dataset::State::Edit);
      if (now == Mode::Editing) {
        EXPECT_EQ(currentId(), model.editedId);
      }
      for (auto it = model.typed.begin(); it != model.typed.end(); ++it) {
        QWidget* widget = w_->findChild<QWidget*>(it.key());
        const QString text = qobject_cast<QLineEdit*>(widget) ? qobject_cast<QLineEdit*>(widget)->text()
                                                              : storedOf(qobject_cast<QComboBox*>(widget));
        EXPECT_EQ(text.toStdString(), it.value().toStdString()) << it.key().toStdString() << " lost what was typed";
      }
      if (now == Mode::Bulk) {
        EXPECT_TRUE(get<QLineEdit>("gDBEdit1")->isEnabled());
        // The category is written by the bulk save like the other lists.
        EXPECT_TRUE(get<QComboBox>("gDBLookupCombobox1")->isEnabled());
      }
    }

    // --- what the database holds --------------------------------------------------
    const Table after = table(write == Write::Other);
    const bool saved = toSave && !refused && now == Mode::Viewing;
    QList<qlonglong> mayChange;
    if (write == Write::Other) {
      stored = after;
      continue;
    }
    if (saved) {
      if (before == Mode::Creating || before == Mode::Cloning) {
        // One new record, holding what was typed.
        QList<qlonglong> added;
        for (qlonglong id : after.keys())
          if (!stored.contains(id)) added.append(id);
        ASSERT_EQ(added.size(), 1) << "a saved new record";
        const Record& rec = after[added[0]];
        for (auto it = model.typed.begin(); it != model.typed.end(); ++it)
          if (const TextField* f = fieldOfWidget(it.key()); f && !it.key().startsWith(u'g')) {
            EXPECT_TRUE(sameStored(rec.value(q(f->column)), it.value(), f->kind))
                << f->column << ": " << rec.value(q(f->column)).toString().toStdString() << " for typed "
                << it.value().toStdString();
          }
        // A new record is one its author may edit.
        if (QString::fromUtf8(user) == u"demo_head") {
          EXPECT_EQ(rec.value(q("DeptID")).toInt(), w_->role().deptId);
        }
        if (QString::fromUtf8(user) == u"demo_resp") {
          EXPECT_EQ(rec.value(q("responsible")).toInt(), ownWorker);
        }
        mayChange.append(added[0]);
      } else {
        const QList<qlonglong> ids = before == Mode::Bulk ? model.bulkIds : QList<qlonglong>{model.editedId};
        for (qlonglong id : ids) {
          const Record& rec = after.value(id);
          QStringList written;
          for (auto it = model.typed.begin(); it != model.typed.end(); ++it) {
            const TextField* f = fieldOfWidget(it.key());
            if (!f || it.key().startsWith(u'g') != (before == Mode::Bulk)) continue;
            if (before == Mode::Bulk && it.value().isEmpty()) continue;  // an empty twin writes nothing
            written.append(q(f->column));
            EXPECT_TRUE(sameStored(rec.value(q(f->column)), it.value(), f->kind))
                << "record " << id << " " << f->column << ": " << rec.value(q(f->column)).toString().toStdString()
                << " for typed " << it.value().toStdString();
          }
          // No record that another user deleted meanwhile is written.
          if (!stored.value(id).value(q("dtdelete")).isNull()) {
            EXPECT_EQ(changedColumns(stored.value(id), rec), QStringList{}) << "saved into the deleted record " << id;
          }
          // A key is one of a name the user chose from its list.
          for (const auto& [box, column] : listColumns) {
            const bool twinBox = box[0] == 'g';
            if (twinBox != (before == Mode::Bulk)) continue;
            const QVariant was = stored.value(id).value(q(column)), key = rec.value(q(column));
            if (was == key) continue;
            const QString name = model.typed.contains(q(box)) ? model.typed.value(q(box))
                                 : model.chosen.contains(q(box))
                                     ? w_->findChild<QComboBox*>(q(box))->itemText(model.chosen.value(q(box)))
                                     : QString();
            EXPECT_FALSE(name.isEmpty()) << "record " << id << ": " << column << " written, nothing chosen";
            EXPECT_FALSE(key.isNull()) << "record " << id << ": " << column << " cleared";
            EXPECT_EQ(key.toLongLong(), keyOf(q(box), name).toLongLong()) << "record " << id << ": " << column;
          }
          // Nothing but what a twin or an editor of the user writes.
          QStringList allowedColumns = written;
          allowedColumns.append(q("lastChangeUser"));
          if (before == Mode::Bulk) {
            // Exactly the twins the user changed: a name typed or chosen,
            // a flag clicked out of its gray.
            for (const auto& [box, column] : listColumns)
              if (box[0] == 'g' && !model.typed.value(q(box)).isEmpty()) allowedColumns.append(q(column));
            if (!model.typed.value(q("gDBCombobox1")).isEmpty()) allowedColumns.append(q("type"));
            static const std::pair<const char*, const char*> flagTwins[] = {{"gDBCheckBox1", "exp15days"},
                                                                            {"gDBCheckbox2", "exp30days"},
                                                                            {"gDBCheckBox3", "exp90days"},
                                                                            {"gDBCheckBox4", "autoRenew"}};
            for (const auto& [twin, column] : flagTwins) {
              const Qt::CheckState state = model.checked.value(q(twin), Qt::PartiallyChecked);
              if (state == Qt::PartiallyChecked) continue;
              allowedColumns.append(q(column));
              EXPECT_EQ(rec.value(q(column)).toBool(), state == Qt::Checked) << "record " << id << ": " << column;
            }
          } else {
            for (const char* c : {"category", "responsible", "DeptID", "type", "exp15days", "exp30days", "exp90days",
                                  "autoRenew", "DTstart", "DTexpire"})
              allowedColumns.append(q(c));
          }
          for (const QString& c : changedColumns(stored.value(id), rec))
            EXPECT_TRUE(allowedColumns.contains(c))
                << "record " << id << ": " << c.toStdString() << " written untouched";
          mayChange.append(id);
        }
      }
    } else if (write == Write::Delete && confirmed && !refused &&
               shown.contains(lang::TranslateText(lang::kMsgDeleteLicense))) {
      for (qlonglong id : deleteIds) EXPECT_FALSE(after.value(id).value(q("dtdelete")).isNull()) << "deleted " << id;
      mayChange = deleteIds;
    } else if (write == Write::Flag && flagId && !refused && before == Mode::Viewing) {
      const QVariant was = stored.value(flagId).value(flagColumn);
      const QStringList changed = changedColumns(stored.value(flagId), after.value(flagId));
      EXPECT_TRUE(within(changed, {flagColumn, q("lastChangeUser")}))
          << "record " << flagId << " changed in " << changed.join(u',').toStdString();
      if (!changed.isEmpty()) {
        EXPECT_EQ(after.value(flagId).value(flagColumn).toBool(), was.isNull() ? true : !was.toBool())
            << "flag of " << flagId;
      }
      mayChange = {flagId};
    }
    if (write == Write::Cell && cellId && !refused) {
      const QStringList changed = changedColumns(stored.value(cellId), after.value(cellId));
      EXPECT_TRUE(within(changed, {cellColumn, q("lastChangeUser")}))
          << "record " << cellId << " changed in " << changed.join(u',').toStdString();
      mayChange = {cellId};
    }
    for (auto it = after.begin(); !after.isSharedWith(stored) && it != after.end(); ++it) {
      if (mayChange.contains(it.key())) {
        // Written by the window: only where the user may, and as theirs.
        if (changedColumns(stored.value(it.key()), it.value()).isEmpty()) continue;
        if (stored.contains(it.key())) {
          EXPECT_TRUE(mayChangeRecord(stored.value(it.key())))
              << "record " << it.key() << " changed without the right to change it";
        }
        EXPECT_EQ(it.value().value(q("lastChangeUser")).toString().toStdString(), user)
            << "record " << it.key() << ": the author of the change";
        continue;
      }
      EXPECT_TRUE(stored.contains(it.key())) << "record " << it.key() << " added by " << action.toStdString();
      const QStringList changed = changedColumns(stored.value(it.key()), it.value());
      EXPECT_TRUE(changed.isEmpty()) << "record " << it.key() << " changed in " << changed.join(u',').toStdString();
    }
    stored = after;
    if (now == Mode::Viewing) model = Expectation{};
  }
}

TEST_P(ActionSequenceTest, WorkIsNeverLostAndNothingUnsavedIsWritten) {
  bool ok = false;
  const unsigned chosen = qEnvironmentVariable("QUORIX_RANDOM_RUN").toUInt(&ok);
  const int steps = qEnvironmentVariableIntValue("QUORIX_RANDOM_STEPS");
  runSequence(GetParam().user, ok ? chosen : GetParam().run, steps > 0 ? steps : 1200);
}

INSTANTIATE_TEST_SUITE_P(Roles, ActionSequenceTest,
                         ::testing::Values(Role{"demo_admin", 1101}, Role{"demo_head", 2202}, Role{"demo_resp", 3303},
                                           Role{"demo_observer", 4404}),
                         [](const ::testing::TestParamInfo<Role>& role) {
                           return std::string(role.param.user + 5);  // without "demo_"
                         });

}  // namespace
