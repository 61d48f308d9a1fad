#pragma once
// Opening a document or a web address with the program the desktop
// associates with it (the "open" verb), and telling the user when none
// does.

#include <QString>
#include <functional>

class QWidget;

namespace platform {

// Opens a file path or a URL ("https://..."). Answers whether a program took
// it: false when the desktop's opener cannot be started or reports that it
// could not open it (on Linux xdg-open and its exit status, which it is
// waited for a few seconds; one still running then is taken as opening).
bool shellOpen(const QString& target);

// The texts of the message openOrTell shows, in the user's language.
struct OpenFailureTexts {
  QString message;     // what happened, naming the file's path
  QString openFolder;  // the button that opens the file's folder
  QString copyPath;    // the button that puts the path on the clipboard
};

// Opens the file with shellOpen; when no program opens it, tells the user
// over `owner` with texts.message, offering to open the file's folder or to
// copy its path (the message's text can be selected too). Answers whether
// the file was opened. While message boxes are in test mode the message is
// recorded there as a warning, without its buttons.
bool openOrTell(QWidget* owner, const QString& path, const OpenFailureTexts& texts);

// Test hook: while set, shellOpen only calls it, and answers `opened`.
void setShellOpenHook(std::function<void(const QString&)> hook);
// What shellOpen answers while the hook is set; setShellOpenHook sets it
// back to true.
void setShellOpenResult(bool opened);

}  // namespace platform
