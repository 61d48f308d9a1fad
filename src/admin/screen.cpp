#include "admin/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace admin {

void placeOnScreen(QWidget* window, QSize designed, const QWidget* owner) {
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) {
    window->resize(designed);
    return;
  }
  const QRect area = screen->availableGeometry();
  // The frame the window manager adds: its own where the window has one
  // already, else a title bar and thin borders.
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  const bool framed = window->isVisible() && frame != inner;
  const QMargins margins = framed ? QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                                             frame.right() - inner.right(), frame.bottom() - inner.bottom())
                                  : QMargins(8, 32, 8, 8);
  const QSize room = area.size().shrunkBy(margins);
  const QSize size = designed.boundedTo(room).expandedTo(window->minimumSize());
  window->resize(size);
  const QPoint topLeft(area.left() + margins.left() + qMax(0, (room.width() - size.width()) / 2),
                       area.top() + margins.top() + qMax(0, (room.height() - size.height()) / 2));
  window->move(topLeft - QPoint(margins.left(), margins.top()));
}

}  // namespace admin
