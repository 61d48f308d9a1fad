#include "platform/ui/application.h"

#include <QWidget>
#include <atomic>

#include "platform/ui/messagebox.h"

namespace platform {
namespace {

std::atomic<int> escaped{0};

// The window the error belongs to: the receiver's own window when it is a
// widget, else whatever window is active.
QWidget* ownerOf(QObject* receiver) {
  if (auto* w = qobject_cast<QWidget*>(receiver)) return w->window();
  return QApplication::activeWindow();
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  QString message;
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    message = wording_(std::current_exception());
  }
  ++escaped;
  // Shown outside the catch block: the box runs an event loop of its own.
  MessageBox::show(ownerOf(receiver), message, MessageBox::Icon::Error);
  return false;
}

void Application::setErrorWording(ErrorWording wording) { wording_ = wording ? wording : &plainErrorText; }

int Application::escapedExceptions() { return escaped.load(); }

}  // namespace platform
