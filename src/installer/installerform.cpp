#include "installer/installerform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include "installer/files.h"
#include "installer/messages.h"
#include "installer/sqlserver.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

namespace installer {
namespace {

template <typename T>
T* make(QWidget* form, const char* name, int left, int top, int width, int height = -1) {
  auto* w = new T(form);
  w->setObjectName(QString::fromLatin1(name));
  w->move(left, top);
  w->resize(width >= 0 ? width : w->sizeHint().width(), height >= 0 ? height : w->sizeHint().height());
  return w;
}

// The window as designed, and the rows of the progress line and the log, and
// the sign-in row that moves them down when shown. Resized, the controls keep
// their distance to the right edge and the log takes what the height gives
// or takes, down to kLogLeast; the buttons stay below it.
constexpr int kWidth = 664, kHeight = 562;
constexpr int kRightMargin = 14, kLogBelow = 40, kButtonsBelow = 26, kLogLeast = 90;
constexpr int kRegisterTop = 226;
constexpr int kProgressTop = 260, kLogTop = 282;
constexpr int kSignInTop = 258, kSignInShift = 34;
// Room for the window manager's frame around the window, for a frame not yet
// known when the window is placed.
constexpr QMargins kFrameRoom(4, 30, 4, 4);

}  // namespace

InstallerForm::InstallerForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("InstallerForm"));
  resize(kWidth, kHeight);
  QFont font(QStringLiteral("Segoe UI"), 9);
  setFont(font);

  FBannerImage = make<QLabel>(this, "FBannerImage", 16, 14, 634, 75);
  FBannerImage->setScaledContents(true);
  FBannerImage->setPixmap(QPixmap(QStringLiteral(":/quorix/installer-banner.png")));
  FFolderLabel = make<QLabel>(this, "FFolderLabel", 16, 106, 640);
  FTargetEdit = make<QLineEdit>(this, "FTargetEdit", 16, 128, 535);
  FTargetEdit->setText(installer::defaultTarget());
  FBrowseButton = make<QPushButton>(this, "FBrowseButton", 560, 126, 90);
  FDesktopShortcut = make<QCheckBox>(this, "FDesktopShortcut", 16, 162, 260);
  FDesktopShortcut->setChecked(true);
  FStartMenuShortcut = make<QCheckBox>(this, "FStartMenuShortcut", 300, 162, 260);
  FStartMenuShortcut->setChecked(true);
  FLanguageLabel = make<QLabel>(this, "FLanguageLabel", 16, 196, -1);
  FLanguageCombo = make<QComboBox>(this, "FLanguageCombo", 120, 192, 210);
  for (const char* item : kLanguageItems) FLanguageCombo->addItem(QString::fromUtf8(item));
  FLanguageCombo->setCurrentIndex(DetectLanguageIndex(QLocale::system().uiLanguages()));
  FRunAfterInstall = make<QCheckBox>(this, "FRunAfterInstall", 360, 194, 260);
  FRunAfterInstall->setChecked(true);
  // The demo register (sample records, demo sign-ins) or an empty one.
  FRegisterLabel = make<QLabel>(this, "FRegisterLabel", 16, kRegisterTop + 2, -1);
  FRegisterDemo = make<QRadioButton>(this, "FRegisterDemo", 120, kRegisterTop, 230);
  FRegisterEmpty = make<QRadioButton>(this, "FRegisterEmpty", 360, kRegisterTop, 260);
  FRegisterDemo->setChecked(true);
  // The sign-in to a SQL Server found, hidden until one is. Windows signs in
  // with its own account; elsewhere a server (SQL Server for Linux) is
  // usually reached with its administrator's SQL login.
  FSqlLoginLabel = make<QLabel>(this, "FSqlLoginLabel", 16, kSignInTop + 4, -1);
  FSqlLoginEdit = make<QLineEdit>(this, "FSqlLoginEdit", 130, kSignInTop, 180);
#ifndef Q_OS_WIN
  FSqlLoginEdit->setText(QStringLiteral("sa"));
#endif
  FSqlPasswordLabel = make<QLabel>(this, "FSqlPasswordLabel", 330, kSignInTop + 4, -1);
  FSqlPasswordEdit = make<QLineEdit>(this, "FSqlPasswordEdit", 420, kSignInTop, 230);
  FSqlPasswordEdit->setEchoMode(QLineEdit::Password);
  FSqlLoginLabel->setBuddy(FSqlLoginEdit);
  FSqlPasswordLabel->setBuddy(FSqlPasswordEdit);
  FProgressLabel = make<QLabel>(this, "FProgressLabel", 16, kProgressTop, 640);
  FLog = make<QPlainTextEdit>(this, "FLog", 16, kLogTop, 634, 270);
  FLog->setReadOnly(true);
  // A long line (an error with the server's words) wraps rather than run
  // out of sight.
  FLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  FLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FInstallButton = make<QPushButton>(this, "FInstallButton", 456, 536, 95);
  FInstallButton->setDefault(true);
  FCloseButton = make<QPushButton>(this, "FCloseButton", 556, 536, 95);
  FLanguageLabel->setBuddy(FLanguageCombo);
  // Every text in the language the selector shows, from the start.
  FProgressLabel->setText(Msg(QStringLiteral("Ready")));
  ApplyLanguage();
  DetectServer();
  placeOnScreen();

  // The change handler only after the first selection.
  connect(FLanguageCombo, &QComboBox::currentIndexChanged, this,
          [this] { platform::guarded(this, [&] { LanguageComboChange(); }); });
  connect(FBrowseButton, &QPushButton::clicked, this,
          [this] { platform::guarded(this, [&] { BrowseButtonClick(); }); });
  connect(FInstallButton, &QPushButton::clicked, this,
          [this] { platform::guarded(this, [&] { InstallButtonClick(); }); });
  connect(FCloseButton, &QPushButton::clicked, this, [this] { platform::guarded(this, [&] { CloseButtonClick(); }); });
}

QString InstallerForm::LanguageCode() const { return installer::LanguageCode(FLanguageCombo->currentIndex()); }

QString InstallerForm::Msg(const QString& key) const { return messageText(key, LanguageCode()); }

void InstallerForm::ApplyLanguage() {
  setWindowTitle(Msg(QStringLiteral("Title")));
  FFolderLabel->setText(Msg(QStringLiteral("FolderLabel")));
  FLanguageLabel->setText(Msg(QStringLiteral("Language")));
  FLanguageLabel->adjustSize();
  FBrowseButton->setText(Msg(QStringLiteral("Browse")));
  FDesktopShortcut->setText(Msg(QStringLiteral("DesktopShortcut")));
  FStartMenuShortcut->setText(Msg(QStringLiteral("StartMenuShortcut")));
  FRunAfterInstall->setText(Msg(QStringLiteral("RunAfterInstall")));
  FRegisterLabel->setText(Msg(QStringLiteral("RegisterLabel")));
  FRegisterLabel->adjustSize();
  FRegisterDemo->setText(Msg(QStringLiteral("RegisterDemo")));
  FRegisterEmpty->setText(Msg(QStringLiteral("RegisterEmpty")));
  FSqlLoginLabel->setText(Msg(QStringLiteral("SqlLogin")));
  FSqlPasswordLabel->setText(Msg(QStringLiteral("SqlPassword")));
  for (QWidget* w : std::initializer_list<QWidget*>{FSqlLoginLabel, FSqlLoginEdit, FSqlPasswordLabel, FSqlPasswordEdit})
    w->setToolTip(Msg(QStringLiteral("SqlLoginHint")));
  if (!FProgressLabel->text().isEmpty()) showProgress(Msg(QStringLiteral("Ready")));
  FInstallButton->setText(Msg(QStringLiteral("Install")));
  FCloseButton->setText(Msg(QStringLiteral("Close")));
  fitCaptions();
}

void InstallerForm::fitCaptions() {
  // The designed bounds, widened where a caption needs more: the browse
  // button grows to the left (the folder field gives way), the options and
  // the buttons to the right as far as the window goes.
  const int right = width() - kRightMargin;
  // Each caption's control as high as its text needs (they are made before
  // their texts are known).
  for (QWidget* w : std::initializer_list<QWidget*>{FFolderLabel, FBrowseButton, FDesktopShortcut, FStartMenuShortcut,
                                                    FRunAfterInstall, FRegisterDemo, FRegisterEmpty, FSqlLoginLabel,
                                                    FSqlPasswordLabel, FProgressLabel, FInstallButton, FCloseButton})
    w->resize(w->width(), w->sizeHint().height());
  FBannerImage->resize(right - FBannerImage->x(), FBannerImage->height());
  for (QLabel* l : {FFolderLabel, FProgressLabel}) l->resize(right + 6 - l->x(), l->height());
  auto need = [](QWidget* w) { return w->sizeHint().width(); };
  const int browse = qMax(90, need(FBrowseButton));
  FBrowseButton->setGeometry(right - browse, FBrowseButton->y(), browse, FBrowseButton->height());
  FTargetEdit->resize(FBrowseButton->x() - 9 - FTargetEdit->x(), FTargetEdit->height());
  FDesktopShortcut->resize(qMax(260, need(FDesktopShortcut)), FDesktopShortcut->height());
  const int startX = qMax(300, FDesktopShortcut->geometry().right() + 12);
  FStartMenuShortcut->setGeometry(startX, FStartMenuShortcut->y(), qMax(260, need(FStartMenuShortcut)),
                                  FStartMenuShortcut->height());
  const int run = qMax(260, need(FRunAfterInstall));
  const int runX = qMin(360, right - run);
  FRunAfterInstall->setGeometry(runX, FRunAfterInstall->y(), run, FRunAfterInstall->height());
  // The register's choices start where the language selector does and
  // line up with the options above them where they have room.
  const int choicesX = qMax(120, qMax(FLanguageLabel->geometry().right(), FRegisterLabel->geometry().right()) + 9);
  const int demo = qMax(230, need(FRegisterDemo));
  FRegisterDemo->setGeometry(choicesX, FRegisterDemo->y(), demo, FRegisterDemo->height());
  const int empty = need(FRegisterEmpty);
  FRegisterEmpty->setGeometry(qMin(qMax(runX, FRegisterDemo->geometry().right() + 12), right - empty),
                              FRegisterEmpty->y(), empty, FRegisterEmpty->height());
  const int comboX = choicesX;
  FLanguageCombo->setGeometry(comboX, FLanguageCombo->y(), qMin(210, runX - 10 - comboX), FLanguageCombo->height());
  const int buttonsTop = height() - kButtonsBelow;
  for (QPushButton* b : {FInstallButton, FCloseButton}) b->resize(qMax(95, need(b)), b->height());
  FCloseButton->move(right + 1 - FCloseButton->width(), buttonsTop);
  FInstallButton->move(FCloseButton->x() - 5 - FInstallButton->width(), buttonsTop);
  // The sign-in row: each label as wide as its caption, the two fields
  // sharing the rest of the row.
  for (QLabel* l : {FSqlLoginLabel, FSqlPasswordLabel}) l->resize(need(l), l->height());
  const int gap = 6, between = 16;
  const int field =
      (right - FSqlLoginLabel->x() - FSqlLoginLabel->width() - FSqlPasswordLabel->width() - 2 * gap - between) / 2;
  FSqlLoginEdit->setGeometry(FSqlLoginLabel->geometry().right() + 1 + gap, kSignInTop, field, FSqlLoginEdit->height());
  FSqlPasswordLabel->move(FSqlLoginEdit->geometry().right() + 1 + between, FSqlPasswordLabel->y());
  FSqlPasswordEdit->setGeometry(FSqlPasswordLabel->geometry().right() + 1 + gap, kSignInTop,
                                right - FSqlPasswordLabel->geometry().right() - gap, FSqlPasswordEdit->height());
}

void InstallerForm::placeSignIn(bool shown) {
  for (QWidget* w : std::initializer_list<QWidget*>{FSqlLoginLabel, FSqlLoginEdit, FSqlPasswordLabel, FSqlPasswordEdit})
    w->setVisible(shown);
  signInShown_ = shown;
  const int shift = shown ? kSignInShift : 0;
  // As wide as designed at least; as high as the rows and a few lines of the
  // log need.
  const int least = kLogTop + shift + kLogLeast + kLogBelow;
  setMinimumSize(kWidth, least);
  if (height() < least) resize(width(), least);
  placeRows();
}

void InstallerForm::placeRows() {
  const int shift = signInShown_ ? kSignInShift : 0;
  FProgressLabel->move(FProgressLabel->x(), kProgressTop + shift);
  FLog->setGeometry(FLog->x(), kLogTop + shift, width() - kRightMargin - FLog->x(),
                    height() - kLogBelow - kLogTop - shift);
}

void InstallerForm::placeOnScreen() {
  // The designed size where the screen has room for it with the frame,
  // smaller where it has not; centred, the frame's top left on the screen.
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QRect frame = frameGeometry(), inner = geometry();
  const QMargins known(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                       frame.bottom() - inner.bottom());
  const QMargins room(qMax(known.left(), kFrameRoom.left()), qMax(known.top(), kFrameRoom.top()),
                      qMax(known.right(), kFrameRoom.right()), qMax(known.bottom(), kFrameRoom.bottom()));
  const QRect inside = available.marginsRemoved(room);
  resize(qBound(minimumWidth(), kWidth, qMax(minimumWidth(), inside.width())),
         qBound(minimumHeight(), kHeight, qMax(minimumHeight(), inside.height())));
  const QSize outer = size().grownBy(room);
  move(qMax(available.left(), available.left() + (available.width() - outer.width()) / 2),
       qMax(available.top(), available.top() + (available.height() - outer.height()) / 2));
  fitCaptions();
  placeRows();
}

void InstallerForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!FCloseButton) return;  // still being built
  fitCaptions();
  placeRows();
  if (!FProgressLabel->text().isEmpty()) showProgress(progress_);
}

void InstallerForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Once the window is on its screen (a command line may have placed it
  // elsewhere than the primary one), with its frame if the platform tells.
  if (!event->spontaneous() && !placed_) {
    placed_ = true;
    placeOnScreen();
  }
}

QString InstallerForm::DetectServer() {
  QString server;
  const std::unique_ptr<SqlProbes> probes = environment_.probes ? environment_.probes() : systemProbes();
  const bool found = DetectSqlServer(*probes, server);
  placeSignIn(found && !isEmbeddedDataSource(server));
  return found ? server : QString();
}

void InstallerForm::setEnvironment(InstallEnvironment environment) {
  environment_ = std::move(environment);
  DetectServer();
}

void InstallerForm::SetBusy(bool busy) {
  for (QWidget* w : std::initializer_list<QWidget*>{FInstallButton, FBrowseButton, FTargetEdit, FDesktopShortcut,
                                                    FStartMenuShortcut, FRunAfterInstall, FLanguageCombo, FRegisterDemo,
                                                    FRegisterEmpty, FSqlLoginEdit, FSqlPasswordEdit})
    w->setEnabled(!busy);
}

void InstallerForm::LanguageComboChange() { ApplyLanguage(); }

void InstallerForm::BrowseButtonClick() {
  const std::optional<QString> chosen =
      platform::FileDialog::selectFolder(this, Msg(QStringLiteral("SelectDir")), FTargetEdit->text());
  if (chosen) FTargetEdit->setText(*chosen);
}

void InstallerForm::CloseButtonClick() { close(); }

InstallerForm::~InstallerForm() {
  if (worker_.joinable()) worker_.join();
}

void InstallerForm::setOptions(const QString& target, const QString& languageCode, const ShortcutChoice& shortcuts,
                               bool runAfterInstall, const QString& sqlLogin, db::RegisterContent content) {
  if (!target.isEmpty()) FTargetEdit->setText(target);
  if (!sqlLogin.isEmpty()) FSqlLoginEdit->setText(sqlLogin);
  for (int i = 0; i < FLanguageCombo->count(); ++i)
    if (installer::LanguageCode(i) == languageCode) FLanguageCombo->setCurrentIndex(i);
  FDesktopShortcut->setChecked(shortcuts.desktop);
  FStartMenuShortcut->setChecked(shortcuts.programsMenu);
  FRunAfterInstall->setChecked(runAfterInstall);
  (content == db::RegisterContent::Empty ? FRegisterEmpty : FRegisterDemo)->setChecked(true);
}

void InstallerForm::Log(const QString& text) {
  // The line above the log holds one line of text; the log holds them all.
  showProgress(text.section(QLatin1Char('\n'), 0, 0));
  FLog->appendPlainText(logLine(text));
  FLog->verticalScrollBar()->setValue(FLog->verticalScrollBar()->maximum());
}

void InstallerForm::showProgress(const QString& text) {
  progress_ = text;
  const QString shown = FProgressLabel->fontMetrics().elidedText(text, Qt::ElideRight, FProgressLabel->width());
  FProgressLabel->setText(shown);
  FProgressLabel->setToolTip(shown == text ? QString() : text);
}

void InstallerForm::InstallButtonClick() {
  if (installing()) return;
  InstallOptions options;
  options.target = trimmedTarget(FTargetEdit->text());
  if (options.target.isEmpty()) {
    platform::MessageBox::show(this, Msg(QStringLiteral("EmptyTarget")), platform::MessageBox::Icon::Warning);
    return;
  }
  options.languageCode = LanguageCode();
  options.shortcuts = {FDesktopShortcut->isChecked(), FStartMenuShortcut->isChecked()};
  options.runAfterInstall = FRunAfterInstall->isChecked();
  options.content = FRegisterEmpty->isChecked() ? db::RegisterContent::Empty : db::RegisterContent::Demo;
  // The login as shown: without one (or with the row hidden) the account
  // running the installer signs in.
  if (const QString login = FSqlLoginEdit->text().trimmed(); FSqlLoginEdit->isVisibleTo(this) && !login.isEmpty())
    options.sqlLogin = SqlLogin{login, FSqlPasswordEdit->text()};

  SetBusy(true);
  content_ = options.content;
  try {
    startWorker(options);
  } catch (...) {
    SetBusy(false);
    throw;
  }
}

void InstallerForm::startWorker(const InstallOptions& options) {
  // The steps run on their own thread; every line and the end are posted
  // back to this window in the order they happen. The window waits for the
  // thread before it goes (the destructor), so `this` outlives the run.
  worker_ = std::thread([this, options, environment = environment_] {
    auto post = [this](std::function<void()> f) {
      QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
    };
    bool failed = false;
    QString error;
    try {
      runInstallation(
          options, [&](const QString& text) { post([this, text] { Log(text); }); }, environment);
    } catch (const InstallError& e) {
      failed = true;
      error = e.message();
    } catch (const std::exception& e) {
      failed = true;
      error = QString::fromUtf8(e.what());
    } catch (...) {
      failed = true;
      error = messageText(QStringLiteral("UnexpectedError"), options.languageCode);
    }
    post([this, failed, error] { installationEnded(failed, error); });
  });
}

void InstallerForm::installationEnded(bool failed, const QString& error) {
  if (worker_.joinable()) worker_.join();
  SetBusy(false);
  if (failed) {
    Log(Msg(QStringLiteral("ErrorPrefix")) + error);
    platform::MessageBox::show(this, Msg(QStringLiteral("FailMsg")) + QStringLiteral("\r\n") + error,
                               platform::MessageBox::Icon::Error);
  } else if (!closeRequested_) {
    // After Close the outcome is in the log; only a failure still speaks up.
    platform::MessageBox::show(
        this,
        Msg(content_ == db::RegisterContent::Empty ? QStringLiteral("SuccessEmptyMsg") : QStringLiteral("SuccessMsg")),
        platform::MessageBox::Icon::Information);
  }
  if (closeRequested_) close();
}

void InstallerForm::closeEvent(QCloseEvent* event) {
  if (installing()) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

}  // namespace installer
