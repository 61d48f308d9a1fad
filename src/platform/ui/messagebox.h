#pragma once
// Every message, question and error box of the programs goes through here,
// so that tests can see what would have been shown and answer questions
// without a person at the screen.

#include <QString>
#include <QStringList>

class QWidget;

namespace platform {

class MessageBox {
 public:
  enum class Icon { Information, Warning, Error, Question };
  enum class Answer { Ok, Cancel, Yes, No };

  // A message with an OK button.
  static void show(QWidget* parent, const QString& text, Icon icon = Icon::Information);
  // A question with Yes and No; true for Yes.
  static bool ask(QWidget* parent, const QString& text);
  // A question with OK and Cancel under a title of its own (the product's
  // when empty), with the question icon; true for OK.
  static bool confirm(QWidget* parent, const QString& text, const QString& title);

  // The title of every box: "Quorix Desk", or the display name a program
  // set for itself (QGuiApplication::setApplicationDisplayName).
  static QString title();

  // Test hooks. In test mode nothing is shown: every text is recorded, and
  // a question takes the next queued answer (No, or Cancel, when none is
  // queued).
  static void setTestMode(bool on);
  static bool testMode();
  static void setNextAnswer(Answer answer);
  static QStringList shown();  // texts shown since the last clear
  // The titles of their own that confirm() gave its questions since the
  // last clear.
  static QStringList shownTitles();
  static void clearShown();
};

}  // namespace platform
