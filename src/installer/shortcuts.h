#pragma once
// Shortcuts to the installed client: shell links on Windows, desktop entries
// (freedesktop .desktop files) elsewhere, on the user's desktop and in the
// programs menu.

#include <QString>
#include <QStringList>

namespace installer {

// The user's folders that take a shortcut.
enum class ShellFolder {
  Desktop,   // Windows: the desktop folder; else $XDG_DESKTOP_DIR, or the desktop Qt knows (~/Desktop)
  Programs,  // Windows: the Start menu's programs; else $XDG_DATA_HOME/applications
};

// The folder's path with '/' as separator and at the end, created when it is
// missing; empty when the system cannot name or create it.
QString SpecialFolder(ShellFolder folder);

// The shortcut's file name: "Quorix Desk.lnk" on Windows, else
// "quorix-desk.desktop".
QString shortcutFileName();

// The name the shortcuts show.
inline constexpr QLatin1String kShortcutName{"Quorix Desk"};

// Creates or replaces the shortcut at linkPath that starts `program` in
// workingFolder under the name `description`. Its icon is the program's first
// icon on Windows; elsewhere the picture quorix.png beside the program when it
// is there. A desktop entry is made executable, as desktops ask of one they
// are to start.
//
// Throws InstallError with the system's words when the shortcut cannot be
// written, and for a program or folder path with a line break, which no
// desktop entry can hold.
void MakeShortcut(const QString& linkPath, const QString& program, const QString& workingFolder,
                  const QString& description);

// Which shortcuts to make.
struct ShortcutChoice {
  bool desktop = true;
  bool programsMenu = true;
};

// Makes the chosen shortcuts to the client in the target folder (made
// absolute): one on the desktop, one in the programs menu (on Windows in
// its folder "Quorix Desk"). A shell folder that SpecialFolder() cannot name
// skips its shortcut silently. Answers the shortcut files written.
//
// Throws InstallError: with the text of MissingExeShortcut in the language of
// `languageCode` when the client is not in the target folder; for a target
// folder with a line break; as MakeShortcut does. All before a first
// shortcut is written, except what MakeShortcut throws.
QStringList MakeShortcuts(const QString& target, const ShortcutChoice& choice, const QString& languageCode);

}  // namespace installer
