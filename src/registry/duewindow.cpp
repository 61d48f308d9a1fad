#include "registry/duewindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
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

  auto* bottom = new QHBoxLayout;
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  bottom->addWidget(CheckBox1);
  bottom->addStretch(1);
  DecisionButton = new QPushButton(this);
  DecisionButton->setObjectName(QStringLiteral("DecisionButton"));
  DecisionButton->setAutoDefault(false);
  bottom->addWidget(DecisionButton);
  layout->addLayout(bottom);

  connect(DueGrid, &QTableWidget::cellDoubleClicked, this,
          [this](int row) { lang::guarded(this, [&] { DueGridDblClick(row); }); });
  connect(CheckBox1, &QCheckBox::clicked, this,
          [this](bool checked) { lang::guarded(this, [&] { CheckBox1Click(checked); }); });
  connect(DecisionButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { DecisionButtonClick(); }); });
  connect(DueGrid, &QTableWidget::itemSelectionChanged, this, [this] { enableDecision(); });
  // Enter on a row does what a double click does.
  DueGrid->installEventFilter(this);

  // Wide enough for every column in the longer languages, within the screen.
  const QScreen* display = screen();
  resize(display ? qMin(1040, display->availableGeometry().width() - 40) : 1040, 320);
  localize();
  readSetting();
}

QString DueWindow::decisionText(Decision decision) {
  switch (decision) {
    case Decision::Renew: return lang::TranslateText(lang::kDecisionRenew);
    case Decision::Cancel: return lang::TranslateText(lang::kDecisionCancel);
    case Decision::Undecided: break;
  }
  return {};
}

QString DueWindow::decisionTip(const DueRecord& record) {
  if (record.decision == Decision::Undecided) return {};
  const QString recorded = lang::TranslateText(lang::kDecisionRecorded)
                               .arg(record.decisionBy, db::DatasetModel::displayText(record.decisionAt));
  return record.decisionNote.isEmpty() ? recorded : record.decisionNote + QStringLiteral("\n") + recorded;
}

void DueWindow::setRecords(const QList<DueRecord>& records) {
  // The chosen record stays chosen when the list is read anew.
  const int row = DueGrid->currentRow();
  const int chosen = row >= 0 && row < records_.size() ? records_[row].id : 0;
  records_ = records;
  DueGrid->clearContents();
  DueGrid->setRowCount(int(records.size()));
  fillTexts();
  int current = -1;
  for (int r = 0; r < records.size(); ++r) {
    const DueRecord& d = records[r];
    if (d.id == chosen) current = r;
    const QString texts[kColumnCount] = {d.name,
                                         d.docName,
                                         db::DatasetModel::displayText(d.expires),
                                         d.cancelBy.isValid() ? db::DatasetModel::displayText(d.cancelBy) : QString(),
                                         db::DatasetModel::displayText(d.daysLeft),
                                         QString(),
                                         d.responsible};
    for (int c = 0; c < kColumnCount; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      if (c == kName) item->setToolTip(texts[c]);  // a long name is cut in its cell
      // The days left and the last day to cancel in their bands.
      if (c == kDaysLeft || (c == kCancelBy && d.cancelBy.isValid())) {
        const RowColors colors = rowColors(c == kDaysLeft ? d.daysLeft : d.daysToCancelBy);
        item->setBackground(colors.background);
        item->setForeground(colors.text);
      }
      if (c == kDaysLeft) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      DueGrid->setItem(r, c, item);
    }
  }
  DueGrid->setVisible(!records.isEmpty());
  if (current >= 0) DueGrid->selectRow(current);
  localize();
  enableDecision();
}

void DueWindow::fillTexts() {
  // The texts that follow the language.
  for (int r = 0; r < records_.size() && r < DueGrid->rowCount(); ++r) {
    QTableWidgetItem* item = DueGrid->item(r, kDecision);
    if (!item) DueGrid->setItem(r, kDecision, item = new QTableWidgetItem);
    item->setText(decisionText(records_[r].decision));
    item->setToolTip(decisionTip(records_[r]));
  }
}

void DueWindow::enableDecision() {
  const int row = DueGrid->currentRow();
  DecisionButton->setEnabled(!DueGrid->selectedItems().isEmpty() && row >= 0 && row < records_.size() &&
                             records_[row].mayDecide);
}

void DueWindow::DecisionButtonClick() {
  const int row = DueGrid->currentRow();
  if (row < 0 || row >= records_.size() || !records_[row].mayDecide) return;
  Q_EMIT decisionWanted(records_[row].id);
}

void DueWindow::localize() {
  setWindowTitle(lang::TranslateText(lang::kDueTitle));
  DueGrid->setHorizontalHeaderLabels(
      {lang::TranslateText(lang::kSearchName), lang::TranslateText(lang::kSearchContractNumber),
       lang::TranslateText(lang::kSearchExpireDate), lang::TranslateText(lang::kSearchCancelBy),
       lang::TranslateText(lang::kSearchDaysLeft), lang::TranslateText(lang::kDecisionColumn),
       lang::TranslateText(lang::kSearchResponsiblePerson)});
  Label1->setText(lang::TranslateText(records_.isEmpty() ? lang::kDueEmpty : lang::kDueHint));
  CheckBox1->setText(lang::TranslateText(lang::kDueDontShow));
  DecisionButton->setText(lang::TranslateText(lang::kDecisionCommand));
  fillTexts();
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

bool DueWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == DueGrid && e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
      lang::guarded(this, [&] { DueGridDblClick(DueGrid->currentRow()); });
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void DueWindow::keyPressEvent(QKeyEvent* e) {
  // Esc closes the list, as it closes a dialog.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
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
