#pragma once
// The installer's command line: options that preset the window, and an
// unattended installation that runs the same steps without a window, for
// administrators who install from a script.
//
//   QuorixInstaller [--unattended] [--target DIR] [--language CODE]
//                   [--register demo|empty] [--sql-login NAME] [--no-desktop-shortcut]
//                   [--no-menu-entry] [--no-start]
//   QuorixInstaller --help
//
// The password of --sql-login comes from the first line of standard input in
// an unattended run (typed in the window otherwise), never from the command
// line, and is written nowhere.

#include <QString>
#include <QStringList>
#include <cstdio>

#include "installer/installation.h"

namespace installer {

struct CommandLine {
  bool help = false;
  bool unattended = false;
  // The folder and the language are empty when not given.
  InstallOptions options;
  // Why the command line cannot be used; empty when it can.
  QString error;
};

// Reads the arguments after the program's name. "--target DIR" and
// "--target=DIR" both work, likewise for --language, whose code must be one
// of ru, en, de, fr, es, pt, it, and for --sql-login, whose name (not blank)
// goes into options.sqlLogin with an empty password, and for --register
// (demo or empty, into options.content).
CommandLine parseCommandLine(const QStringList& arguments);

// Reads the password of a SQL login: the first line of `in` without its line
// end (CR LF or LF). When `in` is a terminal, `prompt` goes to `err` first
// and the typing is not echoed. False when `in` holds no line at all.
bool readPasswordLine(std::FILE* in, std::FILE* err, const QString& prompt, QString& password);

// The language of a run: the code given, or when it is empty the one of the
// user's interface (DetectLanguageIndex), as the window starts in.
QString runLanguage(const QString& code);

// The text of --help.
QString usageText();

// Exit codes of a run from the command line.
enum ExitCode { ExitSuccess = 0, ExitFailed = 1, ExitUsage = 2 };

// The unattended installation: the log lines (time, two blanks, text) on
// out as they happen; after a failure the error's log line there too, the
// failure's message on err, and ExitFailed. An empty folder is the default
// folder, an empty language the one of the user's interface.
int runUnattended(InstallOptions options, std::FILE* out, std::FILE* err, const InstallEnvironment& environment = {});

}  // namespace installer
