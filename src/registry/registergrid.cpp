#include "registry/registergrid.h"

#include <QKeyEvent>

namespace registry {

QItemSelectionModel::SelectionFlags RegisterGrid::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
  if (event && event->type() == QEvent::KeyPress && selectionMode() == ExtendedSelection) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && (key->modifiers() & both) == both) {
      // The selection as Shift alone extends it; the move (to the first or
      // last row) is still the one with Ctrl.
      const QKeyEvent extend(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier);
      return QTableView::selectionCommand(index, &extend);
    }
  }
  return QTableView::selectionCommand(index, event);
}

}  // namespace registry
