#include "registry/totalswindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/strings.h"
#include "platform/ui/onscreen.h"
#include "registry/exportworkbook.h"

namespace registry {

void TotalsWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Within the screen's free area, wherever it was placed.
  platform::fitOnScreen(this);
}

void TotalsWindow::keyPressEvent(QKeyEvent* event) {
  // Esc closes the window, as Close does.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Button2Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

TotalsWindow::TotalsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("TotalsWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);

  auto* choice = new QHBoxLayout;
  RadioButton1 = new QRadioButton(this);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(this);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton3 = new QRadioButton(this);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  choice->addWidget(RadioButton1);
  choice->addWidget(RadioButton2);
  choice->addWidget(RadioButton3);
  choice->addStretch(1);
  layout->addLayout(choice);

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  layout->addWidget(Label1);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  Label2->hide();
  layout->addWidget(Label2);

  TotalsGrid = new QTableWidget(0, kTotalsColumnCount, this);
  TotalsGrid->setObjectName(QStringLiteral("TotalsGrid"));
  TotalsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TotalsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  TotalsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  TotalsGrid->verticalHeader()->hide();
  TotalsGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  TotalsGrid->verticalHeader()->setDefaultSectionSize(TotalsGrid->fontMetrics().height() + 6);
  TotalsGrid->horizontalHeader()->setSectionsClickable(true);
  TotalsGrid->horizontalHeader()->setHighlightSections(false);
  TotalsGrid->horizontalHeader()->setSectionResizeMode(kTotalsGroup, QHeaderView::Stretch);
  TotalsGrid->setWordWrap(false);
  layout->addWidget(TotalsGrid, 1);

  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(this);
  Button2->setObjectName(QStringLiteral("Button2"));
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);

  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
    connect(r, &QRadioButton::clicked, this, [this] { lang::guarded(this, [&] { RadioButtonClick(); }); });
  connect(TotalsGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { lang::guarded(this, [&] { TotalsGridTitleClick(column); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { Button2Click(); }); });

  resize(760, 420);
  localize();
}

TotalsGrouping TotalsWindow::grouping() const {
  if (RadioButton3->isChecked()) return TotalsGrouping::Year;
  return RadioButton2->isChecked() ? TotalsGrouping::Category : TotalsGrouping::Department;
}

void TotalsWindow::setTotals(const CostTotals& byDepartment, const CostTotals& byCategory, const CostTotals& byYear) {
  byDept_ = byDepartment;
  byCat_ = byCategory;
  byYear_ = byYear;
  RadioButtonClick();
}

void TotalsWindow::RadioButtonClick() {
  shown_ = totals(grouping()).groups;
  sortColumn_ = -1;
  ascending_ = true;
  TotalsGrid->horizontalHeader()->setSortIndicatorShown(false);
  Label2->setVisible(grouping() == TotalsGrouping::Year);
  localize();
}

void TotalsWindow::TotalsGridTitleClick(int column) {
  if (column < 0 || column >= kTotalsColumnCount) return;
  // A second click on the same title turns the order round.
  ascending_ = column == sortColumn_ ? !ascending_ : true;
  sortColumn_ = column;
  sortTotals(shown_, grouping(), column, ascending_);
  QHeaderView* header = TotalsGrid->horizontalHeader();
  header->setSortIndicatorShown(true);
  header->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  fill();
}

void TotalsWindow::setBuiltInTexts() {
  setWindowTitle(QStringLiteral("Итоги по стоимости"));
  RadioButton1->setText(QStringLiteral("По &отделам"));
  RadioButton2->setText(QStringLiteral("По &категориям"));
  RadioButton3->setText(QStringLiteral("По &годам"));
  Label1->setText(
      QStringLiteral("Сумма: стоимость × количество, где количество указано, иначе стоимость; каждая валюта "
                     "отдельно, запись без валюты — в валюте реестра по умолчанию. Учтены активные записи списка; "
                     "«Истекает за 90 дней»: дата окончания от сегодня до 90 дней вперёд."));
  Label2->setText(
      QStringLiteral("По годам: текущий срок записи — в году его начала (без даты начала — окончания), прошлые "
                     "сроки из истории продлений — так же; «Истекает за 90 дней» — только текущие сроки."));
  Button1->setText(QStringLiteral("Экспорт в &Excel"));
  Button2->setText(QStringLiteral("Закрыть"));
}

void TotalsWindow::localize() {
  setBuiltInTexts();
  lang::TranslateForm(this);
  TotalsGrid->setHorizontalHeaderLabels(totalsTitles(grouping()));
  fill();
  // Longer texts of another language take their room at once, not only
  // when the window is next laid out.
  layout()->activate();
}

void TotalsWindow::fill() {
  const TotalsGrouping by = grouping();
  const QList<TotalsRow>& sums = totalRows();
  TotalsGrid->clearContents();
  TotalsGrid->setRowCount(int(shown_.size() + sums.size()));
  const auto put = [this](int r, const QString& title, const TotalsRow& row, bool bold) {
    const QString texts[kTotalsColumnCount] = {title, row.currency, reports::toLocalWhole(row.records),
                                               row.sum.toLocalString(),
                                               row.current ? row.expiring.toLocalString() : QString()};
    for (int c = 0; c < kTotalsColumnCount; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      if (c == kTotalsCurrency)
        item->setTextAlignment(Qt::AlignCenter);
      else if (c != kTotalsGroup)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (bold) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
      }
      TotalsGrid->setItem(r, c, item);
    }
  };
  for (int r = 0; r < shown_.size(); ++r) put(r, groupTitle(shown_[r], by), shown_[r], false);
  for (int r = 0; r < sums.size(); ++r) put(int(shown_.size()) + r, totalTitle(), sums[r], true);
  // The numbers as wide as their widest text; the name takes the rest.
  for (int c = kTotalsCurrency; c < kTotalsColumnCount; ++c) TotalsGrid->resizeColumnToContents(c);
}

void TotalsWindow::Button1Click() {
  exportWorkbook(
      this, [this] { return totalsTable(shown_, totalRows(), grouping()); }, QStringLiteral("Quorix-totals"),
      lang::TranslateText(lang::kTotalsSheet), [this](bool running) { Button1->setEnabled(!running); });
}

void TotalsWindow::Button2Click() { close(); }

}  // namespace registry
