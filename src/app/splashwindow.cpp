#include "app/splashwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include "lang/formtranslation.h"
#include "lang/language.h"
#include "platform/version.h"
#include "ui_splashwindow.h"

namespace app {

namespace {

void centreOnScreen(QWidget* w) {
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect r = w->frameGeometry();
  r.moveCenter(screen->geometry().center());
  w->move(r.topLeft());
}

}  // namespace

SplashWindow::SplashWindow(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), ui(std::make_unique<Ui::SplashWindow>()) {
  ui->setupUi(this);
  setFixedSize(901, 601);
  const QPixmap picture(QStringLiteral(":/quorix/splash.png"));
  if (!picture.isNull()) ui->Image1->setPixmap(picture);
  // Tahoma where it is installed, else the platform's sans-serif face.
  for (QLabel* l : {ui->Label1, ui->Label2, ui->Label3}) {
    QFont f = l->font();
    f.setStyleHint(QFont::SansSerif);
    l->setFont(f);
  }
  FormCreate();
  centreOnScreen(this);
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::FormCreate() {
  lang::InitLanguage();
  lang::TranslateForm(this);
  ui->Label1->setText(lang::TranslateText(lang::kLabelName));
  ui->Label2->setText(lang::TranslateText(lang::kLabelAuthor));
  ui->Label3->setText(lang::TranslateText(lang::kLabelVersion) + u' ' +
                      platform::GetFileVersionText(platform::programFilePath()));
  for (QLabel* l : {ui->Label1, ui->Label2, ui->Label3}) fitLabel(l);
}

void SplashWindow::fitLabel(QLabel* label) {
  label->adjustSize();
  QFont f = label->font();
  while (label->x() + label->width() > width() && f.pointSize() > 1) {
    f.setPointSize(f.pointSize() - 1);
    label->setFont(f);
    label->adjustSize();
  }
}

void showSplash(QWidget* owner, int ms) {
  SplashWindow splash(owner);
  splash.show();
  splash.repaint();
  QCoreApplication::processEvents();
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(10);
  }
}

}  // namespace app
