#pragma once
// The fixture of the main-window tests that change the register: a fresh
// demo database per test, windows signed in on it, a connection of its own
// for what another user does or what the database holds, and the look-ups
// of controls, rows and grid columns.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "db/connection.h"
#include "lang/formtranslation.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "registry/admincommands.h"
#include "registry/commands.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "registry/reportcommands.h"
#include "testsupport.h"

namespace windowtest {

inline QString q(const char* s) { return QString::fromUtf8(s); }

// Rows of the demo register: department 1 is the head's and the responsible
// person's; demo_resp is responsible for the first; the third belongs to
// department 2.
inline constexpr const char* kOwnRow = "Крамвель Бэкап Сервер";
inline constexpr const char* kSameDeptRow = "Стратокод IDE Профессиональная";
inline constexpr const char* kOtherDeptRow = "Ладогрид Офис Стандарт";

// The look-ups of controls, rows and grid columns of a main window, and
// clicks and typing as the user makes them, for any fixture that opens one.
struct WindowControls {
  // A control of the window or dialog, by object name.
  template <typename T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(q(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // The visible window of the application with this object name (the due
  // list, the totals), or nullptr.
  static QWidget* window(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == q(name) && w->isVisible()) return w;
    return nullptr;
  }
  static QTableView* grid(registry::MainWindow& w) { return child<QTableView>(w, "DBGrid1"); }
  // The list row of the record with this name; -1 when it is not listed.
  static int rowOf(registry::MainWindow& w, const char* name) {
    db::Dataset& ds = w.qLicList();
    for (int r = 0; r < ds.recordCount(); ++r)
      if (ds.value(r, ds.field(q("Наименование"))).toString() == q(name)) return r;
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  // The grid column that shows a field.
  static int columnOf(registry::MainWindow& w, const char* field) {
    QAbstractItemModel* m = grid(w)->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal, lang::kFieldNameRole).toString() == q(field)) return c;
    ADD_FAILURE() << "no column " << field;
    return 0;
  }

  static QPushButton* button(registry::MainWindow& w, const char* name) { return child<QPushButton>(w, name); }
  // The button's own state (its group box aside).
  static bool on(registry::MainWindow& w, const char* name) {
    return !button(w, name)->testAttribute(Qt::WA_ForceDisabled);
  }

  // A mouse click on a cell of the grid, as the user makes it.
  static void click(registry::MainWindow& w, const char* row, Qt::KeyboardModifiers mods = {},
                    const char* field = "Наименование") {
    QTableView* g = grid(w);
    const QModelIndex at = g->model()->index(rowOf(w, row), columnOf(w, field));
    g->scrollTo(at);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, mods, g->visualRect(at).center());
  }
  static void type(registry::MainWindow& w, const char* edit, const QString& text) {
    auto* e = child<QLineEdit>(w, edit);
    e->setText(text);
  }
  // A name typed into a dialog's field Edit1, then one of its buttons
  // pressed (the category dialog, the departments window).
  static void typeAndPress(QDialog* d, const QString& name, const char* press) {
    d->findChild<QLineEdit*>(q("Edit1"))->setText(name);
    d->findChild<QPushButton*>(q(press))->click();
  }
  // Whether `act` opens a modal window, which is closed again at once so
  // that the test never waits for a person.
  static bool opensModal(const std::function<void()>& act) {
    bool opened = false;
    QObject scope;
    QTimer::singleShot(50, &scope, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        opened = true;
        m->close();
      }
    });
    act();
    return opened;
  }
  // The texts of a box's items, in order.
  static QStringList items(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out.append(box->itemText(i));
    return out;
  }
};

class RegisterWindowTest : public ::testing::Test, protected WindowControls {
 protected:
  void SetUp() override {
    demo_ = std::make_unique<testsupport::DemoDatabase>();
    platform::MessageBox::setTestMode(true);
    lang::resetLanguage();
  }

  // A shown main window signed in as `user` (empty: the operating-system
  // account, an administrator, as under Windows authentication).
  std::unique_ptr<registry::MainWindow> signIn(const QString& user = {}) {
    auto w = std::make_unique<registry::MainWindow>();
    w->connection().open(user.isEmpty() ? demo_->osLogin() : demo_->sqlLogin(user));
    w->reopenRole();
    w->resize(1897, 1004);
    w->show();
    return w;
  }

  // Runs a statement on a connection of its own, as another user would.
  db::Result sql(const QString& text, const db::Params& params = {}) {
    db::Connection c;
    c.open(demo_->osLogin());
    return c.run(text, params).result;
  }

  QVariant column(const char* name, const char* col) {
    const db::Result r = sql(QStringLiteral("SELECT %1 FROM licenses WHERE name = :n").arg(q(col)), {{"n", q(name)}});
    return r.rows.isEmpty() ? QVariant() : r.rows[0][0];
  }
  qlonglong count(const QString& text) { return sql(text).rows.at(0).at(0).toLongLong(); }
  // Every column of a stored record, by column name.
  QVariantMap stored(const char* name) {
    const db::Result r = sql(q("SELECT * FROM licenses WHERE name = :n"), {{"n", q(name)}});
    QVariantMap row;
    for (int c = 0; r.rows.size() == 1 && c < r.columns.size(); ++c) row.insert(r.columns[c], r.rows[0][c]);
    return row;
  }
  // The columns whose values differ between two states of a record.
  static QStringList changedColumns(const QVariantMap& before, const QVariantMap& after) {
    QStringList changed;
    for (auto it = before.begin(); it != before.end(); ++it)
      if (after.value(it.key()) != it.value()) changed.append(it.key());
    return changed;
  }

  std::unique_ptr<testsupport::DemoDatabase> demo_;
};

}  // namespace windowtest
