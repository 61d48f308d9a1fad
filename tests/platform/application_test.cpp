// The application object: an exception that escapes an event handler is
// shown in the error box and the event loop goes on.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"

#include "testsupport.h"

namespace {

// A window whose handler of one event fails.
class FailingWidget : public QWidget {
 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Сбой обработчика");
    return QWidget::event(e);
  }
};

TEST(ApplicationTest, AnExceptionLeavingAHandlerIsShownAndTheLoopGoesOn) {
  platform::MessageBox::setTestMode(true);
  FailingWidget w;
  const int before = platform::Application::escapedExceptions();
  // Posted, as the event loop delivers it; then a later event still arrives.
  QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
  bool later = false;
  QTimer::singleShot(0, [&] { later = true; });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(platform::Application::escapedExceptions(), before + 1);
  EXPECT_EQ(platform::MessageBox::shown(), QStringList{QStringLiteral("Сбой обработчика")});
  EXPECT_TRUE(later);
}

}  // namespace

namespace {

QString wordedForTheUser(const std::exception_ptr&) { return QStringLiteral("Непредвиденная ошибка."); }

// The client gives the application its own words for what escapes (the
// user's language), as its guarded handlers use.
TEST(ApplicationTest, WhatEscapesIsShownInTheWordsTheProgramGives) {
  platform::MessageBox::setTestMode(true);
  auto* application = static_cast<platform::Application*>(QCoreApplication::instance());
  application->setErrorWording(&wordedForTheUser);
  FailingWidget w;
  QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
  QCoreApplication::processEvents();
  application->setErrorWording(nullptr);  // back to what() as it is
  EXPECT_EQ(platform::MessageBox::shown(), QStringList{QStringLiteral("Непредвиденная ошибка.")});
}

}  // namespace

namespace {

// A box is titled with the product's name, not the program file's, unless
// the program names itself for display (the installer does).
TEST(MessageBoxTest, BoxesAreTitledWithTheProductsName) {
  platform::MessageBox::setTestMode(false);
  QCoreApplication::setApplicationName(QStringLiteral("quorix"));
  const std::pair<QString, QString> cases[] = {
      {QString(), QStringLiteral("Quorix Desk")},
      {QStringLiteral("Quorix Desk Setup"), QStringLiteral("Quorix Desk Setup")}};
  for (const auto& [displayName, title] : cases) {
    QGuiApplication::setApplicationDisplayName(displayName);
    EXPECT_EQ(platform::MessageBox::title(), title);
    QString shownTitle;
    testsupport::onNextModal([&](QDialog* box) {
      shownTitle = box->windowTitle();
      box->accept();
    });
    platform::MessageBox::show(nullptr, QStringLiteral("Готово."));
    EXPECT_EQ(shownTitle, title);
  }
  QGuiApplication::setApplicationDisplayName(QString());
  platform::MessageBox::setTestMode(true);
}

}  // namespace
