// Long random sequences of what an administrator does in the users window:
// clicks on rows, typing into the editors, choices in the lists, every
// button of the navigator, closing and opening again, with a second user
// changing, adding and deleting persons underneath. After every step:
//
// - no exception escaped a handler, and every message shown is one the
//   window means to show;
// - the grid stands on the current person, the editors show what the user
//   typed while a change is pending, and the navigator offers save and
//   cancel exactly then;
// - a change the window saved holds what the user typed, and one the user
//   dropped wrote nothing.
//
// QUORIX_RANDOM_RUN=<number> replays a run, QUORIX_RANDOM_STEPS sets its
// length.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <random>

#include "admin/userswindow.h"
#include "db/connection.h"
#include "db/datasetmodel.h"
#include "lang/language.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "testsupport.h"

namespace {

using platform::MessageBox;

QString q(const char* s) { return QString::fromUtf8(s); }

struct Editor {
  const char* name;
  const char* column;
};
constexpr Editor kEditors[] = {
    {"DBEdit1", "FIO"}, {"DBEdit2", "Position"}, {"DBEdit3", "phone"}, {"DBEdit4", "WorkPhone"}, {"DBEdit5", "Email"}};
constexpr const char* kNavigator[] = {"nbFirst",  "nbPrior", "nbNext", "nbLast",   "nbInsert",
                                      "nbDelete", "nbEdit",  "nbPost", "nbCancel", "nbRefresh"};

class UsersRandomTest : public ::testing::TestWithParam<unsigned> {
 protected:
  void SetUp() override {
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    lang::resetLanguage();
    connection_.open(demo_.osLogin());
    other_.open(demo_.osLogin());
  }
  void TearDown() override { MessageBox::clearShown(); }

  QVariantList storedPerson(const QVariant& id) {
    const db::Result r = other_.query(
        q("select FIO, Position, phone, WorkPhone, Email, RoleID, DeptID from licworkersContacts where workerID = :id"),
        {{q("id"), id}});
    return r.rows.value(0);
  }

  testsupport::DemoDatabase demo_;
  db::Connection connection_, other_;
};

TEST_P(UsersRandomTest, TypedWorkIsSavedOrDroppedAsTheUserSaid) {
  bool ok = false;
  const unsigned chosen = qEnvironmentVariable("QUORIX_RANDOM_RUN").toUInt(&ok);
  const unsigned run = ok ? chosen : GetParam();
  const int asked = qEnvironmentVariableIntValue("QUORIX_RANDOM_STEPS");
  const int steps = asked > 0 ? asked : 400;
  std::mt19937 random(run);
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };

  admin::UsersWindow w;
  w.setConnection(&connection_);
  const rights::RoleRecord administrator{true, rights::Role::Administrator, q("Администратор"), 1, {}};
  w.setUser(&administrator);
  w.show();
  db::Dataset& ds = w.qEmploee();
  auto* grid = w.findChild<QTableView*>(q("DBGrid1"));
  const int escapedBefore = platform::Application::escapedExceptions();
  const QStringList allowed = {lang::TranslateText(lang::kMsgChangedMeanwhile),
                               lang::TranslateText(lang::kMsgDeleteRecord), lang::TranslateText(lang::kMsgSaveChanges),
                               lang::TranslateText(lang::kMsgPersonInUse).section(u'«', 0, 0),
                               lang::TranslateText(lang::kMsgPersonHasSignIn).section(u'«', 0, 0)};

  // What the user typed into the pending change, by editor, and whose it is.
  QMap<QString, QString> typed;
  QVariant pendingId;
  QVariantList pendingBefore;
  int made = 0;

  for (int step = 0; step < steps; ++step) {
    MessageBox::setTestMode(true);  // no answer left over from a step that asked nothing
    QString action;
    const bool wasPending = ds.isPending();
    bool userDropped = false;  // cancel, or No when closing
    const int what = pick(100);
    if (what < 15 && ds.recordCount() > 0) {
      const int row = pick(ds.recordCount());
      action = QStringLiteral("click row %1").arg(row);
      const QModelIndex at = grid->model()->index(row, 3);
      grid->scrollTo(at);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
    } else if (what < 45) {
      const Editor& e = kEditors[pick(5)];
      const QString text = pick(8) == 0 ? QString() : QStringLiteral("т%1-%2").arg(run).arg(++made);
      action = QStringLiteral("type '%1' into %2").arg(text, q(e.name));
      auto* edit = w.findChild<QLineEdit*>(q(e.name));
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
      testsupport::typeKeys(edit, text);
      if (ds.isPending()) typed[q(e.name)] = text;
    } else if (what < 55) {
      const char* name = pick(2) ? "DBLookupComboBox1" : "DBLookupComboBox2";
      auto* box = w.findChild<QComboBox*>(q(name));
      const int i = pick(box->count());
      action = QStringLiteral("choose %1 in %2").arg(i).arg(q(name));
      box->setCurrentIndex(i);
      Q_EMIT box->activated(i);
    } else if (what < 85) {
      const char* b = kNavigator[pick(10)];
      auto* button = w.findChild<QToolButton*>(q(b));
      action = QStringLiteral("navigator %1%2").arg(q(b), button->isEnabled() ? QString() : q(" (disabled)"));
      MessageBox::setNextAnswer(pick(2) ? MessageBox::Answer::Yes : MessageBox::Answer::No);
      userDropped = q(b) == u"nbCancel" && button->isEnabled();
      button->click();
    } else if (what < 92) {
      const bool save = pick(2);
      action = QStringLiteral("close, answering %1, and open again").arg(save ? "Yes" : "No");
      MessageBox::setNextAnswer(save ? MessageBox::Answer::Yes : MessageBox::Answer::No);
      userDropped = wasPending && !save;
      w.reject();
      if (!w.isVisible()) w.show();
    } else {
      const int kind = pick(3);
      if (kind == 0) {
        action = q("other user changes a phone");
        other_.execute(q("update licworkersContacts set phone = 'коллега' where workerID = "
                         "(select min(workerID) from licworkersContacts where workerID > :k)"),
                       {{q("k"), pick(12)}});
      } else if (kind == 1) {
        action = q("other user adds a contact");
        other_.execute(q("insert into licworkersContacts (FIO) values ('Чужой контакт')"));
      } else {
        action = q("other user deletes a contact nobody uses");
        other_.execute(
            q("delete from licworkersContacts where workerID = (select max(workerID) from "
              "licworkersContacts w where login is null and workerID > 10 and not exists "
              "(select 1 from licenses where responsible = w.workerID))"));
      }
      // What the other user wrote is what a dropped change must leave.
      if (ds.isPending() && !pendingId.isNull()) pendingBefore = storedPerson(pendingId);
    }

    SCOPED_TRACE(QStringLiteral("run %1, step %2: %3").arg(run).arg(step).arg(action).toStdString());
    if (qEnvironmentVariableIsSet("QUORIX_RANDOM_TRACE"))
      qInfo("%d %s [%s]", step, qPrintable(action), qPrintable(MessageBox::shown().join(u'|')));
    ASSERT_EQ(platform::Application::escapedExceptions(), escapedBefore);
    bool refused = false;
    for (const QString& m : MessageBox::shown()) {
      bool known = false;
      for (const QString& a : allowed) known = known || m.startsWith(a);
      EXPECT_TRUE(known) << "unexpected message: " << m.toStdString();
      refused = refused || m == lang::TranslateText(lang::kMsgChangedMeanwhile);
    }

    // The window as it stands.
    const bool pending = ds.isPending();
    EXPECT_EQ(w.findChild<QToolButton*>(q("nbPost"))->isEnabled(), pending);
    EXPECT_EQ(w.findChild<QToolButton*>(q("nbCancel"))->isEnabled(), pending);
    EXPECT_EQ(grid->model()->rowCount(), ds.recordCount());
    if (w.isVisible() && ds.recNo() >= 0) {
      EXPECT_EQ(grid->currentIndex().row(), ds.recNo());
    }
    for (auto it = typed.begin(); pending && it != typed.end(); ++it) {
      EXPECT_EQ(w.findChild<QLineEdit*>(it.key())->text(), it.value()) << "typed into " << it.key().toStdString();
    }

    // A change that ended: saved as typed, or nothing written.
    if (wasPending && !pending && !pendingId.isNull()) {
      const QVariantList now = storedPerson(pendingId);
      if (userDropped || refused) {
        if (!refused) {
          EXPECT_EQ(now, pendingBefore) << "a dropped change was written";
        }
      } else if (!now.isEmpty()) {
        for (int e = 0; e < 5; ++e) {
          if (!typed.contains(q(kEditors[e].name))) continue;
          EXPECT_EQ(now.value(e).toString(), typed.value(q(kEditors[e].name))) << kEditors[e].column;
        }
      }
    }
    if (!pending) {
      typed.clear();
      pendingId = QVariant();
    } else if (!wasPending) {
      pendingId = ds.value(q("workerID"));
      pendingBefore = pendingId.isNull() ? QVariantList() : storedPerson(pendingId);
      // What this step typed belongs to the change it started.
      if (action.startsWith(u"type")) {
        for (const Editor& e : kEditors)
          if (action.endsWith(q(e.name))) typed[q(e.name)] = w.findChild<QLineEdit*>(q(e.name))->text();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, UsersRandomTest, ::testing::Values(5101u, 5202u));

}  // namespace
