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

  // Test hooks. In test mode no dialog is shown: every request is recorded
  // and answered by the next queued answer (a cancel when none is queued).
  struct Request {
    QString title;
    QString start;  // empty when the chooser preselects nothing
  };
  static void setTestMode(bool on);
  static void setNextAnswer(std::optional<QString> folder);
  static QList<Request> requests();
};

}  // namespace platform
