#pragma once
// Scroll bars that are drawn once per look and copied after.
//
// The application's style draws a scroll bar with antialiased lines and
// fills as long as the bar. The raster engine cuts any fill of more than a
// few dozen rows into pieces for worker threads and waits for them: some
// fifty hand-overs for each repaint of a grid's bar, and on a busy machine
// a wait of many milliseconds whenever a worker is not running. A bar
// paging through a long list repaints at every step while its handle moves
// a pixel only every few dozen pages, so each look is drawn once into a
// pixmap (by the same style) and copied, which the engine does in one go.

#include <QProxyStyle>

class QAbstractScrollArea;

namespace platform {

class ScrollBarLookStyle : public QProxyStyle {
  Q_OBJECT
 public:
  ScrollBarLookStyle();  // over the application's style
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
};

// Gives the view's two scroll bars that style, owned by the view.
void copyScrollBarLooks(QAbstractScrollArea* view);

}  // namespace platform
