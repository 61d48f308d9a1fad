// The main window's search and sorting: the search fields and their
// editors, find and return-all, and ordering the list by a column title.

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "db/dataset.h"
#include "lang/formtranslation.h"
#include "platform/ui/guard.h"
#include "register/gridrules.h"
#include "register/listquery.h"
#include "register/search.h"
#include "registry/listmodel.h"
#include "registry/mainwindow.h"
#include "ui_mainwindow.h"

namespace registry {

// --- search ---------------------------------------------------------------------

void MainWindow::ComboBox1Change() {
  const SearchField* f = searchField(ui->ComboBox1->currentIndex());
  const SearchInput input = f ? f->input : SearchInput::Text;
  ui->Edit1->setVisible(f && (input == SearchInput::Text || input == SearchInput::Number));
  ui->ComboBox2->setVisible(f && input == SearchInput::Name);
  ui->DateTimePicker3->setVisible(f && input == SearchInput::Date);
  if (!f || input != SearchInput::Name) return;
  const db::Dataset& list = f->lookup == SearchLookup::Contacts     ? qContacts_
                            : f->lookup == SearchLookup::Categories ? qCat_
                                                                    : qDepts_;
  const int field = list.isOpen() ? list.field(QString::fromUtf8(f->lookupField)) : -1;
  ui->ComboBox2->clear();
  if (list.isOpen())
    for (int r = 0; r < list.recordCount(); ++r) ui->ComboBox2->addItem(list.value(r, field).toString());
  ui->ComboBox2->setCurrentIndex(-1);
  ui->ComboBox2->setEditText(QString());
}

void MainWindow::Button3Click() {
  const int index = ui->ComboBox1->currentIndex();
  const SearchField* f = searchField(index);
  const QString text = f && f->input == SearchInput::Name ? ui->ComboBox2->currentText() : ui->Edit1->text();
  // Checked before anything changes: a refused entry leaves the list as it is.
  const SearchCondition condition =
      searchCondition(index, text, ui->DateTimePicker3->date(), index >= 0 ? ui->ComboBox1->currentText() : QString());
  listQuery_.setSearch(condition);
  qLicListRefresh();
}

void MainWindow::Button9Click() {
  listQuery_.clearSearch();
  qLicListRefresh();
}

// --- sorting ----------------------------------------------------------------------

void MainWindow::DBGrid1TitleClick(int column) {
  if (column < 0 || column >= model_->columnCount() || model_->fieldOf(column) < 0) return;
  const QString field = model_->headerData(column, Qt::Horizontal, lang::kFieldNameRole).toString();
  if (!listQuery_.sortBy(field)) return;
  qLicListRefresh();
}

}  // namespace registry
