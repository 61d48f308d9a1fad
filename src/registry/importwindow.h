#pragma once
// The preview of an import (ImportWindow): the file's rows as they read, a
// choice of register field above each column, every problem by row and
// column, rows that match records of the register marked. Nothing is
// written until the user presses Import; then the window's writer writes
// all rows or none. Reading the file and writing the records show their
// progress in a small window of their own ("ImportProgress": what is being
// done, a bar with the count of rows, Cancel while cancelling keeps
// nothing), the window's commands disabled meanwhile.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

#include "register/importer.h"

class QComboBox;

namespace Ui {
class ImportWindow;
}

namespace registry {

class ImportWindow : public QDialog {
  Q_OBJECT

 public:
  // Writes the records (duplicates only with the flag) and answers how many;
  // throws db::Error, having written nothing.
  using Writer = std::function<int(const QList<ImportRecord>& records, bool withDuplicates)>;
  // The same, telling `progress` of each record as writeImport() does, so
  // that the write can show its count and be cancelled before its commit.
  using ProgressWriter =
      std::function<int(const QList<ImportRecord>& records, bool withDuplicates, const RowProgress& progress)>;

  // Reads what rows are checked against, from the register as it is now.
  using LookupReader = std::function<ImportLookups()>;

  ImportWindow(QString path, LookupReader readLookups, rights::RoleRecord user, Writer writer,
               QWidget* parent = nullptr);
  ImportWindow(QString path, LookupReader readLookups, rights::RoleRecord user, ProgressWriter writer,
               QWidget* parent = nullptr);
  ~ImportWindow() override;

  // Reads the file and the register's lists and shows the file checked;
  // throws reports::Error when the file cannot be read, db::Error when the
  // register cannot, ImportCancelled when the user cancelled the reading
  // (the preview then holds what it held before). A second read keeps the
  // user's choice of fields while the headers stay the same.
  void load();
  // Whether a reading or a write is under way.
  bool working() const { return working_; }

  // What the preview holds now.
  const QList<QStringList>& sheet() const { return sheet_; }
  const QList<int>& match() const { return match_; }
  const ImportCheck& check() const { return check_; }
  // The records written by the last Import, 0 before.
  int written() const { return written_; }
  // Chooses field `field` (an importFields() index, -1 none) for a column,
  // as the user does in the list above it.
  void chooseField(int column, int field);
  // The list above a column; the grid's column of a file column.
  QComboBox* fieldChoice(int column) const;
  static int gridColumn(int column) { return column + 1; }

  void ImportButtonClick();
  void ReloadButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  class Work;
  void fillGrid(Work& work);
  void refresh();
  // Shows check_ on the grid and in the list of problems.
  void showCheck(Work* work);
  void setWorking(bool working);
  void updateCommands();
  int toWrite() const;
  QString columnName(int column) const;

  std::unique_ptr<Ui::ImportWindow> ui;
  QString path_;
  LookupReader readLookups_;
  ImportLookups lookups_;
  rights::RoleRecord user_;
  ProgressWriter writer_;
  QList<QStringList> sheet_;
  QList<int> match_;
  ImportCheck check_;
  int columns_ = 0;
  int written_ = 0;
  bool working_ = false;
};

}  // namespace registry
