#pragma once
// Paints the register grid: every row in the colours of its days-left band
// (blue with white text while selected), the yes/no columns as check boxes
// on the grid's own background. Reads only the row being painted.

#include <QStyledItemDelegate>

class QTableView;

namespace registry {

class ListModel;

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  GridDelegate(QTableView* grid, ListModel* model);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // One cell drawn as a check box, in a push-button frame.
  static void DrawCheckBoxCell(QPainter* painter, const QRect& rect, bool value, const QWidget* widget);

 private:
  QTableView* grid_;
  ListModel* model_;
};

}  // namespace registry
