#pragma once
// Shared helpers of the test programs. Every test program runs with HOME,
// APPDATA and the XDG folders pointing into a temporary folder of its own
// (set up by the common main), so no test touches the real user folders.

#include <gtest/gtest.h>

class QDialog;
class QWidget;

#include <QByteArray>
#include <QProcessEnvironment>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>
#include "db/error.h"
#include "lang/refusal.h"

namespace testsupport {

// The source tree (for fixtures and sql/) and the folder the programs are
// built into.
QString sourceDir();
QString binDir();

// What a program run by a test left: its exit code (-1 when it crashed or
// did not end) and its two outputs.
struct Outcome {
  int exitCode = -1;
  QString out;
  QString err;
};
// Runs the program with the arguments in the environment, writing `input`
// to its standard input, and waits up to two minutes for it to end.
Outcome runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
// The outcome as a test failure shows it.
std::string show(const Outcome& r);

// The temporary home of this test program.
QString homeDir();

// A fresh temporary folder for one test.
class TempDir {
 public:
  TempDir();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

// Reads or writes a whole file as bytes; failures fail the test.
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Runs `act` on the next modal dialog as soon as it is shown (a dialog that
// a click opens with exec() and waits for); a dialog that `act` leaves open
// is cancelled then, so that no test waits for a person. Call it before the
// click.
void onNextModal(std::function<void(QDialog* dialog)> act);

// Types the text into the widget key by key, as a keyboard would (any
// alphabet; QTest's own key clicks know ASCII only).
void typeKeys(QWidget* widget, const QString& text);

// The message of the db::Error or the refusal (lang::Refusal) that running
// f raises; fails the test when neither is raised.
template <typename F>
QString errorOf(F&& f) {
  try {
    f();
  } catch (const db::Error& e) {
    return e.message();
  } catch (const lang::Refusal& e) {
    return e.message();
  }
  ADD_FAILURE() << "neither a db::Error nor a refusal";
  return {};
}

// Handles every event posted so far (a zero-time single shot among them) and
// the deletions they leave behind; fails the test when that does not end.
void handlePostedEvents();

}  // namespace testsupport

namespace testsupport {

// The fixture of the tests that read or write the settings file or files
// beside the program: a fresh per-user settings folder appData_ (APPDATA
// points at it) and a fresh program folder program_ (platform::programDir()),
// both empty at the start of each test. The environment (APPDATA,
// XDG_CONFIG_HOME, HOME) and the program folder come back after the test,
// whatever the test set meanwhile.
class FreshFoldersTest : public ::testing::Test {
 protected:
  // Real: the tests see the program's own folder (its language files), not
  // program_, and a folder a test chooses is undone all the same.
  enum class ProgramFolder { Fresh, Real };
  explicit FreshFoldersTest(ProgramFolder program = ProgramFolder::Fresh) : programFolder_(program) {}

  void SetUp() override;
  void TearDown() override;

  TempDir appData_, program_;

 private:
  struct SavedVariable {
    const char* name;
    QByteArray value;
    bool wasSet;
  };
  const ProgramFolder programFolder_;
  std::vector<SavedVariable> saved_;
};

}  // namespace testsupport

namespace db {
class Connection;
}

namespace testsupport {

// The demo database, built from sql/embedded/CreateQuorixDemo.sql in a data
// folder of the test's own by the account running the test (an
// administrator of the register and of the engine). Under ctest the script
// runs once per run (the fixture step in tests/support/CMakeLists.txt) and
// each test gets a copy of its files; a test program run on its own runs
// the script itself.
class DemoDatabase {
 public:
  DemoDatabase();
  QString dataDir() const { return dir_.path(); }
  // Connection strings for a SQL login or for the operating-system account.
  QString sqlLogin(const QString& user, const QString& password = QStringLiteral("Quorix-demo-1"),
                   const QString& database = QStringLiteral("QuorixDemo")) const;
  QString osLogin(const QString& database = QStringLiteral("QuorixDemo")) const;

 private:
  TempDir dir_;
};

}  // namespace testsupport

namespace testsupport {

// Puts the demo database into `dataDir` (created when missing) as the
// account running the test, unless a QuorixDemo is there already: a copy of
// the one the test run built when the folder holds no database yet, else
// built by the script. With platform::embeddedDataDir() it is the database
// that "(embedded)" finds without a Data Directory key.
void createDemoDatabase(const QString& dataDir);

}  // namespace testsupport
