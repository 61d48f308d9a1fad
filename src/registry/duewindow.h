#pragma once
// The list "Истекают" (FormDue): the records whose notice window has opened
// for the signed-in person, fewest days left first, each with its days
// left in the grid's colour band. A small window of its own beside the main
// window, which it never blocks; a double click asks the main window to
// show the record.

#include <QList>
#include <QWidget>

#include "register/duelist.h"

class QCheckBox;
class QLabel;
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

  // The columns, in order.
  enum Column { kName, kDocName, kExpires, kDaysLeft, kResponsible, kColumnCount };

 Q_SIGNALS:
  // A row was double-clicked: the record to show in the register.
  void recordChosen(int id);

 private:
  void DueGridDblClick(int row);
  void CheckBox1Click(bool checked);
  void fitColumns();

  QTableWidget* DueGrid = nullptr;
  QLabel* Label1 = nullptr;  // the hint, or the empty-state line
  QCheckBox* CheckBox1 = nullptr;
  QList<DueRecord> records_;
};

}  // namespace registry
