#pragma once
// The strip of groups above the register grid. Where the window is as wide
// as the design, each group keeps its designed place in one row; in a
// narrower window the groups flow: left to right, wrapping to a new row
// when the next one does not fit, so that none is cut off at the right
// edge.

#include <QList>
#include <QPoint>
#include <QSize>
#include <QWidget>

namespace registry {

struct FlowBlock {
  int designX = 0;  // its place in the design's one row
  QSize size;
};

// The gap the flow leaves between groups and between rows.
inline constexpr int kFlowGap = 6;

// Where each block stands in a strip `width` wide: the design's places when
// they fit, otherwise flowed (a block wider than the strip stands alone in
// its row at its left edge).
QList<QPoint> flowPlaces(const QList<FlowBlock>& blocks, int width);
// The height the blocks take at these places.
int flowHeight(const QList<FlowBlock>& blocks, const QList<QPoint>& places);

// A group whose controls stand in columns, folded into two rows where it is
// too wide: the columns right of the free line nearest its middle go below
// the others. Unfolded, every control is back at its designed place.
class GroupFold {
 public:
  explicit GroupFold(QWidget* group);
  void setFolded(bool folded);
  bool folded() const { return folded_; }

 private:
  QWidget* group_;
  QSize design_;
  QList<std::pair<QWidget*, QPoint>> places_;
  int split_ = 0;  // 0: no free line, the group cannot fold
  bool folded_ = false;
};

// The groups of a part that stand in one row (the record editor's), laid
// out again beside each other once one of them has folded.
void placeInRow(QWidget* part, const QList<QWidget*>& groups, int left, int gap);

class FlowStrip : public QWidget {
  Q_OBJECT

 public:
  explicit FlowStrip(QWidget* parent = nullptr);
  // A group of the strip, at its designed place; it becomes the strip's child.
  void addBlock(QWidget* block, int designX);
  // Places the groups for this width and takes the size they need.
  void arrange(int width);
  // Whether the groups stand in the design's one row.
  bool designed() const { return designed_; }

 private:
  QList<QWidget*> blocks_;
  QList<int> designX_;
  bool designed_ = true;
};

}  // namespace registry
