// The register settings from the main window: the administrator alone
// reaches them; a new default currency is what the next new record takes,
// while every stored record keeps its own.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "registry/commands.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using windowtest::q;

class RegisterSettingsCommand : public windowtest::RegisterWindowTest {};

TEST_F(RegisterSettingsCommand, ANewDefaultCurrencyIsTheNextNewRecordsAndRelabelsNoStoredOne) {
  auto w = signIn();
  const db::Result before = sql(q("select ID, currency from licenses order by ID"));
  bool opened = false;
  testsupport::onNextModal([&](QDialog* d) {
    opened = true;
    auto* currency = d->findChild<QLineEdit*>(q("currencyEdit"));
    currency->selectAll();
    testsupport::typeKeys(currency, q("usd"));
    d->findChild<QPushButton*>(q("okButton"))->click();
  });
  w->findChild<QAction*>(q("miRegisterSettings"))->trigger();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(MessageBox::shown().isEmpty()) << MessageBox::shown().join(u'\n').toStdString();
  EXPECT_EQ(sql(q("select Value from LicSettings where Name = 'DefaultCurrency'")).rows[0][0].toString(), q("USD"));
  EXPECT_EQ(sql(q("select ID, currency from licenses order by ID")).rows, before.rows);

  button(*w, "Button6")->click();  // create
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit12")->text(), q("USD"));
}

TEST_F(RegisterSettingsCommand, OnlyAnAdministratorReachesIt) {
  for (const char* user : {"demo_head", "demo_resp", "demo_observer"}) {
    SCOPED_TRACE(user);
    auto w = signIn(q(user));
    w->SyncMainMenu();
    EXPECT_FALSE(w->commands().mayRun(registry::Command::RegisterSettings));
    auto* item = w->findChild<QAction*>(q("miRegisterSettings"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible() && item->isEnabled());
    // Past the menu, the command opens nothing.
    EXPECT_FALSE(opensModal([&] {
      w->commands().action(registry::Command::RegisterSettings)->trigger();
      w->administration().miRegisterSettingsClick();
    }));
  }
  auto w = signIn(q("demo_admin"));
  w->SyncMainMenu();
  EXPECT_TRUE(w->commands().mayRun(registry::Command::RegisterSettings));
}

}  // namespace
