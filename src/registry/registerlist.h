#pragma once
// The register list of the main window: the list query (qLicList) and what
// shapes it (the filter, the search, the order of a title click), the grid
// that shows it, and the grid's selection however it was made. The search
// and filter groups are a panel of their own (registerlist.ui, ListControls)
// that the main window places above the grid.

#include <QWidget>
#include <memory>

#include "db/dataset.h"
#include "register/listquery.h"
#include "rights/rights.h"

class QModelIndex;
class QTableView;

namespace Ui {
class ListControls;
}

namespace registry {

class Commands;
class ListModel;
class RegisterGrid;
struct RegisterLookups;

class RegisterList : public QWidget {
  Q_OBJECT

 public:
  RegisterList(db::Connection* connection, const RegisterLookups* lookups, Commands* commands,
               QWidget* parent = nullptr);
  ~RegisterList() override;

  db::Dataset& dataset() { return qLicList_; }
  const db::Dataset& dataset() const { return qLicList_; }
  ListModel* model() const { return model_; }
  QTableView* grid() const;
  // The search and filter panel, for the window to place.
  QWidget* controls() const { return controls_; }

  // The keyboard in the search's input (the text, the name or the date the
  // chosen field asks for).
  void focusSearch();
  // Re-runs the list query with the filter values and keeps the record.
  // Refused while a record is being created or edited.
  void qLicListRefresh();
  // The user's role: whole rows or cells selected, cells typed into.
  void applyRole(const rights::RoleRecord& role);
  // While a record is being created or edited, nothing re-reads or moves
  // the list: the filters, the search and the grid wait.
  void setLocked(bool locked);
  // The texts that follow the language: titles, the type filter, the
  // search fields, the search buttons.
  void localize();
  // The statement's own order again (a new showing of the window).
  void clearSort() { listQuery_.clearSort(); }
  const QString& sortColumn() const { return listQuery_.sortColumn(); }
  QString sortSuffix() const { return listQuery_.sortSuffix(); }

  // The grid's selected rows, in list order: rows with a selected cell,
  // however the selection was made.
  QList<int> selectedRows() const;
  // The ids of rows, in list order.
  QList<qlonglong> idsOf(const QList<int>& rows) const;
  // The title a list field goes by in the grid, in the current language.
  QString fieldTitle(const QString& field) const;
  // Makes the record with this id the current, selected row, reading the
  // list anew once when it is not in it. False when the filter hides it.
  bool selectRecord(int id);
  // Reads the rest of a list still being read, with the wait cursor: a
  // selection of all rows, or a jump to the last, means every record.
  void readWholeList();

  // Search, sorting and the cell editors, as the window's design names them.
  void ComboBox1Change();
  // The names offered for the search field chosen, read anew from the
  // lookups (a department or category renamed, added or deleted); the text
  // in the search box stays.
  void reloadSearchNames();
  void Button3Click();  // find
  void Button9Click();  // return all
  void DBGrid1TitleClick(int column);
  void DBGrid1ColEnter(int column);

 Q_SIGNALS:
  // The selection changed, by whatever means.
  void selectionChanged();
  void cellClicked(const QModelIndex& index);
  void doubleClicked();
  // Moving to another row posted a pending change that another user's
  // change refused.
  void conflict();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitGridColumns();

  std::unique_ptr<Ui::ListControls> ui;
  QWidget* controls_;
  RegisterGrid* grid_;
  db::Connection* connection_;
  const RegisterLookups* lookups_;
  db::Dataset qLicList_;
  ListModel* model_ = nullptr;
  ListQuery listQuery_;
  bool mayEditCells_ = false;
};

}  // namespace registry
