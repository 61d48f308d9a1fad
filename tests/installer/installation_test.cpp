// The whole installation: the steps in their order with their log lines, the
// server-setup branch, failures that end the run and what they leave, the
// window running it off its own thread (busy state, dialogs, Close during a
// run), and the command line with its unattended run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "installer/commandline.h"
#include "installer/files.h"
#include "installer/installation.h"
#include "installer/installerform.h"
#include "installer/launch.h"
#include "installer/messages.h"
#include "installer/sqlserver.h"
#include "platform/system.h"
#include "platform/ui/messagebox.h"
#include "scopedenv.h"
#include "testsupport.h"
#include "zipfixture.h"

namespace {

using installer::InstallEnvironment;
using installer::InstallOptions;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Looks the expected text up in the installer's own messages, so that the tests check which
// message appears and not its wording.
QString en(const char* key) { return installer::messageText(QString::fromLatin1(key), QStringLiteral("en")); }

QByteArray sourceFile(const char* path) { return testsupport::readFile(testsupport::sourceDir() + "/" + path); }

// A client that starts: a shell script answering its check.
const QByteArray kClient = "#!/bin/sh\necho 'Quorix Desk 2.2.0.0'\n";

// The program archive as the build makes it, in small: a client that is a
// shell script, and both editions of the database script (the embedded one
// replaceable, to make the deployment fail).
void writeArchive(const QString& path, bool withClient = true,
                  const QByteArray& embeddedScript = sourceFile("sql/embedded/CreateQuorixDemo.sql"),
                  const QByteArray& clientScript = kClient) {
  std::vector<zipfixture::ZipEntry> entries = {
      {"CreateQuorixDemo.sql", sourceFile("sql/CreateQuorixDemo.sql")},
      {"embedded/", {}},
      {"embedded/CreateQuorixDemo.sql", embeddedScript, ZIP_CM_DEFLATE},
      {"lang_en.ini", "[Form1]\n"},
      {"lang_de.ini", "[Form1]\n"},
  };
  const QString client = QFileInfo(installer::exePath(QStringLiteral("/x"))).fileName();
  if (withClient) entries.push_back({client.toStdString(), clientScript, ZIP_CM_STORE, zipfixture::kRegular | 0755});
  zipfixture::writeZip(path, entries);
}

// Probes of a machine without any server, where the embedded engine does not
// serve either: the setup branch is taken.
struct NoServer : installer::SqlProbes {
  // No answer at all, which is not the same as an empty list of instances.
  std::optional<QStringList> registryInstanceNames() override { return std::nullopt; }
  bool serviceExists(const QString&) override { return false; }
  bool linuxServerInstalled() override { return false; }
  bool embeddedEngineFallback() override { return false; }
};

// Probes of a machine with a SQL Server for Linux: the data source ".".
struct LinuxServer : NoServer {
  bool linuxServerInstalled() override { return true; }
};

// A user of its own for each test: the settings folder, the engine's data
// folder, the desktop and the menu, an installation folder with a blank in
// its name, the archive beside a stand-in installer, and the client's start
// recorded instead of made.
class InstallationTest : public testsupport::FreshFoldersTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, and the variables set here add to what it prepares.
    FreshFoldersTest::SetUp();
    env_.set("HOME", QFile::encodeName(home_.path()));
    env_.set("XDG_DATA_HOME", QFile::encodeName(home_.file("data")));
    env_.set("XDG_DESKTOP_DIR", QFile::encodeName(home_.file("Desktop")));
    // The server setup is expected in this folder, so a setup file found on the real machine
    // cannot change the branch that a test takes.
    env_.set("TEMP", QFile::encodeName(home_.file("tmp")));
    QDir().mkpath(home_.file("tmp"));
    writeArchive(archive());
    environment_.archive = archive();
    // The window tests run the installation on another thread, which then calls this hook, while
    // the test reads the list on its own thread. Hence the lock on both sides.
    installer::setStartHook([this](const QString& program, const QString& folder, QString&) {
      const std::lock_guard lock(mutex_);
      started_ << program + QStringLiteral(" in ") + folder;
      return true;
    });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture and must not outlive it.
    installer::setStartHook({});
    FreshFoldersTest::TearDown();
  }

  QString archive() const { return installerDir_.file("quorix.zip"); }
  QString target() const { return home_.file("My Programs/Quorix Desk"); }
  QString settings() const { return appData_.file("QuorixDesk/quorix.ini"); }
  // Runs the installer program, copied beside the archive, without a
  // display, with `input` on its standard input.
  // `locale`: the user's language for the run (LANGUAGE and LC_ALL), else
  // the test's own.
  testsupport::Outcome runInstaller(const QStringList& arguments, const QByteArray& input = {},
                                    const QString& locale = {}) {
    const QString program = installerDir_.file("QuorixInstaller");
    if (!QFileInfo::exists(program)) {
      EXPECT_TRUE(QFile::copy(testsupport::binDir() + "/QuorixInstaller", program));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    if (!locale.isEmpty()) {
      environment.insert("LANGUAGE", locale.section('.', 0, 0));
      environment.insert("LC_ALL", locale);
    }
    return testsupport::runProgram(program, arguments, input, environment);
  }
  QStringList started() {
    const std::lock_guard lock(mutex_);
    return started_;
  }

  InstallOptions options(bool shortcuts = true, bool run = true) const {
    InstallOptions o;
    // The blanks around the folder make every run with these options check that the target is
    // trimmed: the expectations all use target() without them.
    o.target = QStringLiteral("  ") + target() + QStringLiteral("\t\n");
    o.languageCode = QStringLiteral("en");
    o.shortcuts = {shortcuts, shortcuts};
    o.runAfterInstall = run;
    return o;
  }

  // The texts logged by one run and the message of the error that ended it
  // (empty after a success).
  struct Run {
    QStringList log;
    QString error;
  };
  // Runs the steps on the calling thread. The lines are collected as they come, so after a failure
  // the log still shows how far the run got.
  Run install(const InstallOptions& o) {
    Run run;
    try {
      installer::runInstallation(
          o, [&](const QString& text) { run.log << text; }, environment_);
    } catch (const std::exception& e) {
      // Any standard exception counts as the end of a run, and its text is read as UTF-8.
      run.error = QString::fromUtf8(e.what());
    }
    return run;
  }

  ScopedEnv env_;
  testsupport::TempDir home_, installerDir_;
  InstallEnvironment environment_;
  std::mutex mutex_;
  QStringList started_;
};

TEST_F(InstallationTest, EveryStepInOrderAndASecondRunKeepsTheDatabase) {
  const Run first = install(options());
  EXPECT_EQ(first.error, QString());
  EXPECT_THAT(first.log, ElementsAreArray({en("CheckArchive"), en("Unpack"), en("CheckSql"),
                                           en("SqlFound") + "(embedded)", en("DeployDb"), en("CreateIni"),
                                           en("CreateShortcuts"), en("RunApp"), en("CheckApp"), en("SuccessLog")}));
  // The folder trimmed, and every file pointing into it.
  EXPECT_TRUE(QFileInfo(installer::exePath(target())).isExecutable());
  EXPECT_TRUE(QFileInfo::exists(target() + "/embedded/CreateQuorixDemo.sql"));
  EXPECT_TRUE(QFileInfo::exists(home_.file("data/QuorixDesk/QuorixDemo.sqlite")));
  EXPECT_THAT(testsupport::readFile(settings()).toStdString(), HasSubstr("Server=(embedded)\r\n"));
  EXPECT_THAT(testsupport::readFile(settings()).toStdString(), HasSubstr("code=en\r\n"));
  EXPECT_EQ(testsupport::readFile(target() + "/quorix.ini"), testsupport::readFile(settings()));
  const QByteArray entry = testsupport::readFile(home_.file("Desktop/quorix-desk.desktop"));
  EXPECT_THAT(entry.toStdString(), HasSubstr(("Path=" + target()).toStdString()));
  EXPECT_TRUE(QFileInfo::exists(home_.file("data/applications/quorix-desk.desktop")));
  EXPECT_EQ(started(), QStringList{installer::exePath(target()) + " in " + target()});

  // The second run repeats the steps but keeps the database and says so.
  const Run second = install(options());
  EXPECT_EQ(second.error, QString());
  ASSERT_GE(second.log.size(), 6);
  EXPECT_EQ(second.log[4], en("DeployDb"));
  EXPECT_EQ(second.log[5], en("DeploySkipped"));
  EXPECT_EQ(second.log.last(), en("SuccessLog"));
  EXPECT_EQ(started().size(), 2);
}

TEST_F(InstallationTest, OptionsLeaveOutTheirSteps) {
  const Run none = install(options(false, false));
  EXPECT_EQ(none.error, QString());
  EXPECT_THAT(none.log,
              ElementsAreArray({en("CheckArchive"), en("Unpack"), en("CheckSql"), en("SqlFound") + "(embedded)",
                                en("DeployDb"), en("CreateIni"), en("CheckApp"), en("SuccessLog")}));
  EXPECT_FALSE(QFileInfo::exists(home_.file("Desktop/quorix-desk.desktop")));
  EXPECT_TRUE(started().isEmpty());

  // Without shortcuts the client is not looked for until the start.
  writeArchive(archive(), /*withClient=*/false);
  testsupport::TempDir other;
  InstallOptions o = options(false, true);
  o.target = other.path();
  const Run run = install(o);
  EXPECT_EQ(run.error, en("MissingExeRun"));
  EXPECT_EQ(run.log.last(), en("RunApp"));
  EXPECT_FALSE(run.log.contains(en("CreateShortcuts")));
}

TEST_F(InstallationTest, FailuresEndTheRunAndKeepWhatWasDone) {
  // Nothing to install from: two lines and nothing unpacked.
  QFile::remove(archive());
  Run run = install(options());
  // The step is logged before the archive is looked for, and the error itself travels in the
  // exception, not in the log.
  EXPECT_EQ(run.log, QStringList{en("CheckArchive")});
  EXPECT_EQ(run.error, en("MissingArchive"));
  // The missing archive is noticed before the target folder is made.
  EXPECT_FALSE(QFileInfo::exists(target()));

  // A folder of blanks only: nothing at all.
  InstallOptions blank = options();
  blank.target = QStringLiteral(" \t ");
  run = install(blank);
  // The empty folder is refused before the first step is logged.
  EXPECT_TRUE(run.log.isEmpty());
  EXPECT_EQ(run.error, en("EmptyTarget"));

  // A script that fails in its second batch: the program stays unpacked, no
  // settings file is written and no database is left half made.
  writeArchive(archive(), true, "CREATE DATABASE QuorixDemo\nGO\nTHIS IS NOT SQL\nGO\n");
  run = install(options());
  EXPECT_EQ(run.log.last(), en("DeployDb"));
  EXPECT_THAT(run.error.toStdString(), HasSubstr("failed in batch 2 (line 3)"));
  EXPECT_TRUE(QFileInfo::exists(installer::exePath(target())));
  EXPECT_FALSE(QFileInfo::exists(settings()));
  EXPECT_FALSE(QFileInfo::exists(target() + "/quorix.ini"));
  // The first batch had already created the database, so its file must have been removed again
  // after the error.
  EXPECT_FALSE(QFileInfo::exists(home_.file("data/QuorixDesk/QuorixDemo.sqlite")));
}

// The embedded engine and a server the run sets up are the installing
// account's: a SQL login given is not used, and the settings file keeps
// Windows authentication.
TEST_F(InstallationTest, ASqlLoginIsNotUsedOnAServerTheInstallerAdministers) {
  const QString setup = installer::sqlSetupPath();
  testsupport::writeFile(setup, "setup");
  // The program without the SQL Server script: the deployment on the new
  // server stops before it connects.
  zipfixture::writeZip(archive(), {{"embedded/CreateQuorixDemo.sql", sourceFile("sql/embedded/CreateQuorixDemo.sql")},
                                   {QFileInfo(installer::exePath("/x")).fileName().toStdString(), kClient, ZIP_CM_STORE,
                                    zipfixture::kRegular | 0755}});
  struct Case {
    const char* what;
    bool setUp;
    const char* error;  // key; none when empty
  };
  for (const Case& c : {Case{"the embedded engine", false, ""}, Case{"a server set up", true, "MissingScript"}}) {
    SCOPED_TRACE(c.what);
    QFile::remove(settings());
    if (c.setUp) environment_.probes = [] { return std::make_unique<NoServer>(); };
    environment_.installSqlExpress = [](const QString&) { return true; };
    InstallOptions o = options(false, false);
    o.sqlLogin = installer::SqlLogin{"sa", "Not-used-7"};
    const Run run = install(o);
    EXPECT_EQ(run.error, *c.error ? en(c.error) : QString());
    const qsizetype unused = run.log.indexOf(en("SqlLoginUnused"));
    ASSERT_GE(unused, 0) << run.log.join('\n').toStdString();
    EXPECT_EQ(run.log.value(unused + 1), en("DeployDb"));
    if (c.setUp) continue;
    const QByteArray written = testsupport::readFile(settings());
    EXPECT_THAT(written.toStdString(), HasSubstr("User=\r\nPassword=\r\nWindowsAuth=1\r\n"));
  }
}

TEST_F(InstallationTest, WithoutAServerTheSetupIsDownloadedOnlyWhenMissing) {
  // "downloads" also tells whether a setup file is there for the install step, which is why it is
  // true in the row where the file exists from the start.
  struct Case {
    bool setupThere, downloads, installs;
    QStringList log;  // after CheckSql
    const char* error;
  };
  // Each row ends in a failure. The setup that is already there is used without a download, a
  // failed download never reaches the install step, and a failed install ends the run after both.
  const Case cases[] = {
      {true, true, false, {en("SqlMissing"), en("InstallSql")}, "InstallSqlFail"},
      {false, false, true, {en("SqlMissing"), en("DownloadSql")}, "DownloadFail"},
      {false, true, false, {en("SqlMissing"), en("DownloadSql"), en("InstallSql")}, "InstallSqlFail"},
  };
  const QString setup = home_.file("tmp/SQLEXPR_x64_ENU.exe");
  EXPECT_EQ(QDir::cleanPath(installer::sqlSetupPath()), QDir::cleanPath(setup));
  for (const Case& c : cases) {
    // The case before may have left its setup file, which would spare this one the download.
    QFile::remove(setup);
    if (c.setupThere) testsupport::writeFile(setup, "setup");
    QStringList calls;
    environment_.probes = [] { return std::make_unique<NoServer>(); };
    environment_.downloadSqlExpress = [&](const QString& path) {
      calls << "download " + path;
      if (c.downloads) testsupport::writeFile(path, "setup");
      return c.downloads;
    };
    environment_.installSqlExpress = [&](const QString& path) {
      calls << "install " + path;
      return c.installs;
    };
    const Run run = install(options());
    // The first three lines, up to "CheckSql", are the same in each case and are skipped.
    EXPECT_EQ(run.log.mid(3), c.log) << c.error;
    EXPECT_EQ(run.error, en(c.error));
    QStringList expected;
    if (!c.setupThere) expected << "download " + installer::sqlSetupPath();
    if (c.downloads) expected << "install " + installer::sqlSetupPath();
    // The order of the calls is checked together with the path, which has to be the same for the
    // download and for the install.
    EXPECT_EQ(calls, expected) << c.error;
    // Without a server the run ends before the settings are written.
    EXPECT_FALSE(QFileInfo::exists(settings()));
  }
}

// The window: the same steps off its thread, the log lines with their time,
// the dialogs, the busy state.
class InstallerWindowTest : public InstallationTest {
 protected:
  void SetUp() override {
    // The base fixture has to go first: it fills environment_, which is handed to the form below.
    InstallationTest::SetUp();
    platform::MessageBox::setTestMode(true);
    // The record of shown boxes is shared by the whole program, so it starts empty for each test.
    platform::MessageBox::clearShown();
    form_ = std::make_unique<installer::InstallerForm>();
    form_->setOptions(target(), QStringLiteral("en"), {true, true}, true);
    form_->setEnvironment(environment_);
    form_->show();
  }
  void TearDown() override {
    // The form goes first, while the start hook and the recording of message boxes are still in
    // place.
    form_.reset();
    platform::MessageBox::setTestMode(false);
    InstallationTest::TearDown();
  }

  template <typename T>
  T* control(const char* name) {
    // Finds a control by its object name. An unknown name gives a null pointer, so the names used
    // here must match those in the form.
    return form_->findChild<T*>(QString::fromLatin1(name));
  }
  // Returns while the installation is still running, unless the form refuses to start it;
  // waitForTheEnd() does the waiting.
  void click() { control<QPushButton>("FInstallButton")->click(); }
  // Lets the window handle what the run posts until the run has ended.
  void waitForTheEnd() {
    // The run reports to the window through events, so sleeping here would block it; the loop
    // handles events for up to 60 seconds. The ASSERT leaves only this helper, and the calling
    // test goes on.
    QElapsedTimer timer;
    timer.start();
    while (form_->installing() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(form_->installing());
    // Handles what was posted last, so that the dialog, the label and the buttons have their final
    // state when the checks read them.
    testsupport::handlePostedEvents();
  }
  QStringList logLines() { return control<QPlainTextEdit>("FLog")->toPlainText().split('\n', Qt::SkipEmptyParts); }

  std::unique_ptr<installer::InstallerForm> form_;
};

TEST_F(InstallerWindowTest, ARunLogsEachStepWithItsTimeAndEndsIdle) {
  ASSERT_TRUE(control<QPushButton>("FInstallButton")->isVisible());
  click();
  EXPECT_TRUE(form_->installing());
  EXPECT_FALSE(control<QPushButton>("FInstallButton")->isEnabled());
  EXPECT_TRUE(control<QPushButton>("FCloseButton")->isEnabled());
  waitForTheEnd();

  const QStringList lines = logLines();
  ASSERT_EQ(lines.size(), 10);
  const QRegularExpression timed(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]  (.*)$"));
  for (const QString& line : lines) EXPECT_TRUE(timed.match(line).hasMatch()) << line.toStdString();
  EXPECT_EQ(timed.match(lines[3]).captured(2), en("SqlFound") + "(embedded)");
  EXPECT_EQ(timed.match(lines.last()).captured(2), en("SuccessLog"));
  EXPECT_EQ(control<QLabel>("FProgressLabel")->text(), en("SuccessLog"));
  EXPECT_EQ(platform::MessageBox::shown(), QStringList{en("SuccessMsg")});
  EXPECT_TRUE(control<QPushButton>("FInstallButton")->isEnabled());
  EXPECT_EQ(started().size(), 1);

  // Again: the log keeps the first run's lines.
  click();
  waitForTheEnd();
  EXPECT_EQ(logLines().size(), 21);

  // The empty register, chosen by the keyboard: the run makes it beside the
  // demo, and the settings file now opens it.
  auto* empty = control<QRadioButton>("FRegisterEmpty");
  empty->setFocus();
  QTest::keyClick(empty, Qt::Key_Space);
  ASSERT_TRUE(empty->isChecked());
  platform::MessageBox::clearShown();
  click();
  waitForTheEnd();
  EXPECT_TRUE(logLines().join('\n').contains(en("DeployEmptyDb")));
  EXPECT_EQ(platform::MessageBox::shown(), QStringList{en("SuccessEmptyMsg")});
  EXPECT_TRUE(QFileInfo::exists(home_.file("data/QuorixDesk/QuorixRegister.sqlite")));
  EXPECT_THAT(testsupport::readFile(settings()).toStdString(), HasSubstr("Database=QuorixRegister\r\n"));
}

TEST_F(InstallerWindowTest, FailuresAndAnEmptyFolder) {
  control<QLineEdit>("FTargetEdit")->setText(QStringLiteral("   "));
  click();
  // The blank folder is refused in the click itself, so there is no run to wait for.
  EXPECT_FALSE(form_->installing());
  EXPECT_EQ(platform::MessageBox::shown(), QStringList{en("EmptyTarget")});
  EXPECT_TRUE(logLines().isEmpty());
  EXPECT_TRUE(control<QPushButton>("FInstallButton")->isEnabled());

  // The box about the empty folder would otherwise stay in the list compared below.
  platform::MessageBox::clearShown();
  QFile::remove(archive());
  control<QLineEdit>("FTargetEdit")->setText(target());
  click();
  waitForTheEnd();
  const QStringList lines = logLines();
  // The line of the archive check, then the error. Unlike the plain run, the window puts the error
  // into its log as well.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].endsWith("  " + en("ErrorPrefix") + en("MissingArchive")));
  EXPECT_EQ(control<QLabel>("FProgressLabel")->text(), en("ErrorPrefix") + en("MissingArchive"));
  // The dialog has the error without its prefix, on a line below the general sentence.
  EXPECT_EQ(platform::MessageBox::shown(), QStringList{en("FailMsg") + "\r\n" + en("MissingArchive")});
  EXPECT_TRUE(control<QPushButton>("FInstallButton")->isEnabled());
}

// A server found: the login and password typed are the ones the deployment
// signs in with, and its failure names the server and the login, never the
// password. (Nothing on this computer takes the password, whether a server
// listens here or not.)
TEST_F(InstallerWindowTest, ATypedSqlLoginSignsInToTheServerFound) {
  InstallEnvironment found = environment_;
  found.probes = [] { return std::make_unique<LinuxServer>(); };
  form_->setEnvironment(found);
  auto* login = control<QLineEdit>("FSqlLoginEdit");
  ASSERT_TRUE(login->isVisible());
  login->setText(QStringLiteral("  quorix_installer "));
  const QString password = QStringLiteral("Typed-pw-4711");
  control<QLineEdit>("FSqlPasswordEdit")->setText(password);
  click();
  EXPECT_FALSE(login->isEnabled());
  waitForTheEnd();

  const QStringList shown = platform::MessageBox::shown();
  ASSERT_EQ(shown.size(), 1);
  const QString failed = en("ConnectFail").section(QStringLiteral("%3"), 0, 0);
  EXPECT_THAT(shown[0].toStdString(), HasSubstr(QString(failed).arg(".", "SQL login quorix_installer").toStdString()));
  EXPECT_FALSE(shown[0].contains(password));
  EXPECT_FALSE(logLines().join('\n').contains(password));
  EXPECT_TRUE(login->isEnabled());
  EXPECT_FALSE(QFileInfo::exists(settings()));
}

TEST_F(InstallerWindowTest, CloseDuringARunWaitsForItsEnd) {
  // The download holds the run until the test lets it go; the window answers
  // meanwhile.
  std::atomic<bool> release = false;
  InstallEnvironment held = environment_;
  held.probes = [] { return std::make_unique<NoServer>(); };
  held.downloadSqlExpress = [&](const QString&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return false;
  };
  form_->setEnvironment(held);
  QFile::remove(installer::sqlSetupPath());
  click();
  QElapsedTimer timer;
  timer.start();
  while (!logLines().join('\n').contains(en("DownloadSql")) && timer.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(control<QLabel>("FProgressLabel")->text(), en("DownloadSql"));

  EXPECT_FALSE(form_->close());
  EXPECT_TRUE(form_->isVisible());
  EXPECT_TRUE(form_->installing());
  release = true;
  waitForTheEnd();
  // The failure still speaks; then the window is gone.
  EXPECT_EQ(platform::MessageBox::shown(), QStringList{en("FailMsg") + "\r\n" + en("DownloadFail")});
  EXPECT_FALSE(form_->isVisible());
}

#ifdef Q_OS_UNIX
// Links planted where the installation writes: below the target, the
// per-user settings file.
TEST_F(InstallationTest, UnattendedRunRefusesLinksBeforeWritingAnything) {
  struct Case {
    const char* label;
    QString link;  // made to lead elsewhere
    bool toFolder;
  };
  const Case cases[] = {
      {"a file of the archive", target() + "/lang_de.ini", false},
      {"a folder of the archive", target() + "/embedded", true},
      {"the per-user settings file", settings(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testsupport::TempDir elsewhere;
    testsupport::writeFile(elsewhere.file("mine.ini"), "[mine]\n");
    ASSERT_TRUE(QDir().mkpath(target()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(c.link).path()));
    ASSERT_TRUE(QFile::link(c.toFolder ? elsewhere.path() : elsewhere.file("mine.ini"), c.link));

    const testsupport::Outcome r = runInstaller({"--unattended", "--target", target(), "--language", "en"});
    EXPECT_EQ(r.exitCode, installer::ExitFailed) << testsupport::show(r);
    EXPECT_THAT(r.err.toStdString(), HasSubstr("'" + c.link.toStdString() + "' is a symbolic link")) << c.label;
    EXPECT_FALSE(r.out.contains(en("CheckSql")));
    // Nothing written: the link and the file it leads to as they were.
    EXPECT_EQ(QDir(target()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
              c.link.startsWith(target()) ? 1 : 0);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"mine.ini"});
    EXPECT_EQ(testsupport::readFile(elsewhere.file("mine.ini")), "[mine]\n");
    EXPECT_TRUE(QFileInfo(c.link).isSymLink());
    QFile::remove(c.link);
  }
}

// A client whose libraries the system lacks, as the loader says it.
TEST_F(InstallationTest, UnattendedRunFailsWhenTheClientCannotStart) {
  writeArchive(archive(), true, sourceFile("sql/embedded/CreateQuorixDemo.sql"),
               "#!/bin/sh\necho \"$0: error while loading shared libraries: libxlsxwriter.so.1: cannot open shared "
               "object file: No such file or directory\" >&2\nexit 127\n");
  const testsupport::Outcome r = runInstaller({"--unattended", "--target", target(), "--language", "en", "--no-start"});
  EXPECT_EQ(r.exitCode, installer::ExitFailed) << testsupport::show(r);
  // The check's line, then the error's.
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  const qsizetype check = lines.indexOf(QRegularExpression(".*  " + QRegularExpression::escape(en("CheckApp"))));
  ASSERT_GE(check, 0) << r.out.toStdString();
  EXPECT_TRUE(lines.value(check + 1).contains("  " + en("ErrorPrefix") + en("AppCheckFail"))) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(en("SuccessLog")));
  EXPECT_THAT(r.err.toStdString(),
              HasSubstr((en("AppCheckFail") + " it ended with exit status 127 ('" + installer::exePath(target()) +
                         " --version').\n" + installer::exePath(target()) +
                         ": error while loading shared libraries: libxlsxwriter.so.1")
                            .toStdString()));
}
#endif

TEST(InstallerCommandLine, OptionsAndTheirErrors) {
  struct Case {
    QStringList arguments;
    bool unattended, desktop, menu, start;
    const char* target;
    const char* language;
    const char* error;               // part of the error; "" for none
    const char* sqlLogin = nullptr;  // none when null
    db::RegisterContent content = db::RegisterContent::Demo;
  };
  const Case cases[] = {
      {{}, false, true, true, true, "", "", ""},
      {{"--unattended", "--sql-login", "sa"}, true, true, true, true, "", "", "", "sa"},
      {{"--sql-login=installer admin"}, false, true, true, true, "", "", "", "installer admin"},
      {{"--sql-login"}, false, true, true, true, "", "", "--sql-login needs a value"},
      {{"--sql-login", "--unattended"}, false, true, true, true, "", "", "--sql-login needs a value"},
      {{"--sql-login= "}, false, true, true, true, "", "", "--sql-login needs the name of a login"},
      {{"--unattended", "--target", "/opt/q d", "--language=de", "--no-desktop-shortcut", "--no-menu-entry",
        "--no-start"},
       true,
       false,
       false,
       false,
       "/opt/q d",
       "de",
       ""},
      {{"--target=/x", "--language", "pt"}, false, true, true, true, "/x", "pt", ""},
      {{"--language", "xx"}, false, true, true, true, "", "xx", "Unknown language 'xx'"},
      {{"--target"}, false, true, true, true, "", "", "--target needs a value"},
      {{"--target", "--no-start"}, false, true, true, true, "", "", "--target needs a value"},
      {{"--target=  "}, false, true, true, true, "  ", "", "--target needs a folder"},
      {{"--silent"}, false, true, true, true, "", "", "Unknown option '--silent'"},
      {{"--register", "empty"}, false, true, true, true, "", "", "", nullptr, db::RegisterContent::Empty},
      {{"--register=Demo"}, false, true, true, true, "", "", ""},
      {{"--register", "full"}, false, true, true, true, "", "", "Unknown register 'full': use demo or empty"},
      {{"--register"}, false, true, true, true, "", "", "--register needs a value"},
  };
  for (const Case& c : cases) {
    const installer::CommandLine line = installer::parseCommandLine(c.arguments);
    const std::string name = c.arguments.join(' ').toStdString();
    EXPECT_THAT(line.error.toStdString(), HasSubstr(c.error)) << name;
    EXPECT_EQ(line.error.isEmpty(), QByteArray(c.error).isEmpty()) << name;
    if (!line.error.isEmpty()) continue;
    EXPECT_EQ(line.unattended, c.unattended) << name;
    EXPECT_EQ(line.options.shortcuts.desktop, c.desktop) << name;
    EXPECT_EQ(line.options.shortcuts.programsMenu, c.menu) << name;
    EXPECT_EQ(line.options.runAfterInstall, c.start) << name;
    EXPECT_EQ(line.options.target, QString::fromUtf8(c.target)) << name;
    EXPECT_EQ(line.options.languageCode, QString::fromUtf8(c.language)) << name;
    EXPECT_EQ(line.options.sqlLogin.has_value(), c.sqlLogin != nullptr) << name;
    EXPECT_EQ(line.options.content, c.content) << name;
    if (c.sqlLogin) {
      EXPECT_EQ(line.options.sqlLogin->name, QString::fromUtf8(c.sqlLogin)) << name;
      EXPECT_TRUE(line.options.sqlLogin->password.isEmpty()) << name;
    }
  }
  EXPECT_TRUE(installer::parseCommandLine({"-h"}).help);
  for (const char* option : {"--unattended", "--target DIR", "--language CODE", "--register KIND", "--sql-login NAME",
                             "--no-desktop-shortcut", "--no-menu-entry", "--no-start", "--help"})
    EXPECT_THAT(installer::usageText().toStdString(), HasSubstr(option));
}

TEST(InstallerCommandLine, ThePasswordIsTheFirstLineOfTheInput) {
  struct Case {
    QByteArray input;
    bool read;
    const char* password;
  };
  const Case cases[] = {
      {"pa;ss w\"ord\nsecond line\n", true, "pa;ss w\"ord"},
      {"crlf\r\n", true, "crlf"},
      {"no line end", true, "no line end"},
      {"\n", true, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.toStdString());
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fwrite(c.input.constData(), 1, static_cast<size_t>(c.input.size()), in);
    std::rewind(in);
    QString password = QStringLiteral("left over");
    EXPECT_EQ(installer::readPasswordLine(in, stderr, QStringLiteral("Password: "), password), c.read);
    EXPECT_EQ(password, QString::fromUtf8(c.password));
    std::fclose(in);
  }
}

// The installer program itself, copied beside a fixture archive, without a
// display.
TEST_F(InstallationTest, UnattendedProgramPrintsTheLogAndExitsWithTheOutcome) {
  auto run = [&](const QStringList& arguments) {
    const testsupport::Outcome r = runInstaller(arguments);
    return std::tuple{r.exitCode, r.out, r.err};
  };

  auto [code, out, err] = run({"--unattended", "--target", target(), "--language", "en", "--no-start"});
  EXPECT_EQ(code, 0) << err.toStdString();
  QStringList lines = out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 9) << out.toStdString();
  EXPECT_TRUE(lines.first().endsWith("  " + en("CheckArchive")));
  EXPECT_TRUE(lines.last().endsWith("  " + en("SuccessLog")));
  EXPECT_TRUE(QFileInfo::exists(settings()));
  EXPECT_TRUE(QFileInfo::exists(home_.file("Desktop/quorix-desk.desktop")));

  QFile::remove(archive());
  std::tie(code, out, err) = run({"--unattended", "--target", target(), "--language", "de"});
  EXPECT_EQ(code, installer::ExitFailed);
  const QString missing = installer::messageText("MissingArchive", "de");
  EXPECT_TRUE(out.trimmed().endsWith(installer::messageText("ErrorPrefix", "de") + missing)) << out.toStdString();
  EXPECT_EQ(err.trimmed(), installer::messageText("FailMsg", "de") + " " + missing);
  // Without --language the run speaks the user's language, as the window does.
  for (const auto& [locale, language] :
       {std::pair{"de_DE.UTF-8", "de"}, {"pt_BR.UTF-8", "pt"}, {"nl_NL.UTF-8", "en"}}) {
    const testsupport::Outcome r = runInstaller({"--unattended", "--target", target()}, {}, locale);
    EXPECT_EQ(r.exitCode, installer::ExitFailed) << testsupport::show(r);
    EXPECT_TRUE(r.out.contains(installer::messageText("CheckArchive", language))) << locale << r.out.toStdString();
    EXPECT_EQ(r.err.trimmed(),
              installer::messageText("FailMsg", language) + " " + installer::messageText("MissingArchive", language))
        << locale;
  }

  std::tie(code, out, err) = run({"--unattended", "--bogus"});
  EXPECT_EQ(code, installer::ExitUsage);
  EXPECT_THAT(err.toStdString(), HasSubstr("--bogus"));
  EXPECT_TRUE(out.isEmpty());

  std::tie(code, out, err) = run({"--help"});
  EXPECT_EQ(code, 0);
  EXPECT_THAT(out.toStdString(), HasSubstr("--no-menu-entry"));
}

// --register empty: the same steps make the empty register, which the
// settings file opens; a demo installed before stays beside it.
TEST_F(InstallationTest, UnattendedEmptyRegister) {
  const testsupport::Outcome r =
      runInstaller({"--unattended", "--target", target(), "--language", "en", "--no-start", "--register", "empty"});
  ASSERT_EQ(r.exitCode, 0) << testsupport::show(r);
  EXPECT_TRUE(r.out.contains(en("DeployEmptyDb"))) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(en("DeployDb"))) << r.out.toStdString();
  EXPECT_THAT(testsupport::readFile(settings()).toStdString(), HasSubstr("Database=QuorixRegister\r\n"));
  EXPECT_TRUE(QFileInfo::exists(home_.file("data/QuorixDesk/QuorixRegister.sqlite")));
  EXPECT_FALSE(QFileInfo::exists(home_.file("data/QuorixDesk/QuorixDemo.sqlite")));
  db::ConnectionString cs;
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", "QuorixRegister");
  cs.set("Data Directory", home_.file("data/QuorixDesk"));
  cs.set("Integrated Security", "SSPI");
  db::Connection c;
  c.open(cs.toString());
  for (const char* table : {"licenses", "licDeparts", "licCategories", "LicLogs"})
    EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).rows[0][0].toInt(), 0)
        << table;
  const db::Result persons = c.query("SELECT login, RoleID, DeptID FROM licworkersContacts");
  ASSERT_EQ(persons.rows.size(), 1);
  EXPECT_EQ(persons.rows[0][0].toString(), platform::osUserName());
  EXPECT_EQ(persons.rows[0][1].toInt(), 1);
  EXPECT_TRUE(persons.rows[0][2].isNull());
}

// --sql-login takes its password from standard input and writes it nowhere;
// without one on the input nothing is installed.
TEST_F(InstallationTest, UnattendedSqlLoginReadsItsPasswordFromTheInput) {
  const QStringList arguments = {"--unattended", "--target",   target(),      "--language",
                                 "en",           "--no-start", "--sql-login", "sa"};

  const testsupport::Outcome none = runInstaller(arguments);
  EXPECT_EQ(none.exitCode, installer::ExitUsage) << testsupport::show(none);
  EXPECT_THAT(none.err.toStdString(), HasSubstr("standard input"));
  EXPECT_FALSE(QFileInfo::exists(target()));
  // The refusal in the language of the run.
  QStringList german = arguments;
  german[german.indexOf("en")] = "de";
  const testsupport::Outcome refused = runInstaller(german);
  EXPECT_EQ(refused.exitCode, installer::ExitUsage);
  EXPECT_TRUE(refused.err.contains(installer::messageText("SqlPasswordMissing", "de"))) << testsupport::show(refused);

  // This computer's server is the embedded engine, which needs no login.
  const QByteArray password = "Piped-pw-0815";
  const testsupport::Outcome r = runInstaller(arguments, password + "\n");
  EXPECT_EQ(r.exitCode, 0) << testsupport::show(r);
  EXPECT_THAT(r.out.toStdString(), HasSubstr(en("SqlLoginUnused").toStdString()));
  EXPECT_FALSE(r.out.contains(password) || r.err.contains(password));
  EXPECT_FALSE(testsupport::readFile(settings()).contains(password));
}

}  // namespace
