#pragma once
// The platform's file and folder choosers, which tests can answer without a
// person at the screen, as they answer message boxes.

#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace platform {

class FileDialog {
 public:
  // The folder the user chooses (file-system folders only), starting in
  // `start` when that folder exists; nothing when the user cancels.
  static std::optional<QString> selectFolder(QWidget* parent, const QString& title, const QString& start);
  // An existing file the user chooses, starting in folder `start` when it
  // exists, offering the files that `nameFilter` ("Backups (*.bak)") names;
  // nothing when the user cancels.
  static std::optional<QString> openFile(QWidget* parent, const QString& title, const QString& start,
                                         const QString& nameFilter);
  // The file the user chooses to save to, starting at `proposed` (a folder
  // and a name), offering the files `nameFilter` names; the chooser asks
  // before an existing file is replaced. Nothing when the user cancels.
  // Under test (test mode, or message boxes in test mode) no chooser is
  // shown: the next queued answer is taken or, with none queued, the
  // proposed path, as a user pressing Save would.
  static std::optional<QString> saveFile(QWidget* parent, const QString& title, const QString& proposed,
                                         const QString& nameFilter);

  // Test hooks. In test mode no dialog is shown: every request is recorded
  // and answered by the next queued answer (a cancel when none is queued).
  struct Request {
    QString title;
    QString start;       // empty when the chooser preselects nothing; a save chooser's proposed path
    QString nameFilter;  // a file chooser's filter; empty for a folder
  };
  static void setTestMode(bool on);
  static void setNextAnswer(std::optional<QString> chosen);
  static QList<Request> requests();
};

}  // namespace platform
