#include "screenfit.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

#include "lang/language.h"
#include "platform/ui/messagebox.h"

namespace testsupport {

namespace {

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

QString nameOf(const QWidget* w) {
  return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
}

QString place(const QRect& r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A control that a view scrolls: its place is the view's business.
bool scrolled(const QWidget* w, const QWidget* window) {
  for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p)
      return true;
  return false;
}

}  // namespace

QStringList controlsOffScreen(QWidget* window) {
  QStringList off;
  const QRect screen = window->screen()->availableGeometry();
  if (!screen.contains(window->frameGeometry()))
    off.append(nameOf(window) + QStringLiteral(" frame ") + place(window->frameGeometry()) +
               QStringLiteral(" outside the screen ") + place(screen));
  // A control that is off is named, not the controls inside it.
  QList<const QWidget*> named;
  const auto inside = [&named](const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
      if (named.contains(p)) return true;
    return false;
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0 || scrolled(w, window) ||
        inside(w))
      continue;
    const QRect r = globalRect(w);
    if (!screen.contains(r)) {
      off.append(nameOf(w) + u' ' + place(r) + QStringLiteral(" outside the screen ") + place(screen));
      named.append(w);
    } else if (QWidget* p = w->parentWidget(); p && !globalRect(p).contains(r)) {
      off.append(nameOf(w) + u' ' + place(r) + QStringLiteral(" cut by ") + nameOf(p) + u' ' + place(globalRect(p)));
      named.append(w);
    }
  }
  return off;
}

bool resizable(QWidget* window) {
  const QSize min = window->minimumSize(), max = window->maximumSize();
  return min != max && !(window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
}

void ScreenInLanguage::SetUp() {
  platform::MessageBox::setTestMode(true);
  lang::resetLanguage();
  if (*GetParam()) lang::LoadLanguage(QString::fromLatin1(GetParam()));
}

void ScreenInLanguage::TearDown() { lang::resetLanguage(); }

void ScreenInLanguage::check(QWidget* window, const char* name) {
  window->show();
  handlePostedEvents();
  if (const char* shots = std::getenv("QUORIX_SHOTS"))
    window->grab().save(QString::fromLocal8Bit(shots) + u'/' + QString::fromLatin1(name) + u'_' +
                        QString::fromLatin1(GetParam()) + QStringLiteral(".png"));
  EXPECT_EQ(controlsOffScreen(window), QStringList());
  EXPECT_TRUE(resizable(window));
}

}  // namespace testsupport
