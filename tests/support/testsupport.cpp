#include "testsupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/script.h"
#include "platform/system.h"

namespace testsupport {

QString sourceDir() { return QStringLiteral(QUORIX_SOURCE_DIR); }
QString binDir() { return QStringLiteral(QUORIX_BIN_DIR); }

Outcome runProgram(const QString& program, const QStringList& arguments, const QByteArray& input,
                   const QProcessEnvironment& environment) {
  QProcess p;
  p.setProcessEnvironment(environment);
  p.setProgram(program);
  p.setArguments(arguments);
  p.start();
  EXPECT_TRUE(p.waitForStarted()) << program.toStdString() << ": " << p.errorString().toStdString();
  p.write(input);
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
  Outcome r;
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

std::string show(const Outcome& r) {
  return ("exit " + QString::number(r.exitCode) + "\nstdout: " + r.out + "\nstderr: " + r.err).toStdString();
}
QString homeDir() { return qEnvironmentVariable("HOME"); }

TempDir::TempDir() : dir_(QDir(homeDir()).filePath(QStringLiteral("tmp-XXXXXX"))) { EXPECT_TRUE(dir_.isValid()); }

QByteArray readFile(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

void onNextModal(std::function<void(QDialog* dialog)> act) {
  // Polled: the dialog's own event loop runs the timer once it is shown.
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    const QPointer<QDialog> open(dialog);
    act(dialog);
    if (open && open->isVisible()) {
      ADD_FAILURE() << "the dialog " << open->objectName().toStdString() << " was left open";
      open->reject();
    }
  });
  poll->start();
}

void typeKeys(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

void handlePostedEvents() {
  // Posted events are handled in the order they were posted: once this one
  // is, so is every one before it. Its receiver goes with this call, and
  // with it the event should it still be waiting.
  QObject marker;
  bool reached = false;
  QTimer::singleShot(0, &marker, [&reached] { reached = true; });
  const QDeadlineTimer deadline(5000);
  while (!reached && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(reached) << "posted events still waiting after 5 s";
}

}  // namespace testsupport

namespace testsupport {

void FreshFoldersTest::SetUp() {
  for (const char* name : {"APPDATA", "XDG_CONFIG_HOME", "HOME"})
    saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
  qputenv("APPDATA", QFile::encodeName(appData_.path()));
  if (programFolder_ == ProgramFolder::Fresh) platform::setProgramDir(program_.path());
}

void FreshFoldersTest::TearDown() {
  for (const SavedVariable& v : saved_) v.wasSet ? qputenv(v.name, v.value) : qunsetenv(v.name);
  saved_.clear();
  platform::setProgramDir({});
}

}  // namespace testsupport

namespace testsupport {
namespace {

const QString kDemoScript = QStringLiteral("/sql/embedded/CreateQuorixDemo.sql");
const QString kDemoFile = QStringLiteral("QuorixDemo.sqlite");
const QString kMasterFile = QStringLiteral("master.sqlite");

// The folder of the demo database that this test run built once: named by
// QUORIX_DEMO_DATA, which ctest sets for the tests that need it. Empty when
// it is not set or holds no built database: the test then runs the script.
QString prebuiltDemoDir() {
  const QString dir = qEnvironmentVariable("QUORIX_DEMO_DATA");
  if (dir.isEmpty() || !QFileInfo::exists(QDir(dir).filePath(kDemoFile)) ||
      !QFileInfo::exists(QDir(dir).filePath(kMasterFile)))
    return {};
  return dir;
}

// Copies the database files of the prebuilt demo (the master catalog, the
// database and a write-ahead log, should one be left) into dataDir, which
// holds none of them. The shared-memory index is left behind: the engine
// makes it anew.
void copyDemo(const QString& from, const QString& dataDir) {
  const QDir source(from), target(dataDir);
  for (const QFileInfo& f : source.entryInfoList(QDir::Files | QDir::Hidden)) {
    if (f.fileName().endsWith(QStringLiteral("-shm"))) continue;
    ASSERT_TRUE(QFile::copy(f.filePath(), target.filePath(f.fileName())))
        << f.filePath().toStdString() << " -> " << dataDir.toStdString();
  }
}

// Runs the script in dataDir as the operating-system account, in the
// context of master.
void runDemoScript(const QString& dataDir) {
  db::ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", "master");
  cs.set("Integrated Security", "SSPI");
  cs.set("Data Directory", dataDir);
  db::Connection c;
  c.open(cs.toString());
  db::runScript(c, db::decodeScript(readFile(sourceDir() + kDemoScript)));
}

// Puts the demo database into dataDir, which holds no QuorixDemo: a copy of
// the prebuilt one when there is one and dataDir has no master catalog of
// its own to keep, else by the script.
void makeDemo(const QString& dataDir) {
  const QString prebuilt = prebuiltDemoDir();
  if (!prebuilt.isEmpty() && !QFileInfo::exists(QDir(dataDir).filePath(kMasterFile))) {
    copyDemo(prebuilt, dataDir);
    return;
  }
  runDemoScript(dataDir);
}

}  // namespace

DemoDatabase::DemoDatabase() { makeDemo(dataDir()); }

QString DemoDatabase::sqlLogin(const QString& user, const QString& password, const QString& database) const {
  db::ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", database);
  cs.set("User ID", user);
  cs.set("Password", password);
  cs.set("Data Directory", dataDir());
  return cs.toString();
}

QString DemoDatabase::osLogin(const QString& database) const {
  db::ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", database);
  cs.set("Integrated Security", "SSPI");
  cs.set("Data Directory", dataDir());
  return cs.toString();
}

void createDemoDatabase(const QString& dataDir) {
  QDir().mkpath(dataDir);
  if (QFileInfo::exists(QDir(dataDir).filePath(kDemoFile))) return;
  makeDemo(dataDir);
}

}  // namespace testsupport
