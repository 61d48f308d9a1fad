#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QQueue>

namespace platform {
namespace {

struct TestState {
  bool on = false;
  QQueue<MessageBox::Answer> answers;
  QStringList shown;
  QStringList titles;
};

TestState& state() {
  static TestState s;
  return s;
}

}  // namespace

QString MessageBox::title() {
  // The display name is the program file's name unless the program gave one
  // of its own; a box carries the product's name, never "quorix".
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() || name == QCoreApplication::applicationName() ? QStringLiteral("Quorix Desk") : name;
}

void MessageBox::show(QWidget* parent, const QString& text, Icon icon) {
  if (state().on) {
    state().shown.append(text);
    return;
  }
  QMessageBox::Icon i = QMessageBox::Information;
  switch (icon) {
    case Icon::Information: i = QMessageBox::Information; break;
    case Icon::Warning: i = QMessageBox::Warning; break;
    case Icon::Error: i = QMessageBox::Critical; break;
    case Icon::Question: i = QMessageBox::Question; break;
  }
  QMessageBox box(i, title(), text, QMessageBox::Ok, parent);
  box.exec();
}

bool MessageBox::ask(QWidget* parent, const QString& text) {
  if (state().on) {
    state().shown.append(text);
    const Answer a = state().answers.isEmpty() ? Answer::No : state().answers.dequeue();
    return a == Answer::Yes || a == Answer::Ok;
  }
  QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

bool MessageBox::confirm(QWidget* parent, const QString& text, const QString& caption) {
  if (state().on) {
    state().shown.append(text);
    state().titles.append(caption);
    const Answer a = state().answers.isEmpty() ? Answer::Cancel : state().answers.dequeue();
    return a == Answer::Ok || a == Answer::Yes;
  }
  QMessageBox box(QMessageBox::Question, caption.isEmpty() ? title() : caption, text,
                  QMessageBox::Ok | QMessageBox::Cancel, parent);
  return box.exec() == QMessageBox::Ok;
}

void MessageBox::setTestMode(bool on) {
  state().on = on;
  state().answers.clear();
  state().shown.clear();
  state().titles.clear();
}

bool MessageBox::testMode() { return state().on; }

void MessageBox::setNextAnswer(Answer answer) { state().answers.enqueue(answer); }

QStringList MessageBox::shown() { return state().shown; }

QStringList MessageBox::shownTitles() { return state().titles; }

void MessageBox::clearShown() {
  state().shown.clear();
  state().titles.clear();
}

}  // namespace platform
