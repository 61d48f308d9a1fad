// The terms window on a laptop's screen (1366x768, as it is and at 150 %),
// in Russian and in the longer other languages, with closed terms and the
// next term's fields shown: it opens within the screen, can be resized and
// shows no control outside the screen or cut.

#include <gtest/gtest.h>

#include "db/connection.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "register/renewal.h"
#include "register/statements.h"
#include "registry/termsdialog.h"
#include "screenfit.h"
#include "testsupport.h"

namespace {

class TermsScreen : public testsupport::ScreenInLanguage {};

TEST_P(TermsScreen, TheWindowFitsTheScreen) {
  db::Connection connection;
  connection.open(demo_.osLogin());
  const rights::RoleRecord user = registry::readRole(connection);
  const int id = connection
                     .query(QStringLiteral("SELECT MIN(id) FROM licenses WHERE dtdelete IS NULL AND DTexpire IS NOT "
                                           "NULL AND docName IS NOT NULL"))
                     .rows.value(0)
                     .value(0)
                     .toInt();
  for (int i = 0; i < 2; ++i) {
    const registry::CurrentTerm now = registry::readCurrentTerm(connection, id);
    registry::renewRecord(connection, user, id, now.lastChange, registry::nextTermDefaults(now, QDate::currentDate()));
  }
  registry::TermsDialog d(connection, user);
  d.load(id);
  ASSERT_TRUE(d.mayRenew());
  check(&d, "terms");
}

INSTANTIATE_TEST_SUITE_P(Languages, TermsScreen, ::testing::Values("", "en", "de", "fr"));

}  // namespace
