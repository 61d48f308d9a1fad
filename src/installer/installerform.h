#pragma once
// The installer's one window (InstallerForm), built in code: the banner, the
// installation folder with its browse button, three options, the language
// selector, the progress line, the log and the buttons. Every text the
// installation shows comes from Msg in the selected language.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace installer {

class InstallerForm : public QWidget {
  Q_OBJECT

 public:
  explicit InstallerForm(QWidget* parent = nullptr);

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

  // The default installation folder: the per-user programs folder.
  static QString defaultTarget();

 private:
  // Widens a control whose caption needs more room than its designed width,
  // within the window.
  void fitCaptions();

  QLineEdit* FTargetEdit = nullptr;
  QPushButton* FBrowseButton = nullptr;
  QLabel* FFolderLabel = nullptr;
  QLabel* FLanguageLabel = nullptr;
  QCheckBox* FDesktopShortcut = nullptr;
  QCheckBox* FStartMenuShortcut = nullptr;
  QCheckBox* FRunAfterInstall = nullptr;
  QLabel* FBannerImage = nullptr;
  QComboBox* FLanguageCombo = nullptr;
  QPushButton* FInstallButton = nullptr;
  QPushButton* FCloseButton = nullptr;
  QPlainTextEdit* FLog = nullptr;
  QLabel* FProgressLabel = nullptr;
};

}  // namespace installer
