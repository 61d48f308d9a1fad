#include "registry/flowstrip.h"

#include <algorithm>
#include <cstdlib>

namespace registry {

namespace {

// The designed row: each block at its designed place, or just after the
// block before it where that one grew wider than the design left it.
QList<int> designedLefts(const QList<FlowBlock>& blocks) {
  QList<int> lefts;
  int right = 0;
  for (const FlowBlock& b : blocks) {
    const int left = lefts.isEmpty() ? b.designX : std::max(b.designX, right + kFlowGap);
    lefts.append(left);
    right = std::max(right, left + b.size.width());
  }
  return lefts;
}

int designRight(const QList<FlowBlock>& blocks) {
  const QList<int> lefts = designedLefts(blocks);
  int right = 0;
  for (qsizetype i = 0; i < blocks.size(); ++i) right = std::max(right, lefts[i] + blocks[i].size.width());
  return right;
}

}  // namespace

QList<QPoint> flowPlaces(const QList<FlowBlock>& blocks, int width) {
  QList<QPoint> places;
  if (designRight(blocks) <= width) {
    for (const int left : designedLefts(blocks)) places.append(QPoint(left, 0));
    return places;
  }
  int x = 0, y = 0, rowHeight = 0;
  for (const FlowBlock& b : blocks) {
    if (x > 0 && x + b.size.width() > width) {
      x = 0;
      y += rowHeight + kFlowGap;
      rowHeight = 0;
    }
    places.append(QPoint(x, y));
    x += b.size.width() + kFlowGap;
    rowHeight = std::max(rowHeight, b.size.height());
  }
  return places;
}

int flowHeight(const QList<FlowBlock>& blocks, const QList<QPoint>& places) {
  int bottom = 0;
  for (qsizetype i = 0; i < blocks.size() && i < places.size(); ++i)
    bottom = std::max(bottom, places[i].y() + blocks[i].size.height());
  return bottom;
}

GroupFold::GroupFold(QWidget* group) : group_(group), design_(group->size()) {
  QList<std::pair<int, int>> spans;
  for (QWidget* c : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    places_.append({c, c->pos()});
    spans.append({c->x(), c->x() + c->width()});
  }
  // The free line nearest the middle, in the group's middle half.
  const int middle = design_.width() / 2;
  for (int x = design_.width() / 4; x <= design_.width() * 3 / 4; ++x) {
    const bool free =
        std::none_of(spans.begin(), spans.end(), [x](const auto& s) { return s.first < x && x < s.second; });
    const bool starts = std::any_of(spans.begin(), spans.end(), [x](const auto& s) { return s.first == x; });
    if (free && starts && (split_ == 0 || std::abs(x - middle) < std::abs(split_ - middle))) split_ = x;
  }
}

void GroupFold::setFolded(bool folded) {
  if (split_ == 0 || folded == folded_) return;
  folded_ = folded;
  if (!folded) {
    for (const auto& [c, at] : places_) c->move(at);
    group_->resize(design_);
    return;
  }
  int left = design_.width(), top = design_.height(), bottom = 0;
  for (const auto& [c, at] : places_) {
    left = std::min(left, at.x());
    top = std::min(top, at.y());
    bottom = std::max(bottom, at.y() + c->height());
  }
  const int down = bottom - top + kFlowGap;
  int right = 0;
  for (const auto& [c, at] : places_) {
    c->move(at.x() >= split_ ? QPoint(at.x() - split_ + left, at.y() + down) : at);
    right = std::max(right, c->x() + c->width());
  }
  group_->resize(right + left, design_.height() + down);
}

void placeInRow(QWidget* part, const QList<QWidget*>& groups, int left, int gap) {
  int x = left, bottom = 0;
  for (QWidget* g : groups) {
    g->move(x, g->y());
    x += g->width() + gap;
    bottom = std::max(bottom, g->y() + g->height());
  }
  part->resize(x - gap + left, bottom);
}

FlowStrip::FlowStrip(QWidget* parent) : QWidget(parent) {}

void FlowStrip::addBlock(QWidget* block, int designX) {
  block->setParent(this);
  blocks_.append(block);
  designX_.append(designX);
}

void FlowStrip::arrange(int width) {
  QList<FlowBlock> blocks;
  for (qsizetype i = 0; i < blocks_.size(); ++i) blocks.append({designX_[i], blocks_[i]->size()});
  const QList<QPoint> places = flowPlaces(blocks, width);
  designed_ = designRight(blocks) <= width;
  int right = 0;
  for (qsizetype i = 0; i < blocks_.size(); ++i) {
    blocks_[i]->move(places[i]);
    right = std::max(right, places[i].x() + blocks_[i]->width());
  }
  resize(right, flowHeight(blocks, places));
}

}  // namespace registry
