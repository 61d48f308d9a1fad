#include "registry/griddelegate.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QTableView>

#include "lang/formtranslation.h"
#include "registry/gridrules.h"
#include "registry/listmodel.h"

namespace registry {

GridDelegate::GridDelegate(QTableView* grid, ListModel* model)
    : QStyledItemDelegate(grid), grid_(grid), model_(model) {}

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

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString field = model_->headerData(index.column(), Qt::Horizontal, lang::kFieldNameRole).toString();
  if (isFlagField(field)) {
    // No band and no selection blue: the grid's own background.
    painter->fillRect(option.rect, option.palette.brush(QPalette::Active, QPalette::Base));
    DrawCheckBoxCell(painter, option.rect.adjusted(1, 1, -1, -1), index.data(Qt::CheckStateRole).toInt() == Qt::Checked,
                     grid_);
    return;
  }
  const bool selected = grid_->selectionModel() && grid_->selectionModel()->rowIntersectsSelection(index.row(), {});
  const RowColors colors = rowColors(model_->value(index.row(), QStringLiteral("Осталось дней")), selected);
  QStyleOptionViewItem opt(option);
  initStyleOption(&opt, index);
  opt.state &= ~QStyle::State_Selected;  // the row's colours say it
  opt.backgroundBrush = colors.background;
  opt.palette.setColor(QPalette::Text, colors.text);
  opt.palette.setColor(QPalette::HighlightedText, colors.text);
  painter->fillRect(opt.rect, colors.background);
  const QWidget* widget = opt.widget ? opt.widget : grid_;
  widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

}  // namespace registry
