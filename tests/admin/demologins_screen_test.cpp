// The notice of the demo's sign-ins on a laptop's screen (1366x768, as it is
// and at 150 %), in Russian and in the longer other languages, with the
// note of one's own login shown: it opens within the screen, can be
// resized and shows no control outside the screen or cut.

#include <gtest/gtest.h>

#include "admin/demologins.h"
#include "db/connection.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "screenfit.h"
#include "testsupport.h"

namespace {

class DemoLoginsScreen : public testsupport::ScreenInLanguage {};

TEST_P(DemoLoginsScreen, TheNoticeFitsTheScreen) {
  db::Connection connection;
  connection.open(demo_.sqlLogin(QStringLiteral("demo_admin")));
  const rights::RoleRecord user{true, rights::Role::Administrator, {}, 1, connection.login()};
  admin::DemoLoginsDialog d(connection, user, admin::remainingDemoLogins(connection));
  check(&d, "demologins");
}

INSTANTIATE_TEST_SUITE_P(Languages, DemoLoginsScreen, ::testing::Values("", "en", "de", "fr"));

}  // namespace
