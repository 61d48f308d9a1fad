#pragma once
// The window "Итоги по стоимости" (TotalsWindow): what the records of the
// register's list cost by department or by category, with the part that
// expires within 90 days, and the total last. A click on a column title
// sorts by it, ascending then descending, the total staying last; the
// export writes the table as shown to a workbook. A window of its own beside
// the main window, which it never blocks; it shows the sums it was given
// and reads nothing itself.

#include <QList>
#include <QWidget>

#include "register/totals.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace registry {

class TotalsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TotalsWindow(QWidget* parent = nullptr);

  // Shows these sums in the chosen grouping, by name.
  void setTotals(const CostTotals& byDepartment, const CostTotals& byCategory);
  TotalsGrouping grouping() const;
  // The groups in the order shown, and the total row below them.
  const QList<TotalsRow>& shownGroups() const { return shown_; }
  const TotalsRow& total() const { return totals(grouping()).total; }
  // Texts in the current language.
  void localize();

  QTableWidget* grid() const { return TotalsGrid; }

  // Handlers.
  void RadioButtonClick();
  void TotalsGridTitleClick(int column);
  void Button1Click();  // export to a workbook
  void Button2Click();  // close

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const CostTotals& totals(TotalsGrouping by) const { return by == TotalsGrouping::Department ? byDept_ : byCat_; }
  // The grid from shown_ and the total, in the current language.
  void fill();
  void setBuiltInTexts();

  QRadioButton* RadioButton1 = nullptr;  // by department
  QRadioButton* RadioButton2 = nullptr;  // by category
  QLabel* Label1 = nullptr;              // how a sum is made
  QTableWidget* TotalsGrid = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

  CostTotals byDept_, byCat_;
  QList<TotalsRow> shown_;
  int sortColumn_ = -1;  // -1: by name, as costTotals() gives them
  bool ascending_ = true;
};

}  // namespace registry
