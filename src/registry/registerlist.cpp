#include "registry/registerlist.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "db/connection.h"
#include "db/error.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scrollbarlook.h"
#include "platform/ui/waitcursor.h"
#include "register/editorfields.h"
#include "register/fieldtext.h"
#include "register/gridrules.h"
#include "register/recordschema.h"
#include "registry/commands.h"
#include "registry/griddelegate.h"
#include "registry/listmodel.h"
#include "registry/registergrid.h"
#include "ui_registerlist.h"

namespace registry {
namespace {

// The filter's default range; the time of day belongs to the defaults.
const QTime kFilterTime(16, 47, 48);

}  // namespace

RegisterList::RegisterList(db::Connection* connection, const RegisterLookups* lookups, Commands* commands,
                           QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::ListControls>()),
      controls_(new QWidget(this)),
      grid_(new RegisterGrid(this)),
      connection_(connection),
      lookups_(lookups),
      qLicList_(connection) {
  setObjectName(QStringLiteral("RegisterList"));
  ui->setupUi(controls_);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 0, 8, 5);
  layout->addWidget(grid_);

  qLicList_.setObjectName(QStringLiteral("qLicList"));
  // The list query writes to licenses, through the columns behind its
  // fields; the editor appends, edits and posts rows through it.
  qLicList_.setUpdateTable(QStringLiteral("licenses"), QStringLiteral("id"));
  // A record another user marked deleted is changed by nobody any more;
  // the role's row rule joins this condition at sign-in.
  qLicList_.setUpdateCondition(QStringLiteral("dtdelete IS NULL"));
  // A register may hold a million records: the first screen comes at once
  // and the rest while the window is in use.
  qLicList_.setIncremental(true);
  connect(&qLicList_, &db::Dataset::fetchFailed, this, [this](const QString& message) {
    platform::MessageBox::show(this, message, platform::MessageBox::Icon::Error);
  });
  for (const auto& [field, column] : listFieldColumns()) qLicList_.setFieldColumn(field, column);

  // Filter defaults; a change of the filter reads the list anew.
  ui->DateTimePicker4->setDateTime(QDateTime(QDate(2008, 1, 1), kFilterTime));
  ui->DateTimePicker5->setDateTime(QDateTime(QDate(2100, 1, 1), kFilterTime));
  localize();
  ui->ComboBox3->setCurrentIndex(0);
  auto refresh = [this] { lang::guarded(this, [&] { qLicListRefresh(); }); };
  connect(ui->CheckBox1, &QCheckBox::clicked, this, refresh);
  connect(ui->DateTimePicker4, &QDateTimeEdit::dateTimeChanged, this, refresh);
  connect(ui->DateTimePicker5, &QDateTimeEdit::dateTimeChanged, this, refresh);
  connect(ui->ComboBox3, &QComboBox::currentIndexChanged, this, refresh);

  // The grid.
  model_ = new ListModel(&qLicList_, gridColumns(), this);
  grid_->setModel(model_);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setTabKeyNavigation(true);
  grid_->horizontalHeader()->setSectionsMovable(false);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->verticalHeader()->setFixedWidth(14);
  platform::copyScrollBarLooks(grid_);  // paging a long list repaints them at every step
  grid_->setItemDelegate(new GridDelegate(grid_, model_));
  fitGridColumns();
  // The grid follows the dataset's current row and the other way round.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (!current.isValid() || current.row() == qLicList_.recNo()) return;
    // Moving on posts a pending change; when that is refused the grid goes
    // back to the row the list stands on.
    bool moved = false;
    lang::guarded(this, [&] {
      try {
        qLicList_.setRecNo(current.row());
        moved = true;
      } catch (const db::ConflictError&) {
        Q_EMIT conflict();
      }
    });
    if (!moved && qLicList_.recNo() >= 0)
      grid_->selectionModel()->setCurrentIndex(model_->index(qLicList_.recNo(), qMax(current.column(), 0)),
                                               QItemSelectionModel::NoUpdate);
  });
  connect(&qLicList_, &db::Dataset::currentChanged, this, [this](int row) {
    const QModelIndex at = grid_->currentIndex();
    if (row >= 0 && at.row() != row)
      grid_->selectionModel()->setCurrentIndex(model_->index(row, qMax(at.column(), 0)), QItemSelectionModel::NoUpdate);
  });

  // A title click sorts; it does not select the column.
  QHeaderView* header = grid_->horizontalHeader();
  header->setSectionsClickable(true);
  QObject::disconnect(header, &QHeaderView::sectionPressed, grid_, nullptr);
  QObject::disconnect(header, &QHeaderView::sectionEntered, grid_, nullptr);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { lang::guarded(this, [&] { DBGrid1TitleClick(column); }); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
          [this](const QModelIndex& current) { DBGrid1ColEnter(current.column()); });
  // Selected rows are painted whole.
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, grid_->viewport(),
          qOverload<>(&QWidget::update));
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RegisterList::selectionChanged);
  connect(grid_, &QTableView::clicked, this, &RegisterList::cellClicked);
  connect(grid_, &QTableView::doubleClicked, this, &RegisterList::doubleClicked);
  // Select-all by key or by the grid's corner button, and a jump to the
  // last row, mean every record of the list, also those still being read.
  grid_->installEventFilter(this);
  if (auto* corner = grid_->findChild<QAbstractButton*>())
    connect(corner, &QAbstractButton::pressed, this, &RegisterList::readWholeList);

  // Typing into a cell writes through the list, as the editor does; the
  // flags are clicked, never typed over.
  QSet<QString> editable;
  for (const auto& [field, column] : listFieldColumns())
    if (!column.isEmpty() && !isFlagField(field)) editable.insert(field);
  model_->setEditableFields(editable);
  // The record types read in the user's language; they are stored as stored.
  for (const RecordField& f : recordFields())
    if (f.kind == FieldKind::RecordType)
      model_->setTextGetter(QString::fromUtf8(f.field), [](int, const QString& text) { return recordTypeTitle(text); });
  localize();  // the amounts

  // The search.
  ui->DateTimePicker3->setDate(QDate(2021, 12, 23));
  ui->ComboBox2->setEditable(true);
  connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { lang::guarded(this, [&] { ComboBox1Change(); }); });
  commands->setHandler(Command::Find, [this] { Button3Click(); });
  commands->setHandler(Command::ReturnAll, [this] { Button9Click(); });
  commands->bind(Command::Find, ui->Button3);
  commands->bind(Command::ReturnAll, ui->Button9);
  // Enter in the search's text searches, as Find does.
  auto find = [commands] {
    if (commands->isOn(Command::Find)) commands->action(Command::Find)->trigger();
  };
  connect(ui->Edit1, &QLineEdit::returnPressed, this, find);
  connect(ui->ComboBox2->lineEdit(), &QLineEdit::returnPressed, this, find);
}

void RegisterList::focusSearch() {
  QWidget* input = ui->ComboBox2->isVisibleTo(controls_)         ? static_cast<QWidget*>(ui->ComboBox2)
                   : ui->DateTimePicker3->isVisibleTo(controls_) ? static_cast<QWidget*>(ui->DateTimePicker3)
                                                                 : static_cast<QWidget*>(ui->Edit1);
  input->setFocus(Qt::ShortcutFocusReason);
  ui->Edit1->selectAll();
}

RegisterList::~RegisterList() {
  // The grid lets go of the list's model, and the list's handlers of its
  // selection, before the list goes.
  QObject::disconnect(grid_->selectionModel(), nullptr, this, nullptr);
  grid_->setModel(nullptr);
}

QTableView* RegisterList::grid() const { return grid_; }

void RegisterList::qLicListRefresh() {
  // Re-reading the list would drop a record being created or edited.
  if (qLicList_.isPending()) throw lang::Refusal(lang::TranslateText(lang::kMsgFinishEditFirst));
  const int id = qLicList_.isOpen() && qLicList_.recNo() >= 0 ? qLicList_.value(QStringLiteral("id")).toInt() : 0;
  qLicList_.close();
  listQuery_.filter.from = ui->DateTimePicker4->dateTime();
  listQuery_.filter.to = ui->DateTimePicker5->dateTime();
  listQuery_.filter.activeOnly = ui->CheckBox1->isChecked();
  listQuery_.filter.typeIndex = ui->ComboBox3->currentIndex();
  qLicList_.setSql(listQuery_.sql(connection_->dialect()));
  qLicList_.removeParam(QLatin1String(kSearchParam));
  const db::Params params = listQuery_.params();
  for (auto it = params.begin(); it != params.end(); ++it) qLicList_.setParam(it.key(), it.value());
  qLicList_.open();
  lang::TranslateGridColumns(grid_);
  fitGridColumns();
  // The record kept is looked for also among the rows still to come; with
  // none kept, the list is not searched (which would read it all now).
  if (id == 0 || !qLicList_.locate(QStringLiteral("id"), id)) qLicList_.first();
}

void RegisterList::applyRole(const rights::RoleRecord& role) {
  mayEditCells_ = rights::mayEditCells(role.role);
  // Above the administrator, a click selects whole rows and no cell is
  // edited in the grid.
  grid_->setSelectionBehavior(mayEditCells_ ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  DBGrid1ColEnter(grid_->currentIndex().column());
}

void RegisterList::setLocked(bool locked) {
  ui->GroupBox1->setEnabled(!locked);
  ui->GroupBox3->setEnabled(!locked);
  grid_->setEnabled(!locked);
}

void RegisterList::fitGridColumns() {
  // Each column keeps its designed width, widened where its title (in the
  // current language) would not fit.
  const QList<db::GridColumn>& designed = gridColumns();
  QHeaderView* header = grid_->horizontalHeader();
  for (int i = 0; i < designed.size(); ++i)
    grid_->setColumnWidth(i, qMax(designed[i].width > 0 ? designed[i].width : 75, header->sectionSizeHint(i)));
}

QList<int> RegisterList::selectedRows() const {
  // From the selection's ranges, not its cells: all rows of a long list
  // selected hold a score of cells each.
  QList<int> rows;
  for (const QItemSelectionRange& range : grid_->selectionModel()->selection())
    if (range.isValid())
      for (int r = range.top(); r <= range.bottom(); ++r) rows.append(r);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

QList<qlonglong> RegisterList::idsOf(const QList<int>& rows) const {
  QList<qlonglong> ids;
  ids.reserve(rows.size());
  const int id = qLicList_.field(QStringLiteral("id"));
  for (int row : rows) ids.append(qLicList_.value(row, id).toLongLong());
  return ids;
}

QString RegisterList::fieldTitle(const QString& field) const {
  QString shown = field;
  for (const EditorField& f : editorFields())
    if (f.field == field) shown = f.shown;
  for (int c = 0; c < model_->columnCount(); ++c)
    if (model_->headerData(c, Qt::Horizontal, lang::kFieldNameRole).toString() == shown)
      return model_->headerData(c, Qt::Horizontal).toString();
  return shown;
}

bool RegisterList::selectRecord(int id) {
  const QString idField = QStringLiteral("id");
  if (!qLicList_.locate(idField, id)) {
    // The list may be older than the record: read it anew once.
    qLicListRefresh();
    if (!qLicList_.locate(idField, id)) return false;
  }
  const QModelIndex at = model_->index(qLicList_.recNo(), qMax(grid_->currentIndex().column(), 0));
  grid_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid_->scrollTo(at);
  return true;
}

void RegisterList::readWholeList() {
  if (!qLicList_.isFetching()) return;
  platform::WaitCursor wait;
  lang::guarded(this, [&] { qLicList_.fetchAll(); });
}

bool RegisterList::eventFilter(QObject* watched, QEvent* event) {
  // Selecting all, or going to the last row, takes in the records of the
  // list that are still being read: a selection of "all" is all of them.
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::MoveToEndOfDocument) ||
        key->matches(QKeySequence::SelectEndOfDocument))
      readWholeList();
  }
  return QWidget::eventFilter(watched, event);
}

void RegisterList::DBGrid1ColEnter(int column) {
  // Flags are never typed over; the other cells open an editor on typing,
  // for the administrator only (whole-row selection offers none).
  const QString field = model_->headerData(column, Qt::Horizontal, lang::kFieldNameRole).toString();
  const bool editing = mayEditCells_ && !isFlagField(field);
  grid_->setEditTriggers(editing ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
}

}  // namespace registry
