// The register settings (default currency, escalation days) against the
// embedded demo database: values checked as typed, written by an
// administrator alone (as signed in and as the register says at the write),
// records already stored keeping their currency, and the dialog that an
// administrator changes them in.

#include "admin/registersettings.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "admin/registersettingsdialog.h"
#include "db/connection.h"
#include "db/error.h"
#include "lang/language.h"
#include "lang/strings.h"
#include "platform/ui/messagebox.h"
#include "register/registersettings.h"
#include "testsupport.h"

namespace {

using platform::MessageBox;
using rights::Role;

QString q(const char* s) { return QString::fromUtf8(s); }

class RegisterSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    lang::resetLanguage();
    os_.open(demo_.osLogin());
  }
  void TearDown() override { MessageBox::clearShown(); }

  db::RegisterSettings stored() { return db::readRegisterSettings(os_); }
  void store(const char* name, const QVariant& value) {
    os_.execute(q("update LicSettings set Value = :v where Name = :n"), {{q("v"), value}, {q("n"), q(name)}});
  }
  static rights::RoleRecord user(Role role) { return {true, role, QString(), 1, {}}; }

  testsupport::DemoDatabase demo_;
  db::Connection os_;
};

TEST_F(RegisterSettingsTest, StoredValuesReadAsTheRegisterUsesThem) {
  // What the script puts in, and what a hand-edited table may hold: a value
  // that is no code or no number in range reads as the default.
  const struct {
    const char* currency;
    QVariant days;
    const char* currencyRead;
    int daysRead;
  } cases[] = {
      {"RUB", "7", "RUB", 7},
      {" usd ", "0", "USD", 0},
      {"EURO", "-1", "RUB", 7},
      {"E1R", "366", "RUB", 7},
      {"", "x", "RUB", 7},
      {"chf", "365", "CHF", 365},
      {"EUR", QVariant(QMetaType::fromType<QString>()), "EUR", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currency);
    store(db::kSettingDefaultCurrency, q(c.currency));
    store(db::kSettingEscalationDays, c.days);
    const db::RegisterSettings s = stored();
    EXPECT_EQ(s.defaultCurrency, q(c.currencyRead));
    EXPECT_EQ(s.escalationDays, c.daysRead);
    // The register's logic reads the same.
    EXPECT_EQ(registry::readRegisterSettings(os_), s);
  }
  // A missing row is the default too.
  os_.execute(q("delete from LicSettings"));
  EXPECT_EQ(stored(), db::RegisterSettings());
}

TEST_F(RegisterSettingsTest, ValuesAreCheckedAsTyped) {
  lang::LoadLanguage(q("en"));
  const struct {
    const char* currency;
    int days;
    const char* stored;  // nullptr: refused
  } cases[] = {
      {"eur", 7, "EUR"},   {" usd ", 0, "USD"}, {"Chf", 365, "CHF"}, {"EU", 7, nullptr},   {"EURO", 7, nullptr},
      {"E1R", 7, nullptr}, {"ЕВР", 7, nullptr}, {"", 7, nullptr},    {"EUR", -1, nullptr}, {"EUR", 366, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.days));
    if (c.stored) {
      const db::RegisterSettings s = admin::checkedRegisterSettings(q(c.currency), c.days);
      EXPECT_EQ(s.defaultCurrency, q(c.stored));
      EXPECT_EQ(s.escalationDays, c.days);
    } else {
      const QString refusal = testsupport::errorOf([&] { admin::checkedRegisterSettings(q(c.currency), c.days); });
      // The refusal names what is wrong.
      if (c.days < 0 || c.days > 365)
        EXPECT_TRUE(refusal.contains(q("365"))) << refusal.toStdString();
      else
        EXPECT_TRUE(refusal.contains(q(c.currency).trimmed())) << refusal.toStdString();
    }
  }
  lang::resetLanguage();
}

TEST_F(RegisterSettingsTest, OnlyAnAdministratorWritesAndOnlyWhenTheRegisterStillSaysSo) {
  const QString refusal = lang::TranslateText(lang::kMsgNoRightToRegisterSettings);
  const struct {
    const char* login;
    Role signedInAs;  // the role of the sign-in, as the main window holds it
    bool written;
  } cases[] = {
      {"demo_admin", Role::Administrator, true},
      {"demo_head", Role::DepartmentHead, false},
      {"demo_resp", Role::Responsible, false},
      {"demo_observer", Role::Observer, false},
      // Made an administrator since the sign-in: the sign-in's role counts too.
      {"demo_admin", Role::DepartmentHead, false},
      // No longer an administrator in the register.
      {"demo_head", Role::Administrator, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.login) + " " + std::to_string(int(c.signedInAs)));
    store(db::kSettingDefaultCurrency, q("RUB"));
    store(db::kSettingEscalationDays, q("7"));
    db::Connection connection;
    connection.open(demo_.sqlLogin(q(c.login)));
    const rights::RoleRecord u = user(c.signedInAs);
    const db::RegisterSettings wanted{q("EUR"), 14};
    if (c.written) {
      admin::saveRegisterSettings(connection, &u, wanted);
      EXPECT_EQ(stored(), wanted);
    } else {
      EXPECT_EQ(testsupport::errorOf([&] { admin::saveRegisterSettings(connection, &u, wanted); }), refusal);
      EXPECT_EQ(stored(), db::RegisterSettings());
    }
    EXPECT_FALSE(connection.inTransaction());
  }
  // Nobody signed in writes nothing either; nor does a value refused.
  db::Connection admin;
  admin.open(demo_.sqlLogin(q("demo_admin")));
  EXPECT_EQ(testsupport::errorOf([&] { admin::saveRegisterSettings(admin, nullptr, {q("EUR"), 1}); }), refusal);
  const rights::RoleRecord a = user(Role::Administrator);
  EXPECT_FALSE(testsupport::errorOf([&] { admin::saveRegisterSettings(admin, &a, {q("EURO"), 1}); }).isEmpty());
  EXPECT_EQ(stored(), db::RegisterSettings());
}

TEST_F(RegisterSettingsTest, ANewDefaultCurrencyRelabelsNoStoredRecord) {
  auto currencies = [this] {
    QStringList rows;
    for (const QVariantList& r : os_.query(q("select ID, currency from licenses order by ID")).rows)
      rows << r[0].toString() + u'|' + r[1].toString();
    return rows;
  };
  const QStringList before = currencies();
  ASSERT_FALSE(before.isEmpty());
  const qlonglong logged = os_.query(q("select count(*) from LicLogs")).rows[0][0].toLongLong();
  const rights::RoleRecord a = user(Role::Administrator);
  admin::saveRegisterSettings(os_, &a, {q("USD"), 7});
  EXPECT_EQ(stored().defaultCurrency, q("USD"));
  EXPECT_EQ(currencies(), before);
  EXPECT_EQ(os_.query(q("select count(*) from LicLogs")).rows[0][0].toLongLong(), logged);
}

// The dialog as the administrator works it.
class RegisterSettingsDialogTest : public RegisterSettingsTest {
 protected:
  template <typename T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(q(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void type(QWidget& w, const char* edit, const QString& text) {
    auto* e = child<QLineEdit>(w, edit);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    testsupport::typeKeys(e, text);
  }
  rights::RoleRecord administrator_ = user(Role::Administrator);
};

TEST_F(RegisterSettingsDialogTest, OkWritesWhatIsTypedAndARefusedValueKeepsTheDialogOpen) {
  store(db::kSettingEscalationDays, q("3"));
  admin::RegisterSettingsDialog d(&os_, &administrator_);
  d.show();
  // It opens with what the register holds.
  EXPECT_EQ(child<QLineEdit>(d, "currencyEdit")->text(), q("RUB"));
  EXPECT_EQ(child<QSpinBox>(d, "escalationBox")->value(), 3);

  type(d, "currencyEdit", q("U1"));
  child<QPushButton>(d, "okButton")->click();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].contains(q("U1")));
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(child<QLineEdit>(d, "currencyEdit")->text(), q("U1"));
  EXPECT_EQ(stored().defaultCurrency, q("RUB"));

  MessageBox::clearShown();
  type(d, "currencyEdit", q("usd"));
  auto* days = child<QSpinBox>(d, "escalationBox");
  days->selectAll();
  testsupport::typeKeys(days, q("10"));  // typed, not yet confirmed by Enter
  child<QPushButton>(d, "okButton")->click();
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(stored(), (db::RegisterSettings{q("USD"), 10}));
  EXPECT_EQ(d.saved(), stored());
}

TEST_F(RegisterSettingsDialogTest, CancelWritesNothing) {
  admin::RegisterSettingsDialog d(&os_, &administrator_);
  d.show();
  type(d, "currencyEdit", q("EUR"));
  child<QPushButton>(d, "cancelButton")->click();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_EQ(stored(), db::RegisterSettings());
}

TEST_F(RegisterSettingsDialogTest, ARefusedRightIsShownAndNothingWritten) {
  // An administrator at the sign-in whom the register has made a head since.
  db::Connection head;
  head.open(demo_.sqlLogin(q("demo_head")));
  admin::RegisterSettingsDialog d(&head, &administrator_);
  d.show();
  type(d, "currencyEdit", q("EUR"));
  child<QPushButton>(d, "okButton")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kMsgNoRightToRegisterSettings)});
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(stored(), db::RegisterSettings());
}

}  // namespace
