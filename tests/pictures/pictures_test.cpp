// The pictures compiled into the program: each loads from the resources of
// the `pictures` library (no Q_INIT_RESOURCE) at the size its window expects,
// and holds a drawing rather than a flat fill.

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Picture {
  const char* path;
  QSize size;
  bool transparentCorner;
};

const Picture pictures[] = {
    {":/quorix/banner.png", QSize(724, 226), false},
    {":/quorix/splash.png", QSize(900, 600), false},
    {":/quorix/quorix.png", QSize(256, 256), true},
};

void PrintTo(const Picture& pic, std::ostream* os) { *os << pic.path; }

class PictureTest : public ::testing::TestWithParam<Picture> {};

TEST_P(PictureTest, LoadsAtItsSizeAndIsDrawn) {
  const Picture& pic = GetParam();
  const QImage img(QString::fromLatin1(pic.path));
  ASSERT_FALSE(img.isNull()) << pic.path;
  EXPECT_EQ(img.size(), pic.size) << pic.path;

  QSet<QRgb> colours;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
  EXPECT_GT(colours.size(), 500) << pic.path;

  // The icon lies on whatever is behind it; the others fill their window.
  EXPECT_EQ(qAlpha(img.pixel(0, 0)) == 0, pic.transparentCorner) << pic.path;
}

INSTANTIATE_TEST_SUITE_P(Resources, PictureTest, ::testing::ValuesIn(pictures), [](const auto& picture) {
  return QString::fromLatin1(picture.param.path).section('/', -1).section('.', 0, 0).toStdString();
});

}  // namespace
