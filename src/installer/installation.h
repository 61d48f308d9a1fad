#pragma once
// The installation from start to end, the same for the window and for an
// unattended run: the program unpacked, a database server found or set up,
// the demo database deployed, the settings file written, the shortcuts made
// and the client started, with a log line before each step.

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "installer/deploy.h"
#include "installer/launch.h"
#include "installer/shortcuts.h"

namespace installer {

struct SqlProbes;

// What one installation is asked to do.
struct InstallOptions {
  QString target;        // the installation folder as given; trimmed and made absolute by the run
  QString languageCode;  // the language of the log, the messages and the settings file
  ShortcutChoice shortcuts;
  bool runAfterInstall = true;
  // The SQL login that deploys the database on a server that was found (and
  // that the settings file names); none: the account running the installer.
  // The embedded engine and a server the run sets up itself need none.
  std::optional<SqlLogin> sqlLogin;
  // The demo register (QuorixDemo with its sample data) or an empty one
  // (QuorixRegister: the schema, the roles and the account running the
  // installer as its administrator).
  db::RegisterContent content = db::RegisterContent::Demo;
};

// What the run asks of the machine. The defaults are the real ones; tests
// put their own in place.
struct InstallEnvironment {
  QString archive;                                                   // empty: archivePath(), beside the installer
  std::function<std::unique_ptr<SqlProbes>()> probes;                // empty: systemProbes()
  std::function<bool(const QString& setupPath)> downloadSqlExpress;  // empty: DownloadSqlExpress
  std::function<bool(const QString& setupPath)> installSqlExpress;   // empty: InstallSqlExpress
  QString setupPath;                                                 // empty: sqlSetupPath()
  RunProgram runClientCheck;                                         // empty: runProgram, for real
  QString database;  // the register's database name; empty: by the content (tests on a shared server)
};

// The installation folder as a run uses it: the text with blanks and control
// characters removed at both ends. Empty when nothing else is left.
QString trimmedTarget(const QString& text);

// The log line of a text: the local time as hh:mm:ss, two blanks, the text.
QString logLine(const QString& text);

// Runs the steps in order, calling log with the text of each step (in the
// options' language) before the step: CheckArchive, Unpack, CheckSql, then
// SqlFound with the server, or SqlMissing, DownloadSql (only when the setup
// program is not there yet) and InstallSql; SqlLoginUnused when the options
// name a SQL login but the server is the embedded engine or the one just set
// up, which the account running the installer administers; DeployDb or
// DeployEmptyDb (and DeploySkipped when the database was there already), CreateIni (the
// settings file naming the SQL login that deployed), CreateShortcuts (when a
// shortcut is chosen), RunApp (when asked), CheckApp (the client's own check
// that it starts, CheckApplication) and SuccessLog.
//
// Before Unpack writes anything, every place the installation writes below
// the target folder (the archive's entries, the settings file beside the
// program) and the per-user settings file are checked: a link on the way
// refuses the installation (safewrite.h).
//
// The first step that fails ends the run by its exception: an InstallError
// with the step's message, or the error of a lower layer (all derived from
// std::exception). What the steps before it wrote stays. Nothing here
// touches a window, so a run may go on another thread than the window's.
void runInstallation(const InstallOptions& options, const std::function<void(const QString&)>& log,
                     const InstallEnvironment& environment = {});

}  // namespace installer
