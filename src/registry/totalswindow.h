#pragma once
// The window "Итоги по стоимости" (TotalsWindow): what the records of the
// register's list cost by department, by category or by year, a row per
// group and currency, with the part that expires within 90 days, and the
// totals (a row per currency) last. A click on a column title
// sorts by it, ascending then descending, the totals staying last; the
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
  void setTotals(const CostTotals& byDepartment, const CostTotals& byCategory, const CostTotals& byYear);
  TotalsGrouping grouping() const;
  // The groups in the order shown, and the total rows below them.
  const QList<TotalsRow>& shownGroups() const { return shown_; }
  const QList<TotalsRow>& totalRows() const { return totals(grouping()).totals; }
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
  void keyPressEvent(QKeyEvent* event) override;

 private:
  const CostTotals& totals(TotalsGrouping by) const {
    return by == TotalsGrouping::Department ? byDept_ : by == TotalsGrouping::Category ? byCat_ : byYear_;
  }
  // The grid from shown_ and the total, in the current language.
  void fill();
  void setBuiltInTexts();

  QRadioButton* RadioButton1 = nullptr;  // by department
  QRadioButton* RadioButton2 = nullptr;  // by category
  QRadioButton* RadioButton3 = nullptr;  // by year
  QLabel* Label1 = nullptr;              // how a sum is made
  QLabel* Label2 = nullptr;              // by year: which year a term counts in
  QTableWidget* TotalsGrid = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

  CostTotals byDept_, byCat_, byYear_;
  QList<TotalsRow> shown_;
  int sortColumn_ = -1;  // -1: by name, as costTotals() gives them
  bool ascending_ = true;
};

}  // namespace registry
