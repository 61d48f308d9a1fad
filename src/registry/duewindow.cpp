#include "registry/duewindow.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "db/datasetmodel.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/strings.h"
#include "register/gridrules.h"
#include "registry/rowcolors.h"

namespace registry {

// A tool window of the main window: it stays in front of it.
DueWindow::DueWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("FormDue"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);

  DueGrid = new QTableWidget(0, kColumnCount, this);
  DueGrid->setObjectName(QStringLiteral("DueGrid"));
  DueGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DueGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DueGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  DueGrid->verticalHeader()->hide();
  DueGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DueGrid->verticalHeader()->setDefaultSectionSize(DueGrid->fontMetrics().height() + 6);
  DueGrid->horizontalHeader()->setStretchLastSection(true);
  DueGrid->horizontalHeader()->setHighlightSections(false);
  DueGrid->setWordWrap(false);
  layout->addWidget(DueGrid, 1);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  layout->addWidget(Label1);

  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  layout->addWidget(CheckBox1);

  connect(DueGrid, &QTableWidget::cellDoubleClicked, this,
          [this](int row) { lang::guarded(this, [&] { DueGridDblClick(row); }); });
  connect(CheckBox1, &QCheckBox::clicked, this,
          [this](bool checked) { lang::guarded(this, [&] { CheckBox1Click(checked); }); });

  resize(880, 320);
  localize();
  readSetting();
}

void DueWindow::setRecords(const QList<DueRecord>& records) {
  records_ = records;
  DueGrid->clearContents();
  DueGrid->setRowCount(int(records.size()));
  for (int r = 0; r < records.size(); ++r) {
    const DueRecord& d = records[r];
    const QString texts[kColumnCount] = {d.name, d.docName, db::DatasetModel::displayText(d.expires),
                                         db::DatasetModel::displayText(d.daysLeft), d.responsible};
    for (int c = 0; c < kColumnCount; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      if (c == kName) item->setToolTip(texts[c]);  // a long name is cut in its cell
      if (c == kDaysLeft) {
        const RowColors colors = rowColors(d.daysLeft);
        item->setBackground(colors.background);
        item->setForeground(colors.text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      DueGrid->setItem(r, c, item);
    }
  }
  DueGrid->setVisible(!records.isEmpty());
  localize();
  fitColumns();
}

void DueWindow::localize() {
  setWindowTitle(lang::TranslateText(lang::kDueTitle));
  DueGrid->setHorizontalHeaderLabels(
      {lang::TranslateText(lang::kSearchName), lang::TranslateText(lang::kSearchContractNumber),
       lang::TranslateText(lang::kSearchExpireDate), lang::TranslateText(lang::kSearchDaysLeft),
       lang::TranslateText(lang::kSearchResponsiblePerson)});
  Label1->setText(lang::TranslateText(records_.isEmpty() ? lang::kDueEmpty : lang::kDueHint));
  CheckBox1->setText(lang::TranslateText(lang::kDueDontShow));
  fitColumns();
}

void DueWindow::readSetting() { CheckBox1->setChecked(!showDueAtSignIn()); }

void DueWindow::fitColumns() {
  // Each column as wide as its widest text or title, a long name cut at
  // about forty characters; the last column takes what is left.
  DueGrid->resizeColumnsToContents();
  const int widest = DueGrid->fontMetrics().averageCharWidth() * 40;
  if (DueGrid->columnWidth(kName) > widest) DueGrid->setColumnWidth(kName, widest);
}

void DueWindow::DueGridDblClick(int row) {
  if (row < 0 || row >= records_.size()) return;
  Q_EMIT recordChosen(records_[row].id);
}

void DueWindow::CheckBox1Click(bool checked) {
  try {
    setShowDueAtSignIn(!checked);
  } catch (...) {
    CheckBox1->setChecked(!showDueAtSignIn());  // shows what is stored
    throw;
  }
}

}  // namespace registry
