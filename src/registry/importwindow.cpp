#include "registry/importwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTableWidget>

#include "db/error.h"
#include "lang/errortext.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"
#include "reports/error.h"
#include "reports/sheetreader.h"
#include "ui_importwindow.h"

namespace registry {
namespace {

// The grid shows a cell's first line; its tip the whole text.
QString firstLine(const QString& text) {
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  return end < 0 ? text : text.left(end) + QStringLiteral(" …");
}

// Column letters as a spreadsheet shows them: A..Z, AA...
QString columnLetters(int column) {
  QString letters;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

const QColor kProblemColor(255, 205, 205);
const QColor kDuplicateColor(255, 240, 180);

}  // namespace

ImportWindow::ImportWindow(QString path, LookupReader readLookups, rights::RoleRecord user, Writer writer,
                           QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::ImportWindow>()),
      path_(std::move(path)),
      readLookups_(std::move(readLookups)),
      user_(std::move(user)),
      writer_(std::move(writer)) {
  ui->setupUi(this);
  ui->FileLabel->setText(QDir::toNativeSeparators(path_));
  ui->Grid->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(ui->ImportButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { ImportButtonClick(); }); });
  connect(ui->ReloadButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { ReloadButtonClick(); }); });
  connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { lang::guarded(this, [&] { updateCommands(); }); });
  // A problem in the list shows its cell.
  connect(ui->Problems, &QListWidget::currentRowChanged, this, [this](int index) {
    if (index < 0 || index >= check_.problems.size()) return;
    const ImportProblem& p = check_.problems[index];
    for (int r = 1; r < ui->Grid->rowCount(); ++r)
      if (ui->Grid->verticalHeaderItem(r)->data(Qt::UserRole).toInt() == p.row) {
        ui->Grid->setCurrentCell(r, p.column >= 0 ? gridColumn(p.column) : 0);
        break;
      }
  });
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::showEvent(QShowEvent* event) {
  lang::TranslateForm(this);
  QDialog::showEvent(event);
}

void ImportWindow::load() {
  QList<QStringList> sheet;
  {
    const platform::WaitCursor wait;
    sheet = reports::readSheetFile(path_);
    lookups_ = readLookups_();
  }
  const QStringList headers = sheet.value(0);
  const bool sameHeaders = !sheet_.isEmpty() && sheet_.value(0) == headers;
  sheet_ = std::move(sheet);
  if (!sameHeaders) match_ = matchColumns(headers);
  columns_ = 0;
  for (const QStringList& row : sheet_) columns_ = qMax(columns_, int(row.size()));
  while (match_.size() < columns_) match_.append(-1);
  fillGrid();
  refresh();
}

QString ImportWindow::columnName(int column) const {
  const QString header = sheet_.value(0).value(column).simplified();
  return header.isEmpty() ? columnLetters(column) : columnLetters(column) + QStringLiteral(" «") + header + u'»';
}

void ImportWindow::fillGrid() {
  QTableWidget* grid = ui->Grid;
  grid->clear();
  grid->setColumnCount(columns_ + 1);
  grid->setRowCount(1);
  QStringList titles{lang::TranslateText(lang::kImportStatus)};
  for (int c = 0; c < columns_; ++c) titles.append(columnName(c));
  grid->setHorizontalHeaderLabels(titles);
  grid->setVerticalHeaderItem(0, new QTableWidgetItem(QString()));
  auto* corner = new QTableWidgetItem();
  corner->setFlags(Qt::NoItemFlags);
  grid->setItem(0, 0, corner);
  // Row 0: the field each column fills.
  const QList<ImportField>& fields = importFields();
  for (int c = 0; c < columns_; ++c) {
    auto* box = new QComboBox(grid);
    box->setObjectName(QStringLiteral("Field%1").arg(c));
    box->addItem(lang::TranslateText(lang::kImportSkip), -1);
    for (int f = 0; f < fields.size(); ++f) box->addItem(importFieldTitle(fields[f].field), f);
    box->setCurrentIndex(box->findData(match_.value(c, -1)));
    connect(box, &QComboBox::currentIndexChanged, this,
            [this, box, c] { lang::guarded(this, [&] { chooseField(c, box->currentData().toInt()); }); });
    grid->setCellWidget(0, gridColumn(c), box);
  }
  // The rows that hold anything, under their row numbers in the file.
  for (int r = 1; r < sheet_.size(); ++r) {
    const QStringList& cells = sheet_[r];
    if (std::all_of(cells.cbegin(), cells.cend(), [](const QString& t) { return t.trimmed().isEmpty(); })) continue;
    const int row = grid->rowCount();
    grid->insertRow(row);
    auto* number = new QTableWidgetItem(QString::number(r + 1));
    number->setData(Qt::UserRole, r);
    grid->setVerticalHeaderItem(row, number);
    grid->setItem(row, 0, new QTableWidgetItem());
    for (int c = 0; c < columns_; ++c) {
      auto* item = new QTableWidgetItem(firstLine(cells.value(c)));
      item->setToolTip(cells.value(c));
      grid->setItem(row, gridColumn(c), item);
    }
  }
  grid->resizeColumnsToContents();
  for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnWidth(c, qBound(80, grid->columnWidth(c), 260));
}

void ImportWindow::chooseField(int column, int field) {
  if (column < 0 || column >= columns_) return;
  // A field is filled by one column: the column that had it gives it up.
  if (field >= 0)
    for (int c = 0; c < match_.size(); ++c)
      if (c != column && match_[c] == field) {
        match_[c] = -1;
        if (QComboBox* other = fieldChoice(c)) {
          const QSignalBlocker quiet(other);
          other->setCurrentIndex(0);
        }
      }
  match_[column] = field;
  if (QComboBox* box = fieldChoice(column); box && box->currentData().toInt() != field) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findData(field));
  }
  refresh();
}

QComboBox* ImportWindow::fieldChoice(int column) const {
  return qobject_cast<QComboBox*>(ui->Grid->cellWidget(0, gridColumn(column)));
}

void ImportWindow::refresh() {
  check_ = checkImport(sheet_, match_, lookups_, user_);
  QHash<qint64, QString> cellProblems;  // row << 32 | column+1
  for (const ImportProblem& p : check_.problems) {
    QString& text = cellProblems[(qint64(p.row) << 32) | (p.column + 1)];
    if (!text.isEmpty()) text += u'\n';
    text += p.text;
  }
  QSet<int> duplicates;
  for (const ImportRecord& r : check_.records)
    if (r.duplicate) duplicates.insert(r.row);
  QTableWidget* grid = ui->Grid;
  for (int row = 1; row < grid->rowCount(); ++row) {
    const int r = grid->verticalHeaderItem(row)->data(Qt::UserRole).toInt();
    const bool bad = check_.problemRows.contains(r);
    const bool duplicate = duplicates.contains(r);
    QTableWidgetItem* status = grid->item(row, 0);
    status->setText(lang::TranslateText(bad         ? lang::kImportStatusError
                                        : duplicate ? lang::kImportStatusDuplicate
                                                    : lang::kImportStatusNew));
    const QString rowProblem = cellProblems.value(qint64(r) << 32);
    status->setToolTip(duplicate ? lang::TranslateText(lang::kImportDuplicateHint) : rowProblem);
    status->setBackground(bad ? kProblemColor : duplicate ? kDuplicateColor : QColor(Qt::transparent));
    for (int c = 0; c < columns_; ++c) {
      QTableWidgetItem* item = grid->item(row, gridColumn(c));
      const QString problem = cellProblems.value((qint64(r) << 32) | (c + 1));
      item->setBackground(problem.isEmpty() ? QBrush() : QBrush(kProblemColor));
      item->setToolTip(problem.isEmpty() ? sheet_[r].value(c) : problem);
    }
  }
  ui->Problems->clear();
  for (const ImportProblem& p : check_.problems)
    ui->Problems->addItem(
        p.column >= 0 ? lang::TranslateText(lang::kImportProblem).arg(p.row + 1).arg(columnName(p.column), p.text)
                      : lang::TranslateText(lang::kImportRowProblem).arg(p.row + 1).arg(p.text));
  updateCommands();
}

int ImportWindow::toWrite() const {
  if (!check_.problems.isEmpty()) return 0;
  return int(check_.records.size()) - (ui->CheckBox1->isChecked() ? 0 : check_.duplicates());
}

void ImportWindow::updateCommands() {
  ui->Summary->setText(lang::TranslateText(lang::kImportSummary)
                           .arg(check_.dataRows)
                           .arg(toWrite())
                           .arg(check_.duplicates())
                           .arg(check_.problemRows.size()));
  ui->CheckBox1->setEnabled(check_.duplicates() > 0);
  ui->ImportButton->setEnabled(toWrite() > 0);
}

void ImportWindow::ImportButtonClick() {
  if (toWrite() <= 0) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kImportNothing));
    return;
  }
  try {
    const platform::WaitCursor wait;
    written_ = writer_(check_.records, ui->CheckBox1->isChecked());
  } catch (const std::exception& e) {
    platform::MessageBox::show(this,
                               lang::TranslateText(lang::kImportFailed) + QStringLiteral("\r\n") + lang::errorText(e),
                               platform::MessageBox::Icon::Error);
    return;
  }
  accept();
}

void ImportWindow::ReloadButtonClick() {
  try {
    load();
  } catch (const reports::Error& e) {
    // The preview keeps what it showed.
    platform::MessageBox::show(
        this, lang::TranslateText(lang::kImportUnreadable) + QStringLiteral("\r\n") + lang::errorText(e),
        platform::MessageBox::Icon::Error);
  }
}

}  // namespace registry
