#pragma once
// Paints the register grid: every row in the colours of its days-left band
// (blue with white text while selected), the yes/no columns as check boxes
// on the grid's own background. Reads only the row being painted.
//
// A page of the grid is some eight hundred cells and scrolling repaints one
// at every step, so a cell is drawn without the style's general item path
// (which lays its text out three times): the text is laid out once, cut to
// the cell's width, and kept for the next time it is shown; a check box is
// drawn once per size and value and then copied.

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

#include "register/gridrules.h"
#include "registry/rowcolors.h"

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

  // A cell's text as one line no wider than `width` in `font`: up to its
  // first line break, cut with "…" where it is longer.
  static QString fittedText(const QString& text, const QFont& font, int width);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RowColors colorsOf(int row) const;
  Qt::Alignment alignmentOf(const QModelIndex& index) const;
  void paintFlag(QPainter* painter, const QStyleOptionViewItem& option, bool value) const;
  const QFont& cellFont(const QFont& viewFont) const;
  const QStaticText& shapedText(const QString& text, const QFont& font, int width) const;

  QTableView* grid_;
  ListModel* model_;
  // Only compared with what the filter sees: its events keep coming while
  // the grid is being destroyed, when the grid may no longer be asked.
  const QObject* viewport_ = nullptr;
  QList<bool> flagColumns_;  // by column: drawn as a check box
  int cancelByColumn_ = -1;  // coloured by the days to its own date

  // Read once per painting of the grid: the colours of the row being
  // painted, the alignment of each column (-1: not read yet).
  mutable int colorsRow_ = -1;
  mutable RowColors colors_;
  mutable bool selected_ = false;
  mutable QDate today_;
  mutable QList<int> alignments_;

  // Texts laid out for drawing in cellFont_, by text and width; the last
  // ones used are kept. Emptied when the view's font changes.
  struct ShapedKey {
    QString text;
    int width;
    friend bool operator==(const ShapedKey&, const ShapedKey&) = default;
    friend size_t qHash(const ShapedKey& k, size_t start = 0) { return qHashMulti(start, k.text, k.width); }
  };
  mutable QCache<ShapedKey, QStaticText> shaped_;
  mutable QFont viewFont_, cellFont_;
  mutable bool cellFontSet_ = false;
};

}  // namespace registry
