#pragma once
// Starting the installed client when the installation is done.

#include <QString>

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

}  // namespace installer
