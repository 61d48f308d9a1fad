#pragma once
// The register's grid: a table view whose keyboard selection works as in a
// spreadsheet. Ctrl+Shift+Home and Ctrl+Shift+End select from where the
// selection started to the first or the last row; a plain table view moves
// there with Ctrl held and leaves the selection as it was.

#include <QTableView>

namespace registry {

class RegisterGrid : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
};

}  // namespace registry
