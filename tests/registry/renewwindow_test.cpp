// Renew... and Terms... in the main window, for each role: the terms window
// offers the next term to whoever may change the record, renews it by its
// button and keeps the record current in the list; a refused or overtaken
// renewal keeps the window open and writes nothing. The rollover at the
// sign-in shows the record in its new term.

#include <gtest/gtest.h>

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>

#include "lang/language.h"
#include "lang/strings.h"
#include "platform/ui/messagebox.h"
#include "register/fieldtext.h"
#include "register/renewal.h"
#include "registry/termsdialog.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::MainWindow;
using windowtest::kOtherDeptRow;
using windowtest::kOwnRow;
using windowtest::q;

QDate dateOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QString) return QDate::fromString(v.toString().left(10), Qt::ISODate);
  return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

class RenewWindowTest : public windowtest::RegisterWindowTest {
 protected:
  static QAction* item(MainWindow& w, const char* name) {
    w.SyncMainMenu();  // as when the menu opens
    return w.findChild<QAction*>(q(name));
  }
  template <typename T>
  static T* in(QDialog* d, const char* name) {
    T* c = d->findChild<T*>(q(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  qlonglong terms(const char* row) {
    return sql(q("SELECT COUNT(*) FROM LicTerms t INNER JOIN licenses l ON l.id = t.RecordID WHERE l.name = :n"),
               {{"n", q(row)}})
        .rows.at(0)
        .at(0)
        .toLongLong();
  }
  static QString currentName(MainWindow& w) { return w.qLicList().value(q("Наименование")).toString(); }
};

TEST_F(RenewWindowTest, EachRoleRenewsWhatItMayChange) {
  struct Case {
    const char* login;  // empty: the administrator of the operating system
    const char* row;
    bool mayRenew;
  };
  const Case cases[] = {
      {"", kOtherDeptRow, true},    {"demo_head", kOwnRow, true},        {"demo_head", kOtherDeptRow, false},
      {"demo_resp", kOwnRow, true}, {"demo_resp", kOtherDeptRow, false}, {"demo_observer", kOwnRow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.login) + " / " + c.row);
    SetUp();
    auto w = signIn(q(c.login));
    click(*w, c.row);
    ASSERT_EQ(currentName(*w), q(c.row));
    EXPECT_EQ(item(*w, "miRenew")->isEnabled(), c.mayRenew);
    ASSERT_TRUE(item(*w, "miTerms")->isEnabled());
    const QDate expiry = dateOf(column(c.row, "DTexpire"));
    MessageBox::clearShown();
    bool opened = false;
    testsupport::onNextModal([&](QDialog* d) {
      opened = true;
      auto* grid = in<QTableWidget>(d, "TermsGrid");
      EXPECT_EQ(grid->rowCount(), 1);  // the current term alone
      EXPECT_EQ(in<QGroupBox>(d, "NewTermBox")->isVisible(), c.mayRenew);
      EXPECT_EQ(in<QPushButton>(d, "RenewButton")->isVisible(), c.mayRenew);
      // Enter renews where a renewal is offered, else closes.
      EXPECT_EQ(in<QPushButton>(d, "RenewButton")->isDefault(), c.mayRenew);
      EXPECT_EQ(in<QPushButton>(d, "CloseButton")->isDefault(), !c.mayRenew);
      if (!c.mayRenew) {
        in<QPushButton>(d, "CloseButton")->click();
        return;
      }
      // The next term starts the day after the current one ends.
      EXPECT_EQ(in<QDateEdit>(d, "StartEdit")->date(), expiry.addDays(1));
      EXPECT_EQ(in<QDateEdit>(d, "ExpiryEdit")->date(), registry::nextExpiry(expiry, 12));
      in<QPushButton>(d, "RenewButton")->click();
    });
    item(*w, c.mayRenew ? "miRenew" : "miTerms")->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(terms(c.row), c.mayRenew ? 1 : 0);
    if (c.mayRenew) {
      const QDate renewed = registry::nextExpiry(expiry, 12);
      EXPECT_EQ(dateOf(column(c.row, "DTexpire")), renewed);
      // The list shows the new term on the same, current record.
      EXPECT_EQ(currentName(*w), q(c.row));
      EXPECT_EQ(dateOf(w->qLicList().value(q("Дата окончания"))), renewed);
      EXPECT_EQ(MessageBox::shown().value(0),
                lang::TranslateText(lang::kMsgRenewDone).arg(q(c.row), registry::dateText(renewed)));
    }
  }
}

TEST_F(RenewWindowTest, RefusedOrOvertakenRenewalKeepsTheWindowOpen) {
  auto w = signIn();
  click(*w, kOwnRow);
  const QDate expiry = dateOf(column(kOwnRow, "DTexpire"));
  QStringList shown;
  bool stillOpen = true;
  testsupport::onNextModal([&](QDialog* d) {
    auto* renew = in<QPushButton>(d, "RenewButton");
    const auto attempt = [&](const std::function<void()>& type) {
      MessageBox::clearShown();
      type();
      renew->click();
      shown.append(MessageBox::shown().value(0));
      stillOpen = stillOpen && d->isVisible();
    };
    attempt([&] { in<QLineEdit>(d, "CostEdit")->setText(q("много")); });
    attempt([&] {
      in<QLineEdit>(d, "CostEdit")->setText(q("100"));
      in<QDateEdit>(d, "StartEdit")->setDate(expiry);
      in<QDateEdit>(d, "ExpiryEdit")->setDate(expiry);
    });
    attempt([&] {
      in<QDateEdit>(d, "StartEdit")->setDate(expiry.addDays(1));
      in<QDateEdit>(d, "ExpiryEdit")->setDate(expiry.addYears(1));
      in<QLineEdit>(d, "CurrencyEdit")->setText(q("EU"));
    });
    // Another user saves the record while the window is open.
    attempt([&] {
      in<QLineEdit>(d, "CurrencyEdit")->setText(q("EUR"));
      sql(q("UPDATE licenses SET notes = 'x', lastChange = :now WHERE name = :n"),
          {{"now", QDateTime::currentDateTime()}, {"n", q(kOwnRow)}});
    });
    // What was typed stays; the renewal now goes through.
    EXPECT_EQ(in<QLineEdit>(d, "CurrencyEdit")->text(), q("EUR"));
    renew->click();
  });
  item(*w, "miRenew")->trigger();
  ASSERT_EQ(shown.size(), 4);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(shown[0].contains(q("много"))) << shown[0].toStdString();
  EXPECT_EQ(shown[1], lang::TranslateText(lang::kMsgRenewEndsTooEarly).arg(registry::dateText(expiry)));
  EXPECT_EQ(shown[2], lang::TranslateText(lang::kMsgRenewWrongCurrency).arg(q("EU")));
  EXPECT_EQ(shown[3], lang::TranslateText(lang::kMsgChangedMeanwhile));
  EXPECT_EQ(terms(kOwnRow), 1);
  EXPECT_EQ(column(kOwnRow, "currency").toString(), q("EUR"));
  EXPECT_EQ(column(kOwnRow, "notes").toString(), q("x"));
}

TEST_F(RenewWindowTest, SignInRollsOverTheUsersExpiredAutoRenewals) {
  // Expired yesterday, renewing by itself for a month: one in the
  // responsible person's reach, one outside it.
  for (const char* row : {kOwnRow, kOtherDeptRow})
    sql(q("UPDATE licenses SET autoRenew = 1, renewMonths = 1, DTexpire = :d WHERE name = :n"),
        {{"d", QDate::currentDate().addDays(-1)}, {"n", q(row)}});
  auto w = signIn(q("demo_resp"));
  EXPECT_EQ(terms(kOwnRow), 1);
  EXPECT_EQ(terms(kOtherDeptRow), 0);
  EXPECT_GT(dateOf(column(kOwnRow, "DTexpire")), QDate::currentDate());
  // Said in the status bar, with no question to answer.
  EXPECT_EQ(w->statusBar()->currentMessage(), lang::TranslateText(lang::kMsgRolledOver).arg(1));
  click(*w, kOwnRow);
  EXPECT_EQ(dateOf(w->qLicList().value(q("Дата окончания"))), dateOf(column(kOwnRow, "DTexpire")));
  // The terms window lists the closed term before the current one.
  testsupport::onNextModal([&](QDialog* d) {
    auto* grid = in<QTableWidget>(d, "TermsGrid");
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 6)->text(), lang::TranslateText(lang::kTermsAuto));
    EXPECT_EQ(grid->item(1, 6)->text(), lang::TranslateText(lang::kTermsCurrent));
    in<QPushButton>(d, "CloseButton")->click();
  });
  item(*w, "miTerms")->trigger();
}

TEST_F(RenewWindowTest, AFailedRolloverIsShownAndTheSignInGoesOn) {
  sql(q("UPDATE licenses SET autoRenew = 1, renewMonths = 1, DTexpire = :d WHERE name = :n"),
      {{"d", QDate::currentDate().addDays(-1)}, {"n", q(kOwnRow)}});
  // A register whose terms table cannot take the closed term.
  sql(q("DROP TABLE LicTerms"));
  MessageBox::clearShown();
  auto w = signIn(q("demo_resp"));
  ASSERT_FALSE(MessageBox::shown().isEmpty());
  EXPECT_TRUE(MessageBox::shown().value(0).startsWith(lang::TranslateText(lang::kMsgRolloverFailed)));
  // Nothing half-written: the record keeps its term, and the list is there.
  EXPECT_EQ(dateOf(column(kOwnRow, "DTexpire")), QDate::currentDate().addDays(-1));
  EXPECT_GE(rowOf(*w, kOwnRow), 0);
}

TEST_F(RenewWindowTest, SignInNamesARecordTooManyTermsBehind) {
  sql(q("UPDATE licenses SET autoRenew = 1, renewMonths = 1, DTexpire = :d WHERE name = :n"),
      {{"d", QDate(1900, 1, 31)}, {"n", q(kOwnRow)}});
  MessageBox::clearShown();
  auto w = signIn(q("demo_resp"));
  EXPECT_EQ(MessageBox::shown(),
            QStringList{lang::TranslateText(lang::kMsgRolloverTooFarBehind) + u'\n' +
                        lang::TranslateText(lang::kMsgRolloverBehindItem).arg(q(kOwnRow), q("1900-01-31"))});
  EXPECT_EQ(terms(kOwnRow), 0);
  EXPECT_EQ(dateOf(column(kOwnRow, "DTexpire")), QDate(1900, 1, 31));
}

TEST_F(RenewWindowTest, TermsWindowShowsANameAsTyped) {
  const QString name = q("<h1>Big</h1><img src=\"/tmp/x.png\"> & Co");
  sql(q("UPDATE licenses SET name = :name WHERE name = :n"), {{"name", name}, {"n", q(kOwnRow)}});
  auto w = signIn();
  registry::TermsDialog dialog(w->connection(), w->role(), w.get());
  dialog.load(sql(q("SELECT id FROM licenses WHERE name = :n"), {{"n", name}}).rows.at(0).at(0).toInt());
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    // No label of the window reads markup; the name's label shows it as typed.
    if (Qt::mightBeRichText(label->text())) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
  }
  EXPECT_EQ(dialog.findChild<QLabel*>(q("NameLabel"))->text(), name);
}

}  // namespace
