#pragma once
// The installer's one window (InstallerForm), built in code and resizable:
// the banner, the installation folder with its browse button, three options,
// the language selector, the choice of the demo or an empty register, the
// SQL login and its password (shown when a SQL
// Server is found), the progress line, the log and the buttons. Every text
// it and the installation show comes from Msg in the selected language.

#include <QWidget>
#include <memory>
#include <thread>

#include "installer/installation.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace installer {

class InstallerForm : public QWidget {
  Q_OBJECT

 public:
  explicit InstallerForm(QWidget* parent = nullptr);
  // Waits for a running installation to end.
  ~InstallerForm() override;

  // The text of a key in the selected language.
  QString Msg(const QString& key) const;
  // The code of the selected language.
  QString LanguageCode() const;
  // Captions from the message table in the selected language.
  void ApplyLanguage();
  // Switches into and out of the installing state: only Close, and the log,
  // stay available.
  void SetBusy(bool busy);

  void LanguageComboChange();
  void BrowseButtonClick();
  void CloseButtonClick();
  // Runs the installation with the folder and the options of the window.
  // The steps go on another thread, so the window repaints and answers
  // meanwhile; the log lines, the final message and the return to the idle
  // state come back on the window's thread.
  void InstallButtonClick();

  // Shows the text as the progress line and appends it, with the time, to
  // the log, scrolled to the newest line.
  void Log(const QString& text);

  // Whether an installation is running.
  bool installing() const { return worker_.joinable(); }

  // What the next installations ask of the machine (tests); the server is
  // looked for again with its probes.
  void setEnvironment(InstallEnvironment environment);

  // Looks for a server as the installation will (the environment's probes)
  // and shows the SQL login and its password when a SQL Server is found,
  // the log then giving them room; hides them otherwise (the embedded
  // engine, or a server the installation sets up, which the account running
  // it administers). Answers the server found, empty when none is.
  QString DetectServer();

  // Sets the options from an installer's command line: an empty folder,
  // language or SQL login keeps the window's own.
  void setOptions(const QString& target, const QString& languageCode, const ShortcutChoice& shortcuts,
                  bool runAfterInstall, const QString& sqlLogin = {},
                  db::RegisterContent content = db::RegisterContent::Demo);

 protected:
  // Close during an installation lets the running steps end; the window
  // closes then.
  void closeEvent(QCloseEvent* event) override;
  // The controls follow the window's size: widths to its right edge, the log
  // and the buttons to its bottom.
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Widens a control whose caption needs more room than its designed width,
  // within the window.
  void fitCaptions();
  // Shows or hides the sign-in row; the progress line and the log below the
  // options, or below the sign-in row when it is shown (placeRows), and the
  // window's least height with them.
  void placeSignIn(bool shown);
  void placeRows();
  // The designed size, or less where the available screen (with room for the
  // frame) is smaller, centred within it.
  void placeOnScreen();
  // The progress line: the text, cut with an ellipsis where it is wider than
  // the line (whole in its tip then).
  void showProgress(const QString& text);
  void startWorker(const InstallOptions& options);
  // Back on the window's thread after the run: idle again, the message of
  // the outcome (error empty on success).
  void installationEnded(bool failed, const QString& error);

  QLineEdit* FTargetEdit = nullptr;
  QPushButton* FBrowseButton = nullptr;
  QLabel* FFolderLabel = nullptr;
  QLabel* FLanguageLabel = nullptr;
  QCheckBox* FDesktopShortcut = nullptr;
  QCheckBox* FStartMenuShortcut = nullptr;
  QCheckBox* FRunAfterInstall = nullptr;
  QLabel* FRegisterLabel = nullptr;
  QRadioButton* FRegisterDemo = nullptr;
  QRadioButton* FRegisterEmpty = nullptr;
  QLabel* FSqlLoginLabel = nullptr;
  QLineEdit* FSqlLoginEdit = nullptr;
  QLabel* FSqlPasswordLabel = nullptr;
  QLineEdit* FSqlPasswordEdit = nullptr;
  QLabel* FBannerImage = nullptr;
  QComboBox* FLanguageCombo = nullptr;
  QPushButton* FInstallButton = nullptr;
  QPushButton* FCloseButton = nullptr;
  QPlainTextEdit* FLog = nullptr;
  QLabel* FProgressLabel = nullptr;

  InstallEnvironment environment_;
  std::thread worker_;
  bool closeRequested_ = false;
  bool signInShown_ = false;
  QString progress_;
  bool placed_ = false;
  // The register the running (or last) installation makes, for its message.
  db::RegisterContent content_ = db::RegisterContent::Demo;
};

}  // namespace installer
