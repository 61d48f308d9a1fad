#pragma once
// Starting the installed client when the installation is done, and the
// client's own check that it can start on this computer.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

namespace installer {

// Starts `program` with `workingFolder` as its current folder and without
// waiting for it. False, with the system's words in `error`, when it could
// not be started.
using StartProgram = std::function<bool(const QString& program, const QString& workingFolder, QString& error)>;

// Test hook: while set, RunApplication starts nothing and calls the hook.
void setStartHook(StartProgram hook);

// Starts the client of the target folder (made absolute) detached, in that
// folder, and returns without waiting for it.
//
// Throws InstallError: with the text of MissingExeRun in the language of
// `languageCode` when the client is not in the target folder; with the
// system's words when it cannot be started.
void RunApplication(const QString& target, const QString& languageCode);

// What a program run to its end, or until its time was up, left.
struct ProgramRun {
  bool started = false;   // false: `error` holds the system's words
  bool finished = false;  // ended within its time, of itself (a crash included)
  bool crashed = false;
  int exitCode = -1;
  QByteArray out, err;
  QString error;
};

// Runs `program` with `arguments` in `workingFolder` and `environment`, its
// two outputs captured, and waits for its end up to `timeoutMs`; a program
// still running then is killed.
using RunProgram =
    std::function<ProgramRun(const QString& program, const QStringList& arguments, const QString& workingFolder,
                             const QProcessEnvironment& environment, int timeoutMs)>;
ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& workingFolder,
                      const QProcessEnvironment& environment, int timeoutMs);

// How long the client's check may take.
inline constexpr int kClientCheckMs = 60'000;

// The environment of the client's check: the installer's own; when that
// has no display (on Linux and other X11 or Wayland systems neither DISPLAY
// nor WAYLAND_DISPLAY, an unattended run over ssh say), with
// QT_QPA_PLATFORM=offscreen, so that the check still loads the libraries and
// a platform plugin.
QProcessEnvironment clientCheckEnvironment(const QProcessEnvironment& installer);

// The client of the target folder (made absolute) proves that it starts:
// "<client> --version", run in that folder in clientCheckEnvironment() of
// the installer's environment, must end within kClientCheckMs with exit
// status 0, its first line of output being "Quorix Desk <version>". `run`
// runs it (empty: runProgram).
//
// Throws InstallError: with the text of MissingExeShortcut in the language
// of `languageCode` when the client is not in the target folder; otherwise
// with the text of AppCheckFail, then in English what went wrong and, on the
// lines after, what the client said on its error output (else on its
// standard output), e.g. the system's loader naming a library it lacks.
void CheckApplication(const QString& target, const QString& languageCode, const RunProgram& run = {});

}  // namespace installer
