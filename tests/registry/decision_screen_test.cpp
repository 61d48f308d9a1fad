// The decision dialog and the due list on a laptop's screen (1366x768, as it
// is and at 150 %), in Russian and in the longer other languages, with a
// decision recorded and a long comment: each opens within the screen, can be
// resized and shows no control outside the screen or cut.

#include <gtest/gtest.h>

#include <QTableWidget>

#include "db/connection.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "register/decision.h"
#include "register/duelist.h"
#include "register/statements.h"
#include "registry/decisiondialog.h"
#include "registry/duewindow.h"
#include "screenfit.h"
#include "testsupport.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

class DecisionScreen : public testsupport::ScreenInLanguage {
 protected:
  void SetUp() override {
    ScreenInLanguage::SetUp();
    connection_.open(demo_.osLogin());
    user_ = registry::readRole(connection_);
    id_ = connection_.query(q("SELECT id FROM licenses WHERE name = :n"), {{"n", q("Крамвель Бэкап Сервер")}})
              .rows.value(0)
              .value(0)
              .toInt();
    connection_.execute(q("UPDATE licenses SET noticeDays = 60 WHERE id = :id"), {{"id", id_}});
    registry::recordDecision(connection_, user_, id_, registry::Decision::Cancel,
                             q("Переходим на другой продукт со следующего квартала, договор не продлеваем"));
  }

  db::Connection connection_;
  rights::RoleRecord user_;
  int id_ = 0;
};

TEST_P(DecisionScreen, TheDialogFitsTheScreen) {
  registry::DecisionDialog d(connection_, user_);
  d.load(id_);
  check(&d, "decision");
}

TEST_P(DecisionScreen, TheDueListFitsTheScreen) {
  registry::DueWindow w;
  w.setRecords(registry::dueRecords(connection_, user_));
  ASSERT_GT(w.grid()->rowCount(), 0);
  w.grid()->selectRow(0);
  check(&w, "due");
}

INSTANTIATE_TEST_SUITE_P(Languages, DecisionScreen, ::testing::Values("", "en", "de", "fr"));

}  // namespace
