// The administrator's database commands in the main window: the backup of
// the database the window is signed in to, the restore from a backup, and
// the change log; none of them touches a record being created or edited.

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>

#include "platform/system.h"
#include "platform/ui/filedialog.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using windowtest::kOwnRow;
using windowtest::q;

class DatabaseCommandsTest : public windowtest::RegisterWindowTest {
 protected:
  void SetUp() override {
    RegisterWindowTest::SetUp();
    platform::setProgramDir(program_.path());
    platform::FileDialog::setTestMode(true);
  }
  void TearDown() override {
    platform::setProgramDir({});
    platform::FileDialog::setTestMode(false);
  }
  static QAction* action(registry::MainWindow& w, const char* name) { return child<QAction>(w, name); }
  QString backupFolder() const { return QDir(program_.path()).filePath(q("Backup")); }
  // The backup the window's button makes; its path from the message.
  QString backUp(registry::MainWindow& w) {
    MessageBox::clearShown();
    button(w, "Button14")->click();
    const QStringList shown = MessageBox::shown();
    EXPECT_EQ(shown.size(), 1);
    const QStringList lines = shown.value(0).split(q("\r\n"));
    EXPECT_EQ(lines.value(0), q("Резервная копия базы данных создана:"));
    MessageBox::clearShown();
    return lines.value(1);
  }
  testsupport::TempDir program_;
};

TEST_F(DatabaseCommandsTest, OnlyTheAdministratorIsOfferedTheDatabaseCommands) {
  for (const char* user : {"demo_admin", "demo_head", "demo_resp", "demo_observer"}) {
    SCOPED_TRACE(user);
    auto w = signIn(q(user));
    w->SyncMainMenu();
    const bool admin = q(user) == q("demo_admin");
    EXPECT_EQ(button(*w, "Button14")->isVisibleTo(w.get()), admin);
    for (const char* item : {"miBackupDB", "miRestoreDB", "miViewLogs"})
      EXPECT_EQ(action(*w, item)->isVisible() && action(*w, item)->isEnabled(), admin) << item;
    // A command reached past the hidden controls does nothing.
    if (admin) continue;
    w->administration().Button14Click();
    w->administration().miRestoreDBClick();
    w->administration().miViewLogsClick();
    EXPECT_EQ(MessageBox::shown(), QStringList{});
    EXPECT_TRUE(platform::FileDialog::requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
  }
}

TEST_F(DatabaseCommandsTest, BacksUpTheDatabaseTheWindowIsSignedInTo) {
  auto w = signIn();
  const QString path = backUp(*w);
  EXPECT_EQ(QFileInfo(path).absolutePath(), backupFolder());
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith(q("QuorixDemo_"))) << path.toStdString();
  EXPECT_TRUE(QFileInfo(path).isFile());
  // The menu item runs the same command.
  action(*w, "miBackupDB")->trigger();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].startsWith(q("Резервная копия базы данных создана:\r\n")));
}

TEST_F(DatabaseCommandsTest, BackupErrorIsShownWithItsHeading) {
  auto w = signIn();
  // A file where the folder should be: the folder cannot be made.
  testsupport::writeFile(backupFolder(), "in the way");
  button(*w, "Button14")->click();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].startsWith(q("Ошибка при создании резервной копии:\r\n")))
      << MessageBox::shown()[0].toStdString();
}

TEST_F(DatabaseCommandsTest, RestoreBringsTheBackedUpRecordsBackIntoTheWindow) {
  auto w = signIn();
  const int rows = w->qLicList().recordCount();
  const QString path = backUp(*w);
  const qlonglong stored = count(q("SELECT count(*) FROM licenses"));
  sql(q("UPDATE licenses SET dtdelete = GETDATE() WHERE name = :n"), {{q("n"), q(kOwnRow)}});
  sql(q("DELETE FROM licenses WHERE name <> :n"), {{q("n"), q(kOwnRow)}});

  // Cancelled in the chooser, then at the question: nothing happens.
  action(*w, "miRestoreDB")->trigger();
  platform::FileDialog::setNextAnswer(path);
  MessageBox::setNextAnswer(MessageBox::Answer::No);
  action(*w, "miRestoreDB")->trigger();
  EXPECT_EQ(count(q("SELECT count(*) FROM licenses")), 1);
  ASSERT_EQ(platform::FileDialog::requests().size(), 2);
  EXPECT_EQ(platform::FileDialog::requests()[0].start, backupFolder());
  EXPECT_TRUE(platform::FileDialog::requests()[0].nameFilter.contains(q("*.bak")));

  MessageBox::clearShown();
  platform::FileDialog::setNextAnswer(path);
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  action(*w, "miRestoreDB")->trigger();
  ASSERT_EQ(MessageBox::shown().size(), 2);
  EXPECT_TRUE(MessageBox::shown()[1].startsWith(q("База данных восстановлена из копии:\r\n") + path));
  EXPECT_TRUE(MessageBox::shown()[1].contains(q("QuorixDemo.sqlite.before-restore-")));
  EXPECT_EQ(count(q("SELECT count(*) FROM licenses")), stored);
  // The window reads the restored database: its records are listed again,
  // and it goes on working on them.
  EXPECT_EQ(w->qLicList().recordCount(), rows);
  EXPECT_EQ(w->role().role, rights::Role::Administrator);
  click(*w, kOwnRow);
  button(*w, "Button4")->click();
  type(*w, "DBEdit2", q("После восстановления"));
  button(*w, "Button4")->click();
  EXPECT_EQ(column(kOwnRow, "notes").toString(), q("После восстановления"));
}

TEST_F(DatabaseCommandsTest, RestoreFailureLeavesTheWindowOnItsDatabase) {
  auto w = signIn();
  const int rows = w->qLicList().recordCount();
  testsupport::writeFile(program_.file(q("broken.bak")), "no database");
  platform::FileDialog::setNextAnswer(program_.file(q("broken.bak")));
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  action(*w, "miRestoreDB")->trigger();
  ASSERT_EQ(MessageBox::shown().size(), 2);
  EXPECT_TRUE(MessageBox::shown()[1].startsWith(q("Ошибка при восстановлении из копии:\r\n")));
  EXPECT_EQ(w->connection().database(), q("QuorixDemo"));
  w->qLicListRefresh();
  EXPECT_EQ(w->qLicList().recordCount(), rows);
}

TEST_F(DatabaseCommandsTest, RestoreWaitsForARecordBeingEditedAndTheOtherCommandsKeepIt) {
  auto w = signIn();
  const QString path = backUp(*w);
  click(*w, kOwnRow);
  button(*w, "Button4")->click();
  type(*w, "DBEdit2", q("Пока не сохранено"));

  platform::FileDialog::setNextAnswer(path);
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  action(*w, "miRestoreDB")->trigger();
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Сначала сохраните или отмените правку записи.")});
  EXPECT_TRUE(platform::FileDialog::requests().isEmpty());
  MessageBox::clearShown();

  backUp(*w);
  testsupport::onNextModal([](QDialog* d) { d->accept(); });
  action(*w, "miViewLogs")->trigger();
  testsupport::handlePostedEvents();

  EXPECT_TRUE(w->inWorkingMode());
  EXPECT_EQ(w->qLicList().state(), db::Dataset::State::Edit);
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit2")->text(), q("Пока не сохранено"));
  button(*w, "Button4")->click();
  EXPECT_EQ(column(kOwnRow, "notes").toString(), q("Пока не сохранено"));
}

}  // namespace
