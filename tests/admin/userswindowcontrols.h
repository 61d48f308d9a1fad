#pragma once
// What a test does in the users window as the user does it: finds its
// controls, presses the navigator's buttons, types key by key, chooses in a
// box, clicks a person in the grid, and answers the password dialog.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "admin/userswindow.h"
#include "db/dataset.h"
#include "testsupport.h"

namespace userswindowtest {

struct UsersWindowControls {
  template <typename T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void press(admin::UsersWindow& w, const char* navigatorButton) {
    QToolButton* b = child<QToolButton>(w, navigatorButton);
    ASSERT_TRUE(b->isEnabled()) << navigatorButton;
    b->click();
  }
  // Typing into an editor, key by key, as the user does.
  static void type(QWidget& w, const char* edit, const QString& text) {
    auto* e = child<QLineEdit>(w, edit);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    testsupport::typeKeys(e, text);
  }
  static void choose(admin::UsersWindow& w, const char* box, const char* item) {
    auto* b = child<QComboBox>(w, box);
    const int i = b->findText(QString::fromUtf8(item));
    ASSERT_GE(i, 0) << item;
    b->setCurrentIndex(i);
    Q_EMIT b->activated(i);
  }
  // Makes the person with this name current, by a click in the grid.
  static void select(admin::UsersWindow& w, const char* name) {
    db::Dataset& ds = w.qEmploee();
    for (int r = 0; r < ds.recordCount(); ++r)
      if (ds.value(r, ds.field(QStringLiteral("FIO"))).toString() == QString::fromUtf8(name)) {
        QTableView* g = child<QTableView>(w, "DBGrid1");
        const QModelIndex at = g->model()->index(r, 3);
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
        ASSERT_EQ(ds.recNo(), r);
        return;
      }
    FAIL() << "no person " << name;
  }
  // Answers the password dialog that the next click opens.
  static void answerPassword(const QString& password) {
    testsupport::onNextModal([password](QDialog* d) {
      d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(password);
      d->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(password);
      d->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
  }
};

}  // namespace userswindowtest
