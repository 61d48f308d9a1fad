// Scroll bars drawn once per look and copied: the copy is the style's own
// drawing, and it follows the handle, the pressed part and the size.

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>

#include "platform/ui/scrollbarlook.h"

namespace {

QImage drawn(QScrollBar& bar) {
  QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);  // the copy must cover what the style covers, no more
  bar.render(&image);
  return image;
}

TEST(ScrollBarLook, TheCopyIsWhatTheStyleDraws) {
  platform::ScrollBarLookStyle look;
  struct Case {
    Qt::Orientation orientation;
    QSize size;
    int value;
    QStyle::SubControl pressed;
  };
  const Case cases[] = {
      {Qt::Vertical, {16, 400}, 0, QStyle::SC_None},    {Qt::Vertical, {16, 400}, 500, QStyle::SC_None},
      {Qt::Vertical, {16, 400}, 1000, QStyle::SC_None}, {Qt::Vertical, {16, 400}, 1000, QStyle::SC_ScrollBarSlider},
      {Qt::Horizontal, {300, 16}, 10, QStyle::SC_None}, {Qt::Vertical, {16, 120}, 500, QStyle::SC_None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " at " << c.value);
    QScrollBar plain(c.orientation), copied(c.orientation);
    copied.setStyle(&look);
    for (QScrollBar* bar : {&plain, &copied}) {
      bar->setRange(0, 1000);
      bar->setPageStep(50);
      bar->resize(c.size);
      bar->setValue(c.value);
      if (c.pressed != QStyle::SC_None) bar->setSliderDown(true);
    }
    EXPECT_EQ(drawn(copied), drawn(plain));
  }
}

TEST(ScrollBarLook, AMovedHandleIsDrawnWhereItIs) {
  // Paging on and back: each look is the one of its own position, never
  // the one drawn last.
  platform::ScrollBarLookStyle look;
  QScrollBar plain(Qt::Vertical), copied(Qt::Vertical);
  copied.setStyle(&look);
  for (QScrollBar* bar : {&plain, &copied}) {
    bar->setRange(0, 100000);
    bar->resize(16, 400);
  }
  QImage previous;
  for (int value : {0, 40000, 0, 100000, 40000, 40001}) {
    plain.setValue(value);
    copied.setValue(value);
    const QImage image = drawn(copied);
    EXPECT_EQ(image, drawn(plain)) << value;
    if (value != 40001) {
      EXPECT_NE(image, previous) << value;
    }
    previous = image;
  }
}

}  // namespace
