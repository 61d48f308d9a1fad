#pragma once
// The list "Истекают" (FormDue): the records whose notice window has opened
// for the signed-in person, fewest days to the deadline first, each with
// its days left and its cancel-by date in the grid's colour bands and the
// decision on its term. A small window of its own beside the main window,
// which it never blocks; a double click asks the main window to show the
// record, "Решение…" to record a decision on the chosen one.

#include <QList>
#include <QWidget>

#include "register/duelist.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace registry {

class DueWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DueWindow(QWidget* parent = nullptr);

  // Shows these records (an empty list shows the empty-state line).
  void setRecords(const QList<DueRecord>& records);
  const QList<DueRecord>& records() const { return records_; }
  // Texts in the current language.
  void localize();
  // The check box "Не показывать при входе" shows the setting as stored.
  void readSetting();

  QTableWidget* grid() const { return DueGrid; }
  QPushButton* decisionButton() const { return DecisionButton; }
  // The decision's text as the list shows it (nothing while undecided) and
  // its tooltip: the comment, who recorded it and when.
  static QString decisionText(Decision decision);
  static QString decisionTip(const DueRecord& record);

  // The columns, in order.
  enum Column { kName, kDocName, kExpires, kCancelBy, kDaysLeft, kDecision, kResponsible, kColumnCount };

 Q_SIGNALS:
  // A row was double-clicked or Enter pressed on it: the record to show in
  // the register.
  void recordChosen(int id);
  // "Решение…" was pressed on the chosen row.
  void decisionWanted(int id);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void DueGridDblClick(int row);
  void DecisionButtonClick();
  void enableDecision();
  void fillTexts();
  void CheckBox1Click(bool checked);
  void fitColumns();

  QTableWidget* DueGrid = nullptr;
  QLabel* Label1 = nullptr;  // the hint, or the empty-state line
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* DecisionButton = nullptr;
  QList<DueRecord> records_;
};

}  // namespace registry
