#include "platform/ui/scrollbarlook.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace platform {

ScrollBarLookStyle::ScrollBarLookStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void ScrollBarLookStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                            QPainter* painter, const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control != CC_ScrollBar || !bar || option->rect.isEmpty() || !painter->device()) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  // The look at the origin: everything it depends on goes into the key, the
  // handle by where it is drawn rather than by the value.
  QStyleOptionSlider look(*bar);
  look.rect.moveTo(0, 0);
  const QRect handle = subControlRect(CC_ScrollBar, &look, SC_ScrollBarSlider, widget);
  const qreal ratio = painter->device()->devicePixelRatioF();
  const QString key = QStringLiteral("quorix-scrollbar:%1:%2x%3:%4,%5,%6x%7:%8:%9:%10")
                          .arg(int(look.orientation))
                          .arg(look.rect.width())
                          .arg(look.rect.height())
                          .arg(handle.x())
                          .arg(handle.y())
                          .arg(handle.width())
                          .arg(handle.height())
                          .arg(uint(look.state))
                          .arg(uint(look.subControls))
                          .arg(uint(look.activeSubControls)) +
                      QStringLiteral(":%1:%2:%3:%4:%5:%6")
                          .arg(look.sliderValue == look.minimum)
                          .arg(look.sliderValue == look.maximum)
                          .arg(look.upsideDown)
                          .arg(int(look.direction))
                          .arg(look.palette.cacheKey())
                          .arg(ratio);
  QPixmap drawn;
  if (!QPixmapCache::find(key, &drawn)) {
    drawn = QPixmap(look.rect.size() * ratio);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setFont(painter->font());
    QProxyStyle::drawComplexControl(control, &look, &p, widget);
    p.end();
    QPixmapCache::insert(key, drawn);
  }
  painter->drawPixmap(option->rect.topLeft(), drawn);
}

void copyScrollBarLooks(QAbstractScrollArea* view) {
  auto* style = new ScrollBarLookStyle;
  style->setParent(view);
  view->verticalScrollBar()->setStyle(style);
  view->horizontalScrollBar()->setStyle(style);
}

}  // namespace platform
