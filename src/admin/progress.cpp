#include "admin/progress.h"

#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "lang/language.h"

namespace admin {
namespace {

// A dialog that the user cannot close: it closes itself when the work ends.
class ProgressDialog : public QDialog {
 public:
  using QDialog::QDialog;
  bool finished = false;
  void done(int result) override {
    if (finished) QDialog::done(result);
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (!finished) e->ignore();
  }
};

std::function<void(QDialog*)>& shownHook() {
  static std::function<void(QDialog*)> hook;
  return hook;
}

QString elapsedText(qint64 ms) {
  const qint64 s = ms / 1000;
  return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

void setProgressShownHook(std::function<void(QDialog*)> hook) { shownHook() = std::move(hook); }

void runShowingProgress(QWidget* owner, const QString& title, const QString& text, const std::function<void()>& work) {
  ProgressDialog dialog(owner);
  dialog.setObjectName(QStringLiteral("ProgressDialog"));
  dialog.setWindowTitle(title);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* label = new QLabel(text, &dialog);
  label->setObjectName(QStringLiteral("TextLabel"));
  label->setWordWrap(true);
  auto* bar = new QProgressBar(&dialog);
  bar->setObjectName(QStringLiteral("ProgressBar"));
  bar->setRange(0, 0);  // busy: the server says nothing of how far it is
  bar->setTextVisible(false);
  auto* elapsed = new QLabel(&dialog);
  elapsed->setObjectName(QStringLiteral("ElapsedLabel"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->addWidget(label);
  layout->addWidget(bar);
  layout->addWidget(elapsed);
  dialog.setMinimumWidth(qMin(420, owner && owner->screen() ? owner->screen()->availableGeometry().width() - 40 : 420));

  QElapsedTimer clock;
  clock.start();
  auto tick = [&] { elapsed->setText(lang::TranslateText(lang::kProgressElapsed).arg(elapsedText(clock.elapsed()))); };
  tick();
  QTimer timer;
  timer.setInterval(500);
  QObject::connect(&timer, &QTimer::timeout, &dialog, tick);

  std::exception_ptr error;
  QThread* thread = QThread::create([&] {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
  });
  QObject::connect(thread, &QThread::finished, &dialog, [&] {
    dialog.finished = true;
    dialog.accept();
  });
  // The work starts once the dialog is up.
  QTimer::singleShot(0, &dialog, [&] {
    if (shownHook()) shownHook()(&dialog);
    timer.start();
    thread->start();
  });
  dialog.exec();
  thread->wait();
  delete thread;
  if (error) std::rethrow_exception(error);
}

}  // namespace admin
