// The main window: construction, the connection and role record, showing
// and the window's start (FormShow).

#include "registry/mainwindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>

#include "db/error.h"
#include "lang/formtranslation.h"
#include "lang/language.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/scrollbarlook.h"
#include "platform/ui/waitcursor.h"
#include "platform/version.h"
#include "register/gridrules.h"
#include "register/listquery.h"
#include "register/statements.h"
#include "registry/duewindow.h"
#include "registry/griddelegate.h"
#include "registry/listmodel.h"
#include "ui_mainwindow.h"

namespace registry {
namespace {

// The filter's default range; the time of day belongs to the defaults.
const QTime kFilterTime(16, 47, 48);

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::MainWindow>()),
      qLicList_(&connection_),
      qContacts_(&connection_),
      qDepts_(&connection_),
      qAlowedDepts_(&connection_),
      qCat_(&connection_) {
  ui->setupUi(this);
  placeControlsInStrip();
  qLicList_.setObjectName(QStringLiteral("qLicList"));
  qContacts_.setObjectName(QStringLiteral("qContacts"));
  qDepts_.setObjectName(QStringLiteral("qDepts"));
  qAlowedDepts_.setObjectName(QStringLiteral("qAlowedDepts"));
  qCat_.setObjectName(QStringLiteral("qCat"));

  // The list query writes to licenses, through the columns behind its
  // aliases; the editor appends, edits and posts rows through it.
  qLicList_.setUpdateTable(QStringLiteral("licenses"), QStringLiteral("id"));
  // A record another user marked deleted is changed by nobody any more;
  // the role's row rule joins this condition at sign-in (reopenRole).
  qLicList_.setUpdateCondition(QStringLiteral("dtdelete IS NULL"));
  qLicList_.setBeforePost([this](db::Dataset& list) { checkRecordWrite(list); });
  // A register may hold a million records: the first screen comes at once
  // and the rest while the window is in use.
  qLicList_.setIncremental(true);
  connect(&qLicList_, &db::Dataset::fetchFailed, this, [this](const QString& message) {
    platform::MessageBox::show(this, message, platform::MessageBox::Icon::Error);
  });
  for (const auto& [field, column] : listFieldColumns()) qLicList_.setFieldColumn(field, column);

  // The items of the type filter and the search fields, from their tables.
  LocalizeTypeFilter();
  LocalizeSearchFields();
  // Filter defaults.
  ui->DateTimePicker4->setDateTime(QDateTime(QDate(2008, 1, 1), kFilterTime));
  ui->DateTimePicker5->setDateTime(QDateTime(QDate(2100, 1, 1), kFilterTime));
  ui->ComboBox3->setCurrentIndex(0);
  connect(ui->CheckBox1, &QCheckBox::clicked, this, [this] { platform::guarded(this, [&] { qLicListRefresh(); }); });
  connect(ui->DateTimePicker4, &QDateTimeEdit::dateTimeChanged, this,
          [this] { platform::guarded(this, [&] { qLicListRefresh(); }); });
  connect(ui->DateTimePicker5, &QDateTimeEdit::dateTimeChanged, this,
          [this] { platform::guarded(this, [&] { qLicListRefresh(); }); });
  connect(ui->ComboBox3, &QComboBox::currentIndexChanged, this,
          [this] { platform::guarded(this, [&] { qLicListRefresh(); }); });

  // The grid.
  model_ = new ListModel(&qLicList_, gridColumns(), this);
  ui->DBGrid1->setModel(model_);
  ui->DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ui->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  ui->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->DBGrid1->setTabKeyNavigation(true);
  ui->DBGrid1->horizontalHeader()->setSectionsMovable(false);
  ui->DBGrid1->horizontalHeader()->setHighlightSections(false);
  ui->DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ui->DBGrid1->verticalHeader()->setDefaultSectionSize(ui->DBGrid1->fontMetrics().height() + 6);
  ui->DBGrid1->verticalHeader()->setFixedWidth(14);
  platform::copyScrollBarLooks(ui->DBGrid1);  // paging a long list repaints them at every step
  fitGridColumns();
  // The grid follows the dataset's current row and the other way round.
  connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid() || current.row() == qLicList_.recNo()) return;
            // Moving on posts a pending change; when that is refused the
            // grid goes back to the row the list stands on.
            bool moved = false;
            platform::guarded(this, [&] {
              try {
                qLicList_.setRecNo(current.row());
                moved = true;
              } catch (const db::ConflictError&) {
                showConflict();  // in the user's words, as every save says it
              }
            });
            if (!moved && qLicList_.recNo() >= 0)
              ui->DBGrid1->selectionModel()->setCurrentIndex(
                  model_->index(qLicList_.recNo(), qMax(current.column(), 0)), QItemSelectionModel::NoUpdate);
          });
  connect(&qLicList_, &db::Dataset::currentChanged, this, [this](int row) {
    const QModelIndex at = ui->DBGrid1->currentIndex();
    if (row >= 0 && at.row() != row)
      ui->DBGrid1->selectionModel()->setCurrentIndex(model_->index(row, qMax(at.column(), 0)),
                                                     QItemSelectionModel::NoUpdate);
  });

  // Its popup menu: each item runs its button's command.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  auto popupItem = [this](const char* name, const char* caption, QPushButton* button) {
    auto* a = PopupMenu1->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    connect(a, &QAction::triggered, button, &QPushButton::click);
    return a;
  };
  N1 = popupItem("N1", "Редактировать", ui->Button4);
  N2 = popupItem("N2", "Удалить", ui->Button5);
  N3 = popupItem("N3", "Создать", ui->Button6);
  N4 = popupItem("N4", "Клонировать", ui->Button7);
  URL1 = popupItem("URL1", "Перейти по URL", ui->Button8);
  Excel1 = popupItem("Excel1", "Экспорт в Excel", ui->Button12);
  ui->DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui->DBGrid1, &QWidget::customContextMenuRequested, this, &MainWindow::showGridMenu);

  connectEditor();
  connectGrid();
  connectAdministration();
  connectBackup();
  connectExport();
}

MainWindow::~MainWindow() {
  releaseAdminWindows();
  // The widget base closes the window after the members are gone: the grid
  // lets go of the list's model, and the list's handlers of its selection,
  // before the list goes.
  QObject::disconnect(ui->DBGrid1->selectionModel(), nullptr, this, nullptr);
  ui->DBGrid1->setModel(nullptr);
}

void MainWindow::reopenRole() {
  role_ = rights::RoleRecord{};
  const db::Result r = connection_.query(qRole().text(connection_.dialect()));
  if (!r.rows.isEmpty()) {
    role_.role = rights::roleFromId(r.value(0, QStringLiteral("RoleID")).toInt());
    role_.roleName = r.value(0, QStringLiteral("RoleName")).toString();
    role_.deptId = r.value(0, QStringLiteral("deptid")).toInt();
  }
  role_.login = connection_.login();
  role_.open = true;
  // The database checks the row rule again at every write.
  const QString rule = changeableRowCondition(role_);
  qLicList_.setUpdateCondition(rule.isEmpty() ? QStringLiteral("dtdelete IS NULL")
                                              : QStringLiteral("dtdelete IS NULL AND ") + rule);
}

void MainWindow::showModal() {
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  connect(this, &MainWindow::closed, &loop, &QEventLoop::quit);
  showMaximized();
  loop.exec();
}

void MainWindow::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Un-minimising is no new showing; only a real show runs the start.
  if (e->spontaneous()) return;
  platform::guarded(this, [&] { FormShow(); });
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // Closing ends the program: a record being created or edited goes only
  // when the user says so.
  if (inWorkingMode() && !platform::MessageBox::ask(this, lang::TranslateText(lang::kMsgCloseWithoutSaving))) {
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
  if (e->isAccepted()) Q_EMIT closed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Selecting all, or going to the last row, takes in the records of the
  // list that are still being read: a selection of "all" is all of them.
  if (watched == ui->DBGrid1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::MoveToEndOfDocument) ||
        key->matches(QKeySequence::SelectEndOfDocument))
      readWholeList();
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::readWholeList() {
  if (!qLicList_.isFetching()) return;
  platform::WaitCursor wait;
  platform::guarded(this, [&] { qLicList_.fetchAll(); });
}

void MainWindow::placeControlsInStrip() {
  // Every control above the grid keeps the place the design gives it, in a
  // strip as wide as the design. A window narrower than that (a 1366-pixel
  // screen) scrolls the strip sideways instead of cutting off the search,
  // the filter and the buttons at its right edge.
  gridTop_ = ui->DBGrid1->y();
  auto* strip = new QWidget;
  int right = 0;
  QWidget* lastControl = nullptr;
  for (QWidget* c : centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c == ui->DBGrid1) continue;
    const bool hidden = c->isHidden();
    c->setParent(strip);
    c->setVisible(!hidden);
    right = qMax(right, c->geometry().right());
    lastControl = c;
  }
  strip->resize(right + 1 + ui->DBGrid1->x(), gridTop_);
  topStrip_ = new QScrollArea(centralWidget());
  topStrip_->setFrameShape(QFrame::NoFrame);
  topStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  topStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  topStrip_->setWidget(strip);
  topStrip_->setGeometry(0, 0, strip->width(), gridTop_);
  // The keyboard still reaches the grid after the controls above it.
  if (lastControl) QWidget::setTabOrder(lastControl, ui->DBGrid1);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // The strip of controls spans the window, with its scroll bar below it
  // when it is cut; the grid is anchored to all four sides below that.
  const QRect area = centralWidget()->rect();
  const bool cut = area.width() < topStrip_->widget()->width();
  const int top = gridTop_ + (cut ? topStrip_->horizontalScrollBar()->sizeHint().height() : 0);
  topStrip_->setGeometry(0, 0, area.width(), top);
  const QRect grid = ui->DBGrid1->geometry();
  ui->DBGrid1->setGeometry(grid.x(), top, qMax(100, area.width() - grid.x() - 8), qMax(100, area.height() - top - 5));
}

QString MainWindow::versionText() const { return platform::GetFileVersionText(platform::programFilePath()); }

void MainWindow::FormShow() {
  BuildMainMenu();
  lang::TranslateForm(this);
  const QDateTime built = platform::fileModified(platform::programFilePath());
  ui->Label14->setText(QStringLiteral("Версия ") + versionText() + QStringLiteral(" от ") +
                       QLocale::system().toString(built.date(), QLocale::ShortFormat));
  fitLabels();
  qLicListRefresh();
  loadLookups();
  listQuery_.clearSort();
  applyRole();
  DBGrid1ColEnter(ui->DBGrid1->currentIndex().column());
  loadEditors();  // now that the lookups have their lists
  syncPopupMenu();
  SyncMainMenu();
  if (!shownOnce_) openDueListAtSignIn();
  shownOnce_ = true;
}

void MainWindow::qLicListRefresh() {
  // Re-reading the list would drop a record being created or edited.
  if (qLicList_.isPending()) throw db::Error(lang::TranslateText(lang::kMsgFinishEditFirst));
  const int id = qLicList_.isOpen() && qLicList_.recNo() >= 0 ? qLicList_.value(QStringLiteral("id")).toInt() : 0;
  qLicList_.close();
  listQuery_.filter.from = ui->DateTimePicker4->dateTime();
  listQuery_.filter.to = ui->DateTimePicker5->dateTime();
  listQuery_.filter.activeOnly = ui->CheckBox1->isChecked();
  listQuery_.filter.typeIndex = ui->ComboBox3->currentIndex();
  qLicList_.setSql(listQuery_.sql(connection_.dialect()));
  qLicList_.removeParam(QLatin1String(kSearchParam));
  const db::Params params = listQuery_.params();
  for (auto it = params.begin(); it != params.end(); ++it) qLicList_.setParam(it.key(), it.value());
  qLicList_.open();
  lang::TranslateGridColumns(ui->DBGrid1);
  fitGridColumns();
  // The record kept is looked for also among the rows still to come; with
  // none kept, the list is not searched (which would read it all now).
  if (id == 0 || !qLicList_.locate(QStringLiteral("id"), id)) qLicList_.first();
}

void MainWindow::loadLookups() {
  const db::Dialect dialect = connection_.dialect();
  auto reopen = [&](db::Dataset& ds, const db::Statement& s) {
    ds.close();
    ds.setSql(s.text(dialect));
    ds.open();
    ds.first();
  };
  reopen(qContacts_, qContacts());
  reopen(qDepts_, qDepts());
  reopen(qAlowedDepts_, qAlowedDepts());
  qDepts_.first();

  // The bulk-edit twins' lists: the names, with their keys.
  ui->gDBLookUpComboBox2->clear();
  ui->gDBLookupCombobox3->clear();
  for (int r = 0; r < qContacts_.recordCount(); ++r)
    ui->gDBLookUpComboBox2->addItem(qContacts_.value(r, qContacts_.field(QStringLiteral("FIO"))).toString(),
                                    qContacts_.value(r, qContacts_.field(QStringLiteral("WorkerID"))));
  for (int r = 0; r < qDepts_.recordCount(); ++r) {
    const QVariant id = qDepts_.value(r, qDepts_.field(QStringLiteral("ID")));
    if (rights::mayAssignDepartment(role_, id.toInt()))
      ui->gDBLookupCombobox3->addItem(qDepts_.value(r, qDepts_.field(QStringLiteral("DeptName"))).toString(), id);
  }
  reopen(qCat_, qCat());
  ui->gDBLookupCombobox1->clear();
  for (int r = 0; r < qCat_.recordCount(); ++r)
    ui->gDBLookupCombobox1->addItem(qCat_.value(r, qCat_.field(QStringLiteral("catName"))).toString(),
                                    qCat_.value(r, qCat_.field(QStringLiteral("CatID"))));

  // The lookups of the editor show the names of their lists.
  auto fill = [](QComboBox* box, const db::Dataset& ds, const QString& key, const QString& shown) {
    box->clear();
    for (int r = 0; r < ds.recordCount(); ++r)
      box->addItem(ds.value(r, ds.field(shown)).toString(), ds.value(r, ds.field(key)));
  };
  fill(ui->DBLookupComboBox1, qCat_, QStringLiteral("CatID"), QStringLiteral("catName"));
  fill(ui->DBLookupComboBox2, qContacts_, QStringLiteral("WorkerID"), QStringLiteral("FIO"));
}

void MainWindow::applyRole() {
  ui->Button13->setVisible(rights::mayAdminister(role_.role));
  ui->Button14->setVisible(rights::mayAdminister(role_.role));
  // Above the administrator, a click selects whole rows and no cell is
  // edited in the grid.
  ui->DBGrid1->setSelectionBehavior(rights::mayEditCells(role_.role) ? QAbstractItemView::SelectItems
                                                                     : QAbstractItemView::SelectRows);
  fillDepartmentLookup(IsButtonActive(ui->Button4));
  if (!rights::mayManageCategories(role_.role)) {
    ui->Button1->setEnabled(false);
    ui->Button2->setEnabled(false);
  }
  lockForObserver();
}

void MainWindow::lockForObserver() {
  if (rights::mayChangeRecords(role_.role)) return;
  ui->GroupBox5->setEnabled(false);
  ui->GroupBox4->setEnabled(false);
  for (QPushButton* b : {ui->Button4, ui->Button5, ui->Button6, ui->Button7, ui->Button10, ui->Button11})
    b->setEnabled(false);
}

void MainWindow::syncPopupMenu() {
  N1->setEnabled(ui->Button4->isEnabled());
  N2->setEnabled(ui->Button5->isEnabled());
  N3->setEnabled(ui->Button6->isEnabled());
  N4->setEnabled(ui->Button7->isEnabled());
  URL1->setEnabled(ui->Button8->isEnabled());
  Excel1->setEnabled(ui->Button12->isEnabled());
}

void MainWindow::showGridMenu(const QPoint& pos) {
  syncPopupMenu();
  PopupMenu1->popup(ui->DBGrid1->viewport()->mapToGlobal(pos));
}

void MainWindow::fitGridColumns() {
  // Each column keeps its designed width, widened where its title (in the
  // current language) would not fit.
  const QList<db::GridColumn>& designed = gridColumns();
  QHeaderView* header = ui->DBGrid1->horizontalHeader();
  for (int i = 0; i < designed.size(); ++i)
    ui->DBGrid1->setColumnWidth(i, qMax(designed[i].width > 0 ? designed[i].width : 75, header->sectionSizeHint(i)));
}

void MainWindow::fitLabels() {
  // Labels take the width of their text, as captions do.
  for (QLabel* l : findChildren<QLabel*>())
    if (l != ui->Image1) l->adjustSize();
}

void MainWindow::connectGrid() {
  QTableView* grid = ui->DBGrid1;
  grid->setItemDelegate(new GridDelegate(grid, model_));

  // A title click sorts; it does not select the column.
  QHeaderView* header = grid->horizontalHeader();
  header->setSectionsClickable(true);
  QObject::disconnect(header, &QHeaderView::sectionPressed, grid, nullptr);
  QObject::disconnect(header, &QHeaderView::sectionEntered, grid, nullptr);
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { platform::guarded(this, [&] { DBGrid1TitleClick(column); }); });
  connect(grid->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
          [this](const QModelIndex& current) { DBGrid1ColEnter(current.column()); });
  // Selected rows are painted whole.
  connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, grid->viewport(),
          qOverload<>(&QWidget::update));

  // In-cell editing writes through the list, as the editor does.
  QSet<QString> editable;
  for (const auto& [field, column] : listFieldColumns())
    if (!column.isEmpty() && !isFlagField(field)) editable.insert(field);
  model_->setEditableFields(editable);
  model_->setCellWriter(
      [this](int row, const QString& field, const QString& text) { return writeCell(row, field, text); });

  // The search.
  ui->DateTimePicker3->setDate(QDate(2021, 12, 23));
  ui->ComboBox2->setEditable(true);
  connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { platform::guarded(this, [&] { ComboBox1Change(); }); });
  connect(ui->Button3, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button3Click(); }); });
  connect(ui->Button9, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { Button9Click(); }); });
}

}  // namespace registry
