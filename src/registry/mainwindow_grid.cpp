// The main window's grid and search: the search fields with their editors,
// Find and Return all on the template statement, sorting by a click on a
// column title, the painting delegate and in-cell editing for the
// administrator.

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
#include "registry/editing.h"
#include "registry/griddelegate.h"
#include "registry/gridrules.h"
#include "registry/listmodel.h"
#include "registry/listquery.h"
#include "registry/mainwindow.h"
#include "registry/search.h"
#include "ui_mainwindow.h"

namespace registry {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

}  // namespace

void MainWindow::connectGrid() {
  QTableView* grid = ui->DBGrid1;
  grid->setItemDelegate(new GridDelegate(grid, model_));

  // A title click sorts; it does not select the column.
  QHeaderView* header = grid->horizontalHeader();
  header->setSectionsClickable(true);
  QObject::disconnect(header, SIGNAL(sectionPressed(int)), grid, nullptr);
  QObject::disconnect(header, SIGNAL(sectionEntered(int)), grid, nullptr);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { platform::guarded(this, [&] { DBGrid1TitleClick(column); }); });
  connect(grid->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
          [this](const QModelIndex& current) { DBGrid1ColEnter(current.column()); });
  // Selected rows are painted whole.
  connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, grid->viewport(),
          qOverload<>(&QWidget::update));

  // In-cell editing writes through the list, as the editor does.
  QSet<QString> editable;
  for (const auto& [field, column] : listFieldColumns())
    if (!column.isEmpty() && !isFlagField(field)) editable.insert(field);
  model_->setEditableFields(editable);
  model_->setCellWriter([this](int row, const QString& field, const QString& text) {
    return writeCell(row, field, text);
  });

  // The search.
  ui->DateTimePicker3->setDate(QDate(2021, 12, 23));
  ui->ComboBox2->setEditable(true);
  connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { platform::guarded(this, [&] { ComboBox1Change(); }); });
  connect(ui->Button3, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button3Click(); }); });
  connect(ui->Button9, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button9Click(); }); });
}

QString MainWindow::statementText() const {
  // The statement's lines, each followed by a line break.
  QString text = qLicList_.sql();
  if (!text.isEmpty() && !text.endsWith(kLineBreak)) text += kLineBreak;
  return text;
}

// --- search ---------------------------------------------------------------------

void MainWindow::ComboBox1Change() {
  const int index = ui->ComboBox1->currentIndex();
  ui->Edit1->setVisible(index == 0 || index == 3 || index == 4 || index == 7 || index == 8);
  ui->ComboBox2->setVisible(index == 5 || index == 6 || index == 9);
  ui->DateTimePicker3->setVisible(index == 1 || index == 2);
  if (index != 5 && index != 6 && index != 9) return;
  const db::Dataset& list = index == 5 ? qContacts_ : index == 6 ? qCat_ : qDepts_;
  const QString field = index == 5 ? QStringLiteral("FIO") : index == 6 ? QStringLiteral("catName") : QStringLiteral("DeptName");
  ui->ComboBox2->clear();
  if (list.isOpen())
    for (int r = 0; r < list.recordCount(); ++r) ui->ComboBox2->addItem(list.value(r, list.field(field)).toString());
  ui->ComboBox2->setCurrentIndex(-1);
  ui->ComboBox2->setEditText(QString());
}

void MainWindow::Button3Click() {
  const int index = ui->ComboBox1->currentIndex();
  const QString text = index == 5 || index == 6 || index == 9 ? ui->ComboBox2->currentText() : ui->Edit1->text();
  // Checked before anything changes: a refused entry leaves the list as it is.
  const SearchCondition condition =
      searchCondition(index, text, ui->DateTimePicker3->date(), index >= 0 ? ui->ComboBox1->currentText() : QString());
  qLicList_.setSql(registry::qLicList0().text(connection_.dialect()) + condition.clause);
  if (condition.clause.isEmpty())
    qLicList_.removeParam(QLatin1String(kSearchParam));
  else
    qLicList_.setParam(QLatin1String(kSearchParam), condition.value);
  unsortedSql_.clear();
  orderClause_.clear();
  qLicListRefresh();
}

void MainWindow::Button9Click() {
  qLicList_.setSql(registry::qLicList0().text(connection_.dialect()));
  qLicList_.removeParam(QLatin1String(kSearchParam));
  unsortedSql_.clear();
  orderClause_.clear();
  qLicListRefresh();
}

// --- sorting ----------------------------------------------------------------------

void MainWindow::DBGrid1TitleClick(int column) {
  if (column < 0 || column >= model_->columnCount() || model_->fieldOf(column) < 0) return;
  const QString field = model_->headerData(column, Qt::Horizontal, lang::kFieldNameRole).toString();
  SortExpression.clear();
  SortExpression = sortExpression(field);
  if (SortExpression.isEmpty()) return;
  if (field != SortColumn) {
    SortColumn = field;
    SortSuffix.clear();
  } else if (!SortSuffix.isEmpty()) {
    SortSuffix.clear();
  } else {
    SortSuffix = QStringLiteral(" desc");
  }
  // Only the clause this window appended is cut off: the statement is
  // recognised by its text without it, so nothing a search put into the
  // statement can pass for it.
  QString text = statementText();
  if (!orderClause_.isEmpty() && text == unsortedSql_ + orderClause_ + kLineBreak) text = unsortedSql_;
  unsortedSql_ = text;
  orderClause_ = QStringLiteral(" order by ") + SortExpression + SortSuffix;
  qLicList_.setSql(unsortedSql_ + orderClause_);
  qLicListRefresh();
}

// --- in-cell editing --------------------------------------------------------------

void MainWindow::DBGrid1ColEnter(int column) {
  // Flags are never typed over; the other cells open an editor on typing,
  // for the administrator only (whole-row selection offers none).
  const QString field = model_->headerData(column, Qt::Horizontal, lang::kFieldNameRole).toString();
  const bool editing = role_.roleId == 1 && !isFlagField(field);
  ui->DBGrid1->setEditTriggers(editing ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
}

void MainWindow::rereadAfterCellEdit() {
  // Once the cell editor has closed. A record the user has begun to create
  // or edit meanwhile (the click that took the focus from the cell) is not
  // dropped for it: its save or cancel reads the list again.
  QTimer::singleShot(0, this, [this] {
    if (!inWorkingMode()) platform::guarded(this, [&] { qLicListRefresh(); });
  });
}

bool MainWindow::writeCell(int row, const QString& field, const QString& text) {
  if (role_.roleId != 1 || !qLicList_.isOpen()) return false;
  bool written = false;
  platform::guarded(this, [&] {
    const int f = qLicList_.field(field);
    if (text == ListModel::displayText(qLicList_.value(row, f))) {
      written = true;
      return;
    }
    const QVariant value = valueFromText(text, qLicList_.fieldType(f), fieldTitle(field));
    qLicList_.setRecNo(row);
    qLicList_.edit();
    qLicList_.setValue(f, value);
    try {
      qLicList_.post();
    } catch (const db::ConflictError&) {
      qLicList_.cancel();
      // Said now; the list is read again once the cell editor has closed.
      showConflict();
      rereadAfterCellEdit();
      return;
    } catch (...) {
      qLicList_.cancel();
      throw;
    }
    written = true;
    // The list is read again once the cell editor has closed.
    rereadAfterCellEdit();
  });
  return written;
}

}  // namespace registry
