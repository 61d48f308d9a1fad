// The administration windows on a laptop's screen (1366x768, as it is and at
// 150 %), in Russian and in the longer other languages: each opens within
// the screen, can be resized, shows no control outside the screen or cut,
// and its grid's columns are as wide as their titles.

#include <gtest/gtest.h>

#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <functional>

#include "admin/categorydialog.h"
#include "admin/logwindow.h"
#include "admin/passworddialog.h"
#include "admin/registersettingsdialog.h"
#include "admin/userswindow.h"
#include "db/connection.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "screenfit.h"
#include "testsupport.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

class AdminScreenFit : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::MessageBox::setTestMode(true);
    lang::resetLanguage();
    if (*GetParam()) lang::LoadLanguage(q(GetParam()));
    connection_.open(demo_.osLogin());
  }
  void TearDown() override { lang::resetLanguage(); }

  static void expectFits(QWidget* window, const char* name) {
    testsupport::handlePostedEvents();
    if (const char* shots = getenv("QUORIX_SHOTS"))
      window->grab().save(QString::fromLocal8Bit(shots) + u'/' + q(name) + u'_' + q(GetParam()) + q(".png"));
    EXPECT_EQ(testsupport::controlsOffScreen(window), QStringList()) << name;
    EXPECT_TRUE(testsupport::resizable(window)) << name;
    for (QTableView* grid : window->findChildren<QTableView*>()) {
      QHeaderView* header = grid->horizontalHeader();
      for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c)) {
          EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
              << name << ": " << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
        }
    }
  }

  testsupport::DemoDatabase demo_;
  db::Connection connection_;
  rights::RoleRecord administrator_{true, rights::Role::Administrator, q("Администратор"), 1, {}};
};

TEST_P(AdminScreenFit, EveryWindowFitsTheScreen) {
  {
    bool shown = false;
    testsupport::onNextModal([&](QDialog* d) {
      shown = true;
      expectFits(d, "log");
      d->accept();
    });
    admin::viewLogs(nullptr, connection_);
    EXPECT_TRUE(shown);
  }
  {
    admin::UsersWindow users;
    users.setConnection(&connection_);
    users.setUser(&administrator_);
    users.show();
    expectFits(&users, "users");
  }
  {
    admin::CategoryDialog category;
    category.show();
    expectFits(&category, "category");
  }
  {
    admin::PasswordDialog password(q("demo_responsible_long_name"));
    password.show();
    expectFits(&password, "password");
  }
  {
    admin::RegisterSettingsDialog settings(&connection_, &administrator_);
    settings.show();
    expectFits(&settings, "registersettings");
  }
  EXPECT_TRUE(platform::MessageBox::shown().isEmpty()) << platform::MessageBox::shown().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, AdminScreenFit, ::testing::Values("", "en", "de", "fr", "pt"),
                         [](const auto& p) { return *p.param ? std::string(p.param) : std::string("ru"); });

}  // namespace
