#pragma once
// The programs' application object. An exception that escapes an event
// handler (a slot that no guard wraps, a paint or key handler) never leaves
// the event loop: it is shown in the error box that guarded handlers use,
// and the program goes on.

#include <QApplication>

#include "platform/ui/guard.h"

namespace platform {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // How the error box words what escaped: plainErrorText until the program
  // gives its own (the client's words every error in the user's language).
  void setErrorWording(ErrorWording wording);

  // How many exceptions the application caught since the start: each one
  // escaped a handler that should have dealt with it (tests watch this).
  static int escapedExceptions();

 private:
  ErrorWording wording_ = &plainErrorText;
};

}  // namespace platform
