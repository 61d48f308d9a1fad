#include "platform/ui/onscreen.h"

#include <QScreen>
#include <QWidget>

namespace platform {

void fitOnScreen(QWidget* window) {
  const QScreen* screen = window->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry(), inner = window->geometry();
  const QSize margins(frame.width() - inner.width(), frame.height() - inner.height());
  window->resize(window->size().boundedTo(area.size() - margins));
  QRect placed = window->frameGeometry();
  placed.moveLeft(qBound(area.left(), placed.left(), area.right() - placed.width() + 1));
  placed.moveTop(qBound(area.top(), placed.top(), area.bottom() - placed.height() + 1));
  window->move(placed.topLeft());
}

}  // namespace platform
