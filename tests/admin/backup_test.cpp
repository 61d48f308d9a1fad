// Backing the register database up to a file and putting a backup back,
// on the embedded engine.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>

#include "admin/backup.h"
#include "admin/progress.h"
#include "db/connection.h"
#include "db/error.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "testsupport.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

using testsupport::errorOf;

qint64 count(db::Connection& c, const char* table) {
  return c.query(q("select count(*) as n from ") + q(table)).rows.value(0).value(0).toLongLong();
}

class Backup : public ::testing::Test {
 protected:
  void SetUp() override { lang::resetLanguage(); }
  testsupport::DemoDatabase demo_;
  testsupport::TempDir out_;
};

TEST_F(Backup, RefusesMissingInputsWithTheirTexts) {
  db::Connection open, closed;
  open.open(demo_.osLogin());
  const struct {
    db::Connection* connection;
    const char* folder;
    QString name;
    QString error;
  } cases[] = {
      {nullptr, "x", q("QuorixDemo"), q("Не задано подключение к базе данных.")},
      {&closed, "x", q("QuorixDemo"), q("Нет подключения к SQL Server.")},
      {&open, "  \t ", q("QuorixDemo"), q("Не задан каталог для резервной копии.")},
      {&open, "x", q("a/b"), q("Имя базы данных «a/b» содержит знаки, недопустимые в имени файла.")},
      {&open, "x", q("a\\b"), q("Имя базы данных «a\\b» содержит знаки, недопустимые в имени файла.")},
      {&open, "x", QString(QChar(0)), QString()},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name.toStdString());
    const QString folder = q(k.folder).trimmed().isEmpty() ? q(k.folder) : out_.file(q(k.folder));
    const QString error = errorOf([&] { admin::QuorixBackup::BackupDatabase(k.connection, folder, k.name); });
    if (!k.error.isEmpty()) {
      EXPECT_EQ(error, k.error);
    }
    EXPECT_FALSE(QFileInfo::exists(out_.file("x"))) << "nothing is made for a refused backup";
  }
}

TEST_F(Backup, NameWithBracketAndFolderWithQuoteGiveACopyOfTheRecords) {
  db::Connection c;
  c.open(demo_.osLogin(q("master")));
  c.execute(q("CREATE DATABASE [Reg]]x]"));
  c.execute(q("USE [Reg]]x]"));
  c.execute(q("create table t (id integer primary key, name nvarchar(20))"));
  c.execute(q("insert into t (name) values ('один'), ('два'), ('три')"));

  // A folder that does not exist yet, with "'" in its path.
  const QString folder = out_.file(q("it's here/Backup"));
  const QString path = admin::QuorixBackup::BackupDatabase(&c, folder, c.database());
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith(q("Reg]x_")));
  EXPECT_TRUE(path.endsWith(q(".bak")));
  EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
  // The folder made for it and the backup are the user's alone.
  const auto others =
      QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(QFile::permissions(folder) & others, QFile::Permissions());
  EXPECT_EQ(QFile::permissions(path) & others, QFile::Permissions());

  // The file is a database with the same rows.
  ASSERT_TRUE(QFile::copy(path, QDir(demo_.dataDir()).filePath(q("Copy.sqlite"))));
  c.execute(q("USE Copy"));
  EXPECT_EQ(count(c, "t"), 3);
}

TEST_F(Backup, FileNameHasTheLocalTimeStamp) {
  EXPECT_EQ(admin::backupFileName(q("Quorix"), QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59))),
            q("Quorix_20250131_235959.bak"));
  EXPECT_EQ(admin::backupStatement(q("A]b"), q("C:\\it's\\A]b_1.bak")),
            q("BACKUP DATABASE [A]]b] TO DISK = N'C:\\it''s\\A]b_1.bak' WITH INIT, FORMAT, CHECKSUM, STATS = 10"));
}

TEST_F(Backup, TwoBackupsInTheSameSecondKeepTheLater) {
  db::Connection c;
  c.open(demo_.osLogin());
  const qint64 before = count(c, "licenses");
  // The clock decides whether two backups share a second; try until they do.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const QString first = admin::QuorixBackup::BackupDatabase(&c, out_.path(), c.database());
    c.execute(q("insert into licenses (name, DTexpire) values ('Позже', '2030-01-01')"));
    const QString second = admin::QuorixBackup::BackupDatabase(&c, out_.path(), c.database());
    if (first != second) continue;
    QFile::copy(second, QDir(demo_.dataDir()).filePath(q("Later.sqlite")));
    db::Connection later;
    later.open(demo_.osLogin(q("Later")));
    EXPECT_EQ(count(later, "licenses"), before + attempt + 1);
    return;
  }
  GTEST_SKIP() << "no two backups fell into the same second";
}

class BackupRestore : public Backup {
 protected:
  void SetUp() override {
    Backup::SetUp();
    c_.open(demo_.osLogin());
    records_ = count(c_, "licenses");
    backup_ = admin::QuorixBackup::BackupDatabase(&c_, out_.path(), c_.database());
    c_.execute(q("delete from licenses"));
  }
  QString databaseFile() const { return QDir(demo_.dataDir()).filePath(q("QuorixDemo.sqlite")); }
  db::Connection c_;
  qint64 records_ = 0;
  QString backup_;
};

TEST_F(BackupRestore, BringsTheBackedUpRecordsBackAndKeepsTheReplacedFile) {
  ASSERT_GT(records_, 0);
  const QString kept = admin::restoreDatabase(c_, backup_);
  EXPECT_EQ(c_.database(), q("QuorixDemo"));
  EXPECT_EQ(count(c_, "licenses"), records_);
  // The replaced database is kept beside the restored one, as it was.
  ASSERT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
  EXPECT_EQ(QFileInfo(kept).absolutePath(), QFileInfo(databaseFile()).absolutePath());
  EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(q("QuorixDemo.sqlite.before-restore-")));
  ASSERT_TRUE(QFile::copy(kept, QDir(demo_.dataDir()).filePath(q("Kept.sqlite"))));
  db::Connection k;
  k.open(demo_.osLogin(q("Kept")));
  EXPECT_EQ(count(k, "licenses"), 0);
}

TEST_F(BackupRestore, RefusesDamagedForeignAndMissingFilesReplacingNothing) {
  testsupport::writeFile(out_.file(q("text.bak")), "not a database at all\n");
  QByteArray damaged = testsupport::readFile(backup_);
  damaged.truncate(damaged.size() / 2);
  testsupport::writeFile(out_.file(q("damaged.bak")), damaged);
  {
    db::Connection m;
    m.open(demo_.osLogin(q("master")));
    m.execute(q("CREATE DATABASE Foreign"));
    m.execute(q("USE Foreign"));
    m.execute(q("create table notes (id integer primary key)"));
    admin::QuorixBackup::BackupDatabase(&m, out_.file(q("foreign")), q("Foreign"));
  }
  const QString foreign = QDir(out_.file(q("foreign"))).entryInfoList({q("*.bak")}).value(0).absoluteFilePath();
  for (const QString& file :
       {out_.file(q("text.bak")), out_.file(q("damaged.bak")), foreign, out_.file(q("none.bak"))}) {
    SCOPED_TRACE(file.toStdString());
    const QString error = errorOf([&] { admin::restoreDatabase(c_, file); });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(c_.database(), q("QuorixDemo"));
    EXPECT_EQ(count(c_, "licenses"), 0) << "nothing was replaced";
  }
  EXPECT_TRUE(errorOf([&] { admin::restoreDatabase(c_, foreign); }).contains(q("licenses")));
  EXPECT_TRUE(QDir(demo_.dataDir()).entryList({q("*before-restore*")}).isEmpty());
}

TEST_F(BackupRestore, RefusedWhileAnotherClientHasTheDatabaseOpen) {
  auto other = std::make_unique<db::Connection>();
  other->open(demo_.osLogin());
  EXPECT_TRUE(errorOf([&] { admin::restoreDatabase(c_, backup_); }).contains(q("Exclusive access")));
  EXPECT_EQ(c_.database(), q("QuorixDemo"));
  EXPECT_EQ(count(c_, "licenses"), 0);
  other.reset();
  admin::restoreDatabase(c_, backup_);
  EXPECT_EQ(count(c_, "licenses"), records_);
}

// While a backup or restore runs, a dialog shows that it does, the window
// keeps answering, and the end is told.
struct Seen {
  bool shown = false;
  QString title, text, elapsed;
  bool busy = false;
  int buttons = -1;
  bool stayedOpen = false;  // closing it while the work runs does nothing
};

class Progress : public Backup {
 public:
  void TearDown() override { admin::setProgressShownHook({}); }
  // Watches the progress dialogs.
  static void watch(Seen& seen) {
    admin::setProgressShownHook([&seen](QDialog* d) {
      seen.shown = true;
      seen.title = d->windowTitle();
      seen.text = d->findChild<QLabel*>(q("TextLabel"))->text();
      seen.elapsed = d->findChild<QLabel*>(q("ElapsedLabel"))->text();
      auto* bar = d->findChild<QProgressBar*>();
      seen.busy = bar && bar->minimum() == 0 && bar->maximum() == 0;
      seen.buttons = int(d->findChildren<QPushButton*>().size());
      d->reject();
      seen.stayedOpen = d->isVisible();
    });
  }
};

TEST_F(Progress, BackupShowsTheDatabaseWhileItRunsThenWhereTheFileWent) {
  platform::MessageBox::setTestMode(true);
  db::Connection c;
  c.open(demo_.osLogin());
  Seen seen;
  watch(seen);
  admin::backUpShowingProgress(nullptr, c);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, q("Резервное копирование"));
  EXPECT_TRUE(seen.text.contains(q("«QuorixDemo»"))) << seen.text.toStdString();
  EXPECT_TRUE(seen.elapsed.startsWith(q("Прошло: 00:0"))) << seen.elapsed.toStdString();
  EXPECT_TRUE(seen.busy);
  EXPECT_EQ(seen.buttons, 0) << "no Cancel";
  ASSERT_EQ(platform::MessageBox::shown().size(), 1);
  const QString message = platform::MessageBox::shown()[0];
  EXPECT_TRUE(message.startsWith(q("Резервная копия базы данных создана:"))) << message.toStdString();
  EXPECT_TRUE(QFileInfo::exists(message.section(q("\r\n"), 1))) << message.toStdString();
  // A backup that fails says why, after the dialog.
  platform::MessageBox::clearShown();
  c.close();
  admin::backUpShowingProgress(nullptr, c);
  EXPECT_EQ(platform::MessageBox::shown().join(u'|').toStdString(),
            "Ошибка при создании резервной копии:\r\nНет подключения к SQL Server.");
}

TEST_F(Progress, TheWindowAnswersWhileTheWorkRunsAndItsErrorComesBack) {
  const struct { bool fails; } cases[] = {{false}, {true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.fails);
    Seen seen;
    watch(seen);
    // The work ends only once the event loop has run a timer meanwhile.
    std::atomic<bool> answered = false;
    QTimer::singleShot(50, [&] { answered = true; });
    auto work = [&] {
      while (!answered) QThread::msleep(5);
      if (k.fails) throw std::runtime_error("disk full");
    };
    QString error;
    try {
      admin::runShowingProgress(nullptr, q("T"), q("работа"), work);
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.stayedOpen);
    EXPECT_TRUE(answered);
    EXPECT_EQ(error, k.fails ? q("disk full") : QString());
  }
}

TEST_F(BackupRestore, RestoreShowsProgressAndAnswersTheKeptFile) {
  Seen seen;
  Progress::watch(seen);
  const QString kept = admin::restoreShowingProgress(nullptr, c_, backup_);
  admin::setProgressShownHook({});
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.text.contains(q("«QuorixDemo»")) && seen.text.contains(backup_)) << seen.text.toStdString();
  EXPECT_TRUE(QFileInfo::exists(kept));
  EXPECT_EQ(count(c_, "licenses"), records_);
}

}  // namespace
