#include "registry/griddelegate.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QTableView>

#include "register/gridrules.h"
#include "registry/listmodel.h"
#include "registry/rowcolors.h"

namespace registry {
namespace {

// Enough laid-out texts for a few pages of the grid.
constexpr int kShapedTexts = 3000;

bool isLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The text up to its first line break, with "…" where more follows. No
// glyph is narrower than a pixel, save marks that join the one before: a
// line of more than twice the width in characters cannot fit, and is not
// laid out whole (a description may run to pages).
QString firstLine(const QString& text, int width) {
  const qsizetype longest = 2 * qsizetype(qMax(width, 0)) + 16;
  qsizetype end = 0;
  while (end < text.size() && end <= longest && !isLineBreak(text[end])) ++end;
  QString line = text.left(end);
  if (end < text.size() && !QStringView(text).mid(end).trimmed().isEmpty()) line += QChar(0x2026);
  return line;
}

}  // namespace

GridDelegate::GridDelegate(QTableView* grid, ListModel* model)
    : QStyledItemDelegate(grid), grid_(grid), model_(model), shaped_(kShapedTexts) {
  for (const db::GridColumn& c : model_->columns()) {
    if (c.field == QString::fromUtf8(kCancelByField)) cancelByColumn_ = int(flagColumns_.size());
    flagColumns_.append(isFlagField(c.field));
  }
  alignments_.fill(-1, flagColumns_.size());
  viewport_ = grid_->viewport();
  grid_->viewport()->installEventFilter(this);
}

void GridDelegate::DrawCheckBoxCell(QPainter* painter, const QRect& rect, bool value, const QWidget* widget) {
  QStyle* style = widget ? widget->style() : QApplication::style();
  QStyleOptionButton frame;
  frame.rect = rect;
  frame.state = QStyle::State_Enabled | QStyle::State_Raised;
  if (widget) frame.palette = widget->palette();
  style->drawPrimitive(QStyle::PE_PanelButtonCommand, &frame, painter, widget);

  QStyleOptionButton box;
  box.state = QStyle::State_Enabled | (value ? QStyle::State_On : QStyle::State_Off);
  if (widget) box.palette = widget->palette();
  const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget);
  const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &box, widget);
  box.rect = QRect(rect.x() + (rect.width() - w) / 2, rect.y() + (rect.height() - h) / 2, w, h);
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

QString GridDelegate::fittedText(const QString& text, const QFont& font, int width) {
  return QFontMetrics(font).elidedText(firstLine(text, width), Qt::ElideRight, width);
}

const QFont& GridDelegate::cellFont(const QFont& viewFont) const {
  if (!cellFontSet_ || viewFont != viewFont_) {
    // Latin and Cyrillic need no shaping (it only adds kerning here); other
    // scripts are still shaped.
    viewFont_ = viewFont;
    cellFont_ = viewFont;
    cellFont_.setStyleStrategy(QFont::StyleStrategy(viewFont.styleStrategy() | QFont::PreferNoShaping));
    cellFontSet_ = true;
    shaped_.clear();
  }
  return cellFont_;
}

const QStaticText& GridDelegate::shapedText(const QString& text, const QFont& font, int width) const {
  const ShapedKey key{text, width};
  if (QStaticText* known = shaped_.object(key)) return *known;
  // Laid out once where the line fits, as most do; cut and laid out again
  // where it does not.
  const QString line = firstLine(text, width);
  auto* shaped = new QStaticText(line);
  shaped->setTextFormat(Qt::PlainText);
  shaped->prepare(QTransform(), font);
  if (shaped->size().width() > width) {
    shaped->setText(QFontMetrics(font).elidedText(line, Qt::ElideRight, width));
    shaped->prepare(QTransform(), font);
  }
  shaped_.insert(key, shaped);  // the cache holds more than one: it stays
  return *shaped;
}

void GridDelegate::paintFlag(QPainter* painter, const QStyleOptionViewItem& option, bool value) const {
  // No band and no selection blue: a box on the grid's own background.
  const QSize size = option.rect.size();
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QString key = QStringLiteral("quorix-grid-flag:%1x%2:%3:%4:%5")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(value)
                          .arg(ratio)
                          .arg(option.palette.cacheKey());
  QPixmap box;
  if (!QPixmapCache::find(key, &box)) {
    box = QPixmap(size * ratio);
    box.setDevicePixelRatio(ratio);
    box.fill(Qt::transparent);
    QPainter p(&box);
    p.fillRect(QRect(QPoint(), size), option.palette.brush(QPalette::Active, QPalette::Base));
    DrawCheckBoxCell(&p, QRect(QPoint(), size).adjusted(1, 1, -1, -1), value, grid_);
    p.end();
    QPixmapCache::insert(key, box);
  }
  painter->drawPixmap(option.rect.topLeft(), box);
}

bool GridDelegate::eventFilter(QObject* watched, QEvent* event) {
  // The grid's viewport: what was read for one painting is read again for
  // the next. The base class's filter is for cell editors only.
  if (watched == viewport_) {
    if (event->type() == QEvent::Paint) {
      colorsRow_ = -1;
      today_ = QDate::currentDate();
      alignments_.fill(-1);
    }
    return false;
  }
  return QStyledItemDelegate::eventFilter(watched, event);
}

RowColors GridDelegate::colorsOf(int row) const {
  // The grid paints row by row: the row's colours are read at its first cell.
  if (row != colorsRow_) {
    // A selected row is blue whole, whichever of its cells are selected.
    const bool selected = grid_->selectionModel() && grid_->selectionModel()->rowIntersectsSelection(row, {});
    colors_ = rowColors(model_->value(row, QStringLiteral("Осталось дней")), selected);
    selected_ = selected;
    colorsRow_ = row;
  }
  return colors_;
}

Qt::Alignment GridDelegate::alignmentOf(const QModelIndex& index) const {
  int& known = alignments_[index.column()];
  if (known < 0) {
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    known = alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return Qt::Alignment(known);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (flagColumns_.value(index.column())) {
    paintFlag(painter, option, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    return;
  }
  RowColors colors = colorsOf(index.row());
  if (index.column() == cancelByColumn_)
    colors = cancelByColors(model_->value(index.row(), QString::fromUtf8(kCancelByField)),
                            today_.isValid() ? today_ : QDate::currentDate(), colors, selected_);
  painter->fillRect(option.rect, colors.background);

  const QWidget* widget = option.widget ? option.widget : grid_;
  QStyle* style = widget->style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty() && textRect.width() > 0) {
    const QFont& font = cellFont(option.font);
    const QStaticText& shaped = shapedText(text, font, textRect.width());
    const QSizeF size = shaped.size();
    const QRect at = QStyle::alignedRect(option.direction, alignmentOf(index),
                                         QSize(qCeil(size.width()), qCeil(size.height())), textRect);
    // Every cell sets what it draws with; setting the same again is not free.
    if (painter->font() != font) painter->setFont(font);
    if (painter->pen().color() != colors.text || painter->pen().style() != Qt::SolidLine) painter->setPen(colors.text);
    painter->drawStaticText(at.topLeft(), shaped);
  }

  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
    focus.backgroundColor = colors.background;
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
}

}  // namespace registry
