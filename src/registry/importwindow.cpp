#include "registry/importwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>
#include <exception>

#include "db/error.h"
#include "lang/errortext.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/onscreen.h"
#include "reports/amount.h"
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

// A sheet from which checking it again after a new choice of a field shows
// its progress: below it the check takes no time worth showing.
constexpr qsizetype kLongSheet = 2000;

// A count as the language writes numbers.
QString count(int n) { return reports::toLocalWhole(n); }

}  // namespace

// A small window over the work, modal while it lasts: what is being done, a
// bar with the count of rows (running to and fro while the count is not
// known) and Cancel while cancelling keeps nothing. The windows repaint each
// time it counts.
class ImportWindow::Work : public QWidget {
 public:
  explicit Work(QWidget* over) : QWidget(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ImportProgress"));
    setWindowTitle(lang::TranslateText(lang::kImportWorking));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("ProgressLabel"));
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setMinimumWidth(320);
    cancel_ = new QPushButton(lang::TranslateText(lang::kButtonCancel), this);
    cancel_->setObjectName(QStringLiteral("ProgressCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  }

  // A new stage: `total` rows (0: not known), Cancel offered or not.
  void enter(const lang::Text& what, int total, bool cancellable) {
    label_->setText(lang::TranslateText(what));
    cancel_->setEnabled(cancellable && !cancelled_);
    bar_->setRange(0, total);
    bar_->setValue(0);
    bar_->setFormat(total > 0 ? lang::TranslateText(lang::kImportRowsOf).arg(count(0), count(total)) : QString());
    bar_->setTextVisible(total > 0);
    if (!isVisible()) {
      adjustSize();
      if (QWidget* p = parentWidget()) move(p->frameGeometry().center() - rect().center());
      show();
      platform::fitOnScreen(this);
    }
    pump();
  }

  // `done` rows of the stage; false once the user cancelled.
  bool step(int done) {
    if (bar_->maximum() > 0) {
      bar_->setValue(qMin(done, bar_->maximum()));
      bar_->setFormat(lang::TranslateText(lang::kImportRowsOf).arg(count(done), count(bar_->maximum())));
    }
    pump();
    return !cancelled_;
  }

  RowProgress rows() {
    return [this](int done, int total) {
      if (bar_->maximum() != total) bar_->setMaximum(total);
      return step(done);
    };
  }

  // Runs `read` on a thread of its own, the windows answering meanwhile;
  // what it throws comes out here, and a Cancel pressed meanwhile once it
  // is back (it cannot be stopped halfway, and keeps nothing).
  template <typename Result, typename Read>
  Result aside(Read read) {
    Result result;
    std::exception_ptr failure;
    QThread* thread = QThread::create([&] {
      try {
        result = read();
      } catch (...) {
        failure = std::current_exception();
      }
    });
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    delete thread;
    if (cancelled_) throw ImportCancelled();
    if (failure) std::rethrow_exception(failure);
    return result;
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Closing it is Cancel, while there is one.
    if (cancel_->isEnabled()) cancelled_ = true;
    event->ignore();
  }

 private:
  static void pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool cancelled_ = false;
};

ImportWindow::ImportWindow(QString path, LookupReader readLookups, rights::RoleRecord user, Writer writer,
                           QWidget* parent)
    : ImportWindow(
          std::move(path), std::move(readLookups), std::move(user),
          [writer = std::move(writer)](const QList<ImportRecord>& records, bool withDuplicates, const RowProgress&) {
            return writer(records, withDuplicates);
          },
          parent) {}

ImportWindow::ImportWindow(QString path, LookupReader readLookups, rights::RoleRecord user, ProgressWriter writer,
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
  platform::fitOnScreen(this);
}

void ImportWindow::setWorking(bool working) {
  working_ = working;
  for (QWidget* w :
       std::initializer_list<QWidget*>{ui->ImportButton, ui->ReloadButton, ui->CancelButton, ui->CheckBox1, ui->Grid})
    w->setEnabled(!working);
  if (!working) updateCommands();
}

void ImportWindow::load() {
  // Over the preview once it is open, else over the window it opens from.
  Work work(isVisible() ? static_cast<QWidget*>(this) : parentWidget());
  setWorking(true);
  const auto done = qScopeGuard([this] { setWorking(false); });
  // Nothing of the preview changes until the file is read and checked.
  work.enter(lang::kImportReading, 0, true);
  const QString path = path_;
  QList<QStringList> sheet = work.aside<QList<QStringList>>([path] { return reports::readSheetFile(path); });
  ImportLookups lookups = readLookups_();
  const QStringList headers = sheet.value(0);
  const bool sameHeaders = !sheet_.isEmpty() && sheet_.value(0) == headers;
  QList<int> match = sameHeaders ? match_ : matchColumns(headers);
  int columns = 0;
  for (const QStringList& row : sheet) columns = qMax(columns, int(row.size()));
  while (match.size() < columns) match.append(-1);
  work.enter(lang::kImportChecking, int(qMax(sheet.size() - 1, qsizetype(0))), true);
  ImportCheck check = checkImport(sheet, match, lookups, user_, work.rows());
  // What is left only shows what was read: it is not cancelled halfway.
  sheet_ = std::move(sheet);
  lookups_ = std::move(lookups);
  match_ = std::move(match);
  columns_ = columns;
  check_ = std::move(check);
  work.enter(lang::kImportChecking, int(sheet_.size()), false);
  fillGrid(work);
  showCheck(&work);
}

QString ImportWindow::columnName(int column) const {
  const QString header = sheet_.value(0).value(column).simplified();
  return header.isEmpty() ? columnLetters(column) : columnLetters(column) + QStringLiteral(" «") + header + u'»';
}

void ImportWindow::fillGrid(Work& work) {
  QTableWidget* grid = ui->Grid;
  grid->setUpdatesEnabled(false);
  const auto shown = qScopeGuard([grid] { grid->setUpdatesEnabled(true); });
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
  const int every = qMax(1, int(sheet_.size()) / 100);
  for (int r = 1; r < sheet_.size(); ++r) {
    if (r % every == 0) work.step(r / 2);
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
  // A new choice of a field: checked again, nothing to cancel.
  if (sheet_.size() < kLongSheet) {
    check_ = checkImport(sheet_, match_, lookups_, user_);
    showCheck(nullptr);
    return;
  }
  Work work(this);
  setWorking(true);
  const auto done = qScopeGuard([this] { setWorking(false); });
  work.enter(lang::kImportChecking, int(sheet_.size() - 1), false);
  check_ = checkImport(sheet_, match_, lookups_, user_, work.rows());
  work.enter(lang::kImportChecking, int(sheet_.size()), false);
  work.step(int(sheet_.size()) / 2);
  showCheck(&work);
}

void ImportWindow::showCheck(Work* work) {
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
  grid->setUpdatesEnabled(false);
  const auto shown = qScopeGuard([grid] { grid->setUpdatesEnabled(true); });
  const int every = qMax(1, grid->rowCount() / 50);
  for (int row = 1; row < grid->rowCount(); ++row) {
    const int r = grid->verticalHeaderItem(row)->data(Qt::UserRole).toInt();
    if (work && row % every == 0) work->step(int(sheet_.size()) / 2 + r / 2);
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
                           .arg(count(check_.dataRows), count(toWrite()), count(check_.duplicates()),
                                count(int(check_.problemRows.size()))));
  ui->CheckBox1->setEnabled(check_.duplicates() > 0);
  ui->ImportButton->setEnabled(toWrite() > 0);
}

void ImportWindow::ImportButtonClick() {
  if (toWrite() <= 0) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kImportNothing));
    return;
  }
  const int total = toWrite();
  try {
    Work work(this);
    setWorking(true);
    const auto done = qScopeGuard([this] { setWorking(false); });
    work.enter(lang::kImportWriting, total, true);
    const RowProgress progress = [&work](int written, int all) {
      if (!work.step(written)) return false;
      // The commit comes next: all or nothing, no longer stopped.
      if (written >= all) work.enter(lang::kImportCommitting, 0, false);
      return true;
    };
    written_ = writer_(check_.records, ui->CheckBox1->isChecked(), progress);
  } catch (const ImportCancelled& e) {
    // Rolled back: the preview stays to import or cancel.
    written_ = 0;
    platform::MessageBox::show(this, lang::errorText(e), platform::MessageBox::Icon::Information);
    return;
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
  } catch (const ImportCancelled&) {
    // The preview keeps what it showed, which says enough.
  } catch (const reports::Error& e) {
    // The preview keeps what it showed.
    platform::MessageBox::show(
        this, lang::TranslateText(lang::kImportUnreadable) + QStringLiteral("\r\n") + lang::errorText(e),
        platform::MessageBox::Icon::Error);
  }
}

}  // namespace registry
