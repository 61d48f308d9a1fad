#include "platform/ui/onscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace platform {
namespace {

// What the window manager's frame adds on each side; none before the window
// has a frame.
QMargins frameMargins(const QWidget* window) {
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

}  // namespace

void fitOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  window->resize(window->size().boundedTo(area.size().shrunkBy(frameMargins(window))));
  QRect placed = window->frameGeometry();
  placed.moveLeft(qBound(area.left(), placed.left(), area.right() - placed.width() + 1));
  placed.moveTop(qBound(area.top(), placed.top(), area.bottom() - placed.height() + 1));
  window->move(placed.topLeft());
}

void placeOnScreen(QWidget* window, QSize designed, const QWidget* owner) {
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    window->resize(designed);
    return;
  }
  const QRect area = screen->availableGeometry();
  // The window's own frame where it has one already, else room for a title
  // bar and thin borders.
  const bool framed = window->isVisible() && window->frameGeometry() != window->geometry();
  const QMargins margins = framed ? frameMargins(window) : QMargins(8, 32, 8, 8);
  const QSize room = area.size().shrunkBy(margins);
  const QSize size = designed.boundedTo(room).expandedTo(window->minimumSize());
  window->resize(size);
  const QPoint topLeft(area.left() + margins.left() + qMax(0, (room.width() - size.width()) / 2),
                       area.top() + margins.top() + qMax(0, (room.height() - size.height()) / 2));
  window->move(topLeft - QPoint(margins.left(), margins.top()));
}

}  // namespace platform
