// The main window: its parts and where they stand, the connection and role
// record, showing and the window's start (FormShow).

#include "registry/mainwindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>

#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "platform/version.h"
#include "register/statements.h"
#include "registry/admincommands.h"
#include "registry/commands.h"
#include "registry/lookups.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "registry/reportcommands.h"
#include "ui_mainwindow.h"

namespace registry {
namespace {

// Where the design puts the search and filter panel, and the grid.
constexpr int kListControlsLeft = 1176;
constexpr int kGridTop = 152;

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::MainWindow>()),
      commands_(new Commands(this)),
      lookups_(std::make_unique<RegisterLookups>(&connection_)) {
  ui->setupUi(this);
  list_ = new RegisterList(&connection_, lookups_.get(), commands_, ui->centralwidget);
  editor_ = new RecordEditor(&connection_, &role_, list_, lookups_.get(), commands_, ui->centralwidget);
  admin_ = new AdminCommands(this, commands_);
  reports_ = new ReportCommands(this, commands_);
  commands_->bind(Command::Export, ui->Button12);
  commands_->bind(Command::Users, ui->Button13);
  commands_->bind(Command::Backup, ui->Button14);
  placeControlsInStrip();

  // The grid's popup menu: each item runs its command.
  auto* popup = new QMenu(this);
  popup->setObjectName(QStringLiteral("PopupMenu1"));
  commands_->addItem(Command::Edit, popup, "N1", "Редактировать");
  commands_->addItem(Command::Delete, popup, "N2", "Удалить");
  commands_->addItem(Command::Create, popup, "N3", "Создать");
  commands_->addItem(Command::Clone, popup, "N4", "Клонировать");
  commands_->addItem(Command::OpenLink, popup, "URL1", "Перейти по URL");
  commands_->addItem(Command::Export, popup, "Excel1", "Экспорт в Excel");
  QTableView* grid = list_->grid();
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this, [this, popup, grid](const QPoint& pos) {
    SyncMainMenu();
    popup->popup(grid->viewport()->mapToGlobal(pos));
  });
  // Whatever a command did, the others follow.
  connect(commands_, &Commands::ran, this, &MainWindow::SyncMainMenu);
}

MainWindow::~MainWindow() = default;

db::Dataset& MainWindow::qLicList() { return list_->dataset(); }

void MainWindow::qLicListRefresh() { list_->qLicListRefresh(); }

bool MainWindow::inWorkingMode() const { return editor_->inWorkingMode(); }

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
  list_->dataset().setUpdateCondition(rule.isEmpty() ? QStringLiteral("dtdelete IS NULL")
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
  lang::guarded(this, [&] { FormShow(); });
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

void MainWindow::placeControlsInStrip() {
  // Every control above the grid keeps the place the design gives it, in a
  // strip as wide as the design: the record editor, the list's search and
  // filter, the banner and its buttons. A window narrower than that (a
  // 1366-pixel screen) scrolls the strip sideways instead of cutting off
  // the search, the filter and the buttons at its right edge.
  gridTop_ = kGridTop;
  auto* strip = new QWidget;
  editor_->setParent(strip);
  editor_->move(0, 0);
  list_->controls()->setParent(strip);
  list_->controls()->move(kListControlsLeft, 0);
  int right = qMax(editor_->geometry().right(), list_->controls()->geometry().right());
  QWidget* lastControl = nullptr;
  for (QWidget* c : centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c == list_) continue;
    const bool hidden = c->isHidden();
    c->setParent(strip);
    c->setVisible(!hidden);
    right = qMax(right, c->geometry().right());
    lastControl = c;
  }
  strip->resize(right + 1 + 8, gridTop_);
  topStrip_ = new QScrollArea(centralWidget());
  topStrip_->setFrameShape(QFrame::NoFrame);
  topStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  topStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  topStrip_->setWidget(strip);
  topStrip_->setGeometry(0, 0, strip->width(), gridTop_);
  // The keyboard goes from the editor to the search and filter, the
  // banner's buttons and then the grid.
  QWidget::setTabOrder(editor_, list_->controls());
  if (lastControl) QWidget::setTabOrder(lastControl, list_->grid());
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // The strip of controls spans the window, with its scroll bar below it
  // when it is cut; the list is anchored to all four sides below that.
  const QRect area = centralWidget()->rect();
  const bool cut = area.width() < topStrip_->widget()->width();
  const int top = gridTop_ + (cut ? topStrip_->horizontalScrollBar()->sizeHint().height() : 0);
  topStrip_->setGeometry(0, 0, area.width(), top);
  list_->setGeometry(0, top, qMax(116, area.width()), qMax(105, area.height() - top));
}

void MainWindow::FormShow() {
  BuildMainMenu();
  LocalizeMainWindow();
  list_->qLicListRefresh();
  lookups_->read();
  editor_->fillLookups();
  list_->clearSort();
  applyRole();
  editor_->loadEditors();  // now that the lookups have their lists
  SyncMainMenu();
  if (!shownOnce_) reports_->openDueListAtSignIn();
  shownOnce_ = true;
}

void MainWindow::applyRole() {
  list_->applyRole(role_);
  editor_->applyRole();
}

void MainWindow::signInAgain() {
  reopenRole();
  list_->qLicListRefresh();
  lookups_->read();
  editor_->fillLookups();
  applyRole();
  editor_->loadEditors();
  SyncMainMenu();
}

}  // namespace registry
