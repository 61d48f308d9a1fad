// The main window: its parts and where they stand, the connection and role
// record, showing and the window's start (FormShow).

#include "registry/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <algorithm>

#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "platform/version.h"
#include "register/statements.h"
#include "registry/admincommands.h"
#include "registry/commands.h"
#include "registry/decisioncommands.h"
#include "registry/flowstrip.h"
#include "registry/lookups.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "registry/renewcommands.h"
#include "registry/reportcommands.h"
#include "ui_mainwindow.h"

namespace registry {
namespace {

// Where the design puts the search and filter panel, and the grid.
constexpr int kListControlsLeft = 1176;
constexpr int kBannerLeft = 1520;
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
  installDecisionCommand(*this, *commands_);
  installRenewCommands(*this, *commands_);
  commands_->bind(Command::Export, ui->Button12);
  commands_->bind(Command::Users, ui->Button13);
  commands_->bind(Command::Backup, ui->Button14);
  placeControlsInStrip();
  setUpKeys();
  setUpStatusBar();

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
  role_ = readRole(connection_);
  // The login the server signed in, whatever name the settings hold.
  setWindowTitle(QStringLiteral("Quorix Desk - ") + role_.login);
  // The database checks the row rule again at every write.
  const QString rule = changeableRowCondition(role_);
  list_->dataset().setUpdateCondition(rule.isEmpty() ? QStringLiteral("dtdelete IS NULL")
                                                     : QStringLiteral("dtdelete IS NULL AND ") + rule);
}

void MainWindow::showModal() {
  // The program's one window: the windows it opens (the due list, the
  // totals) stay usable beside it, so it is not application-modal.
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
  // The controls above the grid stand in three groups of a strip: the
  // record editor, the list's search and filter, the banner with its
  // buttons. The design puts them in one row; a narrower window (a laptop's
  // screen, a large scaling) lets them flow into rows, and the strip
  // scrolls when even that is more than the window can give it.
  gridTop_ = kGridTop;
  // The editor's groups in their designed row; its widest folds in two
  // where the window cannot hold it.
  for (QGroupBox* g : editor_->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) editorGroups_.append(g);
  std::sort(editorGroups_.begin(), editorGroups_.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  for (QWidget* g : editorGroups_) editorDesign_.append(g->pos());
  editorDesignSize_ = editor_->size();
  if (!editorGroups_.isEmpty()) editorFold_ = std::make_unique<GroupFold>(editorGroups_.front());
  strip_ = new FlowStrip;
  strip_->addBlock(editor_, 0);
  strip_->addBlock(list_->controls(), kListControlsLeft);
  banner_ = new QWidget;
  banner_->setObjectName(QStringLiteral("Banner"));
  for (QWidget* c : centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (c == list_) continue;
    const bool hidden = c->isHidden();
    const QPoint at = c->pos() - QPoint(kBannerLeft, 0);
    c->setParent(banner_);
    c->move(at);
    c->setVisible(!hidden);
  }
  fitBanner();
  strip_->addBlock(banner_, kBannerLeft);
  topStrip_ = new QScrollArea(centralWidget());
  topStrip_->setObjectName(QStringLiteral("TopStrip"));
  topStrip_->setFrameShape(QFrame::NoFrame);
  topStrip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  topStrip_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  topStrip_->setWidget(strip_);
  // A control reached by the keyboard is scrolled into sight.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && strip_->isAncestorOf(now)) {
      // The whole control, not only its text cursor.
      const QRect r(now->mapTo(strip_, QPoint(0, 0)), now->size());
      topStrip_->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 8, r.height() / 2 + 8);
    }
  });
  // The keyboard goes from the editor to the search and filter, the
  // banner's buttons and then the grid.
  QWidget::setTabOrder(editor_, list_->controls());
  QWidget* last = list_->controls();
  for (const char* name : {"Button14", "Button13", "Button12"})
    if (auto* b = banner_->findChild<QWidget*>(QString::fromLatin1(name))) {
      QWidget::setTabOrder(last, b);
      last = b;
    }
  QWidget::setTabOrder(last, list_->grid());
}

void MainWindow::fitBanner() {
  const QRect r = banner_->childrenRect();
  banner_->resize(r.right() + 1 + 8, std::max(r.bottom() + 1, kGridTop - kFlowGap));
}

void MainWindow::setTopPanelShown(bool shown) {
  topStrip_->setVisible(shown);
  arrangeTop();
}

void MainWindow::arrangeTop() {
  // The strip spans the window with the list anchored below it. The strip
  // takes at most half of the window's height: the list keeps the rest.
  const QRect area = centralWidget()->rect();
  int top = 0;
  if (!topStrip_->isHidden()) {
    foldEditor(area.width() - topStrip_->verticalScrollBar()->sizeHint().width() < editorDesignSize_.width());
    strip_->arrange(area.width());
    const int bar = topStrip_->horizontalScrollBar()->sizeHint().height();
    const bool sideways = strip_->width() > area.width();
    const int wanted = (strip_->designed() ? gridTop_ : strip_->height() + kFlowGap) + (sideways ? bar : 0);
    top = std::min(wanted, std::max(area.height() / 2, std::min(wanted, gridTop_)));
    topStrip_->setGeometry(0, 0, area.width(), top);
  }
  list_->setGeometry(0, top, std::max(116, area.width()), std::max(105, area.height() - top));
}

void MainWindow::foldEditor(bool fold) {
  if (!editorFold_ || fold == editorFold_->folded()) return;
  editorFold_->setFolded(fold);
  if (fold) {
    placeInRow(editor_, editorGroups_, editorDesign_.front().x(), kFlowGap / 2);
    return;
  }
  for (qsizetype i = 0; i < editorGroups_.size(); ++i) editorGroups_[i]->move(editorDesign_[i]);
  editor_->resize(editorDesignSize_);
}

void MainWindow::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  arrangeTop();
}

void MainWindow::FormShow() {
  BuildMainMenu();
  LocalizeMainWindow();
  // The contracts that renewed by themselves since are read in their new term.
  if (!shownOnce_) rollOverAtSignIn(*this);
  list_->qLicListRefresh();
  lookups_->read();
  editor_->fillLookups();
  list_->clearSort();
  applyRole();
  editor_->loadEditors();  // now that the lookups have their lists
  SyncMainMenu();
  updateStatus();
  if (!shownOnce_) reports_->openDueListAtSignIn();
  shownOnce_ = true;
}

void MainWindow::applyRole() {
  list_->applyRole(role_);
  editor_->applyRole();
}

void MainWindow::signInAgain() {
  reopenRole();
  rollOverAtSignIn(*this);
  list_->qLicListRefresh();
  lookups_->read();
  editor_->fillLookups();
  applyRole();
  editor_->loadEditors();
  SyncMainMenu();
  updateStatus();
}

}  // namespace registry
