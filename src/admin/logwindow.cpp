#include "admin/logwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

#include "admin/logtext.h"
#include "admin/roles.h"
#include "db/connection.h"
#include "db/datasetmodel.h"
#include "lang/errortext.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/onscreen.h"
#include "platform/ui/shell.h"
#include "platform/ui/waitcursor.h"
#include "reports/error.h"
#include "reports/table.h"
#include "reports/xlsx.h"

namespace admin {
namespace {

// The grid's columns: the log statement's field and its designed width.
struct LogColumn {
  const char* field;
  int width;
};
constexpr LogColumn kColumns[] = {
    {"ID", 75},         {"Дата", 120},    {"Пользователь", 165},    {"Роль", 100},
    {"Отдел", 72},      {"Действие", 72}, {"Таблица", 100},         {"ID записи", 100},
    {"Лицензия", 108},  {"Договор", 115}, {"Старые значения", 185}, {"Комментарий", 93},
    {"Компьютер", 154}, {"Версия", 72},
};
constexpr int kChangesColumn = 10;

QString f(const char* s) { return QString::fromUtf8(s); }

// The folder the last export went to, for the next one.
QString& lastExportFolder() {
  static QString folder;
  return folder;
}

}  // namespace

const QList<int>& logColumnWidths() {
  static const QList<int> widths = [] {
    QList<int> w;
    for (const LogColumn& c : kColumns) w.append(c.width);
    return w;
  }();
  return widths;
}

LogWindow::LogWindow(db::Connection* connection, QWidget* owner, LogFieldName fieldName)
    : QDialog(owner), connection_(connection), fieldName_(std::move(fieldName)), query_(connection) {
  setObjectName(QStringLiteral("LogWindow"));
  setWindowTitle(QStringLiteral("Просмотр логов"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  query_.setObjectName(QStringLiteral("Query"));

  // The filter: a record, a user, the first and the last day.
  record_ = new QLineEdit(this);
  record_->setObjectName(QStringLiteral("RecordEdit"));
  record_->setClearButtonEnabled(true);
  record_->setToolTip(lang::TranslateText(lang::kLogRecordHint));
  record_->setPlaceholderText(lang::TranslateText(lang::kLogRecordHint));
  record_->setMinimumWidth(80);
  user_ = new QComboBox(this);
  user_->setObjectName(QStringLiteral("UserBox"));
  user_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  user_->setMinimumContentsLength(8);
  fromCheck_ = new QCheckBox(lang::TranslateText(lang::kLogFrom), this);
  fromCheck_->setObjectName(QStringLiteral("FromCheck"));
  toCheck_ = new QCheckBox(lang::TranslateText(lang::kLogTo), this);
  toCheck_->setObjectName(QStringLiteral("ToCheck"));
  from_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
  from_->setObjectName(QStringLiteral("FromEdit"));
  to_ = new QDateEdit(QDate::currentDate(), this);
  to_->setObjectName(QStringLiteral("ToEdit"));
  for (QDateEdit* e : {from_, to_}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setEnabled(false);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 44);
  }
  auto* reset = new QPushButton(lang::TranslateText(lang::kLogReset), this);
  reset->setObjectName(QStringLiteral("ResetButton"));
  auto* recordLabel = new QLabel(lang::TranslateText(lang::kLogRecord), this);
  recordLabel->setObjectName(QStringLiteral("RecordLabel"));
  recordLabel->setBuddy(record_);
  auto* userLabel = new QLabel(lang::TranslateText(lang::kLogUser), this);
  userLabel->setObjectName(QStringLiteral("UserLabel"));
  userLabel->setBuddy(user_);
  auto* filters = new QHBoxLayout;
  filters->addWidget(recordLabel);
  filters->addWidget(record_, 1);
  filters->addSpacing(6);
  filters->addWidget(userLabel);
  filters->addWidget(user_);
  filters->addSpacing(6);
  filters->addWidget(fromCheck_);
  filters->addWidget(from_);
  filters->addWidget(toCheck_);
  filters->addWidget(to_);
  filters->addSpacing(6);
  filters->addWidget(reset);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("Grid"));
  details_ = new QPlainTextEdit(this);
  details_->setObjectName(QStringLiteral("Details"));
  details_->setReadOnly(true);
  details_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName(QStringLiteral("Splitter"));
  split->setChildrenCollapsible(false);
  split->addWidget(grid_);
  split->addWidget(details_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 0);
  // The pane below starts four lines high.
  details_->setMinimumHeight(details_->fontMetrics().lineSpacing() * 2 + 12);
  split->setSizes({10000, details_->fontMetrics().lineSpacing() * 4 + 12});

  auto* exportButton = new QPushButton(lang::TranslateText(lang::kLogExport), this);
  exportButton->setObjectName(QStringLiteral("ExportButton"));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("CountLabel"));
  auto* close = new QPushButton(lang::TranslateText(lang::kLogClose), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(exportButton);
  buttons->addSpacing(12);
  buttons->addWidget(count_, 1);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(filters);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  user_->addItem(lang::TranslateText(lang::kLogAllUsers), QString());
  for (const auto& row : connection->query(logUsers().text(connection->dialect())).rows)
    user_->addItem(row.value(0).toString(), row.value(0).toString());

  query_.setSql(logList().text(connection->dialect()));
  query_.open();
  QList<db::GridColumn> columns;
  for (const LogColumn& c : kColumns) columns.append({f(c.field), f(c.field), c.width});
  model_ = new db::DatasetModel(&query_, columns, this);
  model_->setTextGetter(f("Дата"), [this](int row, const QString& text) {
    const QDateTime at = query_.value(row, query_.field(f("Дата"))).toDateTime();
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : text;
  });
  model_->setTextGetter(f("Роль"), [](int, const QString& text) { return roleShown(std::nullopt, text); });
  model_->setTextGetter(f("Действие"), [](int, const QString& text) { return actionTitle(text); });
  model_->setTextGetter(f("Комментарий"), [](int, const QString& text) { return commentTitle(text); });
  model_->setTextGetter(f("Старые значения"),
                        [this](int row, const QString&) { return changeLinesOf(row).join(QStringLiteral("; ")); });

  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setWordWrap(false);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->verticalHeader()->setFixedWidth(14);

  // The caption and the column titles in the user's language; the changes
  // column reads both sides of an entry.
  lang::TranslateForm(this);
  model_->setHeaderData(kChangesColumn, Qt::Horizontal, lang::TranslateText(lang::kLogChanges));
  fitColumns();
  showDetails();

  auto apply = [this] { lang::guarded(this, [&] { applyFilter(); }); };
  connect(record_, &QLineEdit::returnPressed, this, apply);
  connect(record_, &QLineEdit::editingFinished, this, [this, apply] {
    if (record_->isModified()) apply();
    record_->setModified(false);
  });
  connect(user_, &QComboBox::activated, this, apply);
  for (auto [check, edit] : {std::pair{fromCheck_, from_}, std::pair{toCheck_, to_}}) {
    connect(check, &QCheckBox::toggled, this, [edit, apply](bool on) {
      edit->setEnabled(on);
      apply();
    });
    connect(edit, &QDateEdit::dateChanged, this, apply);
  }
  connect(reset, &QPushButton::clicked, this, [this, apply] {
    const QSignalBlocker b1(fromCheck_), b2(toCheck_), b3(record_);
    record_->clear();
    user_->setCurrentIndex(0);
    fromCheck_->setChecked(false);
    toCheck_->setChecked(false);
    from_->setEnabled(false);
    to_->setEnabled(false);
    apply();
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDetails(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { showDetails(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { exportClick(); }); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  // Designed 1520 x 650; never larger than the screen it opens on.
  platform::placeOnScreen(this, QSize(1520, 650), owner);
}

LogWindow::~LogWindow() {
  // The grid lets go of the model before the query goes.
  grid_->setModel(nullptr);
}

LogFilter LogWindow::filter() const {
  LogFilter filter;
  const QString record = record_->text().trimmed();
  bool number = false;
  const int id = record.toInt(&number);
  if (number)
    filter.recordId = id;
  else
    filter.recordText = record;
  filter.user = user_->currentData().toString();
  if (fromCheck_->isChecked()) filter.from = from_->date();
  if (toCheck_->isChecked()) filter.to = to_->date();
  return filter;
}

void LogWindow::applyFilter() {
  db::Params params;
  const QString sql = logListFiltered(connection_->dialect(), filter(), params);
  query_.close();
  query_.setSql(sql);
  for (auto p = params.cbegin(); p != params.cend(); ++p) query_.setParam(p.key(), p.value());
  query_.open();
  showDetails();
}

QString LogWindow::fieldTitleOf(const QString& column) const {
  const QString name = fieldName_ ? fieldName_(column) : QString();
  return fieldTitle(name.isEmpty() ? column : name);
}

QStringList LogWindow::changeLinesOf(int row) const {
  if (row < 0 || row >= query_.recordCount()) return {};
  const QString before = query_.value(row, query_.field(f("Старые значения"))).toString();
  const QString after = query_.value(row, query_.field(f("Новые значения"))).toString();
  return changeLines(logChanges(before, after), [this](const QString& c) { return fieldTitleOf(c); });
}

void LogWindow::showDetails() {
  const int row = grid_->currentIndex().row();
  QStringList lines = changeLinesOf(row);
  if (row >= 0) {
    const QString comment = model_->index(row, kChangesColumn + 1).data().toString();
    if (!comment.isEmpty()) lines.prepend(comment);
  }
  details_->setPlainText(lines.join(u'\n'));
  count_->setText(lang::TranslateText(lang::kLogCount).arg(query_.recordCount()));
}

void LogWindow::fitColumns() {
  // Each column keeps its designed width, widened to its title; the date
  // to its date and time.
  QHeaderView* header = grid_->horizontalHeader();
  for (int i = 0; i < model_->columnCount(); ++i)
    grid_->setColumnWidth(i, qMax(logColumnWidths().value(i), header->sectionSizeHint(i)));
  const int date = grid_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12;
  grid_->setColumnWidth(1, qMax(grid_->columnWidth(1), date));
}

reports::Table LogWindow::shownTable() const {
  reports::Table table;
  const int columns = model_->columnCount();
  for (int c = 0; c < columns; ++c) {
    table.titles.append(model_->headerData(c, Qt::Horizontal).toString());
    table.widths.append(qBound(5, grid_->columnWidth(c) / 7, 80));
    table.flags.append(false);
    table.numbers.append(c == 0 || c == 7);
  }
  table.widths[kChangesColumn] = 80;
  table.reserve(model_->rowCount());
  for (int r = 0; r < model_->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < columns; ++c)
      cells.append(c == kChangesColumn ? changeLinesOf(r).join(u'\n') : model_->index(r, c).data().toString());
    table.appendRow(cells);
  }
  return table;
}

void LogWindow::exportClick() {
  QString start = lastExportFolder();
  if (start.isEmpty() || !QDir(start).exists())
    start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const std::optional<QString> folder =
      platform::FileDialog::selectFolder(this, lang::TranslateText(lang::kLogExportChoose), start);
  if (!folder) return;
  const QString path = QDir::toNativeSeparators(QDir(*folder).filePath(
      QStringLiteral("ChangeLog_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
      QStringLiteral(".xlsx")));
  try {
    const platform::WaitCursor wait;
    reports::writeWorkbook(shownTable(), lang::TranslateText(lang::kLogSheet), path);
  } catch (const reports::Error& e) {
    platform::MessageBox::show(
        this, lang::TranslateText(lang::kMsgExportFailed) + QStringLiteral("\r\n") + lang::errorText(e),
        platform::MessageBox::Icon::Error);
    return;
  }
  lastExportFolder() = *folder;
  if (!platform::MessageBox::ask(this, lang::TranslateText(lang::kLogExported).arg(path))) return;
  platform::openOrTell(this, path,
                       {lang::TranslateText(lang::kMsgExportNoViewer).arg(path),
                        lang::TranslateText(lang::kShellOpenFolder), lang::TranslateText(lang::kShellCopyPath)});
}

void viewLogs(QWidget* owner, db::Connection& connection, LogFieldName fieldName) {
  const db::Result exists = connection.query(logExists().text(connection.dialect()));
  if (exists.rows.isEmpty() || exists.value(0, QStringLiteral("ObjectID")).isNull()) {
    platform::MessageBox::show(owner, lang::TranslateText(lang::kMsgLogTableMissing),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  LogWindow window(&connection, owner, std::move(fieldName));
  window.exec();
}

}  // namespace admin
