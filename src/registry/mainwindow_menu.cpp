// The main window's menu, built in code on first show: its items run the
// window's commands and follow them; the language submenu, the texts in
// the chosen language, and the help commands.

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>

#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/languagelist.h"
#include "platform/settingsfile.h"
#include "platform/system.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "platform/version.h"
#include "registry/commands.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "registry/reportcommands.h"
#include "ui_mainwindow.h"

namespace registry {
namespace {

// The user guide in the current language, else in English, else in Russian.
void openUserGuide(QWidget* owner) {
  const QString code = lang::GetCurrentLanguage();
  const QDir dir(platform::programDir());
  const QString russian = QStringLiteral("Quorix_User_Guide.docx");
  const QString english = QStringLiteral("Quorix_User_Guide_EN.docx");
  const QString own = code.isEmpty() || code.compare(u"ru", Qt::CaseInsensitive) == 0
                          ? russian
                          : QStringLiteral("Quorix_User_Guide_") + code.toUpper() + QStringLiteral(".docx");
  for (const QString& name : {own, english, russian}) {
    const QString path = dir.filePath(name);
    if (QFileInfo::exists(path)) {
      platform::openOrTell(owner, path,
                           {lang::TranslateText(lang::kMsgUserGuideNoViewer).arg(QDir::toNativeSeparators(path)),
                            lang::TranslateText(lang::kShellOpenFolder), lang::TranslateText(lang::kShellCopyPath)});
      return;
    }
  }
  platform::MessageBox::show(owner, lang::TranslateText(lang::kMsgUserGuideNotFound));
}

// Labels take the width of their text, as captions do (all but the
// window's picture).
void fitLabels(QWidget* window, const QWidget* picture) {
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l != picture) l->adjustSize();
}

}  // namespace

void MainWindow::BuildMainMenu() {
  if (menuBar()->findChild<QMenu*>(QStringLiteral("miCreation"))) return;
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  bar->setFont(QApplication::font());  // the menu reads at the desktop's size
  auto submenu = [this, bar](const char* name, const char* caption) {
    auto* m = new QMenu(QString::fromUtf8(caption), this);
    m->setObjectName(QString::fromUtf8(name));
    bar->addMenu(m);
    return m;
  };
  auto item = [this](QMenu* menu, Command c, const char* name, const char* caption) {
    commands_->addItem(c, menu, name, caption);
  };
  commands_->setHandler(Command::UserGuide, [this] { openUserGuide(this); });

  QMenu* creation = submenu("miCreation", "Создание");
  item(creation, Command::Create, "miCreateNew", "Создать новый");
  item(creation, Command::Clone, "miClone", "Клонировать");
  item(creation, Command::CancelCreation, "miCreationCancel", "Отменить");
  creation->addSeparator();
  item(creation, Command::Import, "miImport", "Импорт…");
  creation->addSeparator();
  item(creation, Command::Quit, "miQuit", "Выход");
  QMenu* management = submenu("miManagement", "Управление");
  item(management, Command::Edit, "miEdit", "Редактировать");
  item(management, Command::Delete, "miDelete", "Удалить");
  item(management, Command::CancelEdit, "miManagementCancel", "Отменить");
  management->addSeparator();
  item(management, Command::Decision, "miDecision", "Решение…");
  item(management, Command::Renew, "miRenew", "Продлить…");
  item(management, Command::Terms, "miTerms", "Сроки…");
  QMenu* administration = submenu("miAdministration", "Администрирование");
  item(administration, Command::Backup, "miBackupDB", "Резервное копирование");
  item(administration, Command::Restore, "miRestoreDB", "Восстановить из копии…");
  item(administration, Command::Users, "miUsers", "Пользователи");
  item(administration, Command::Departments, "miDepartments", "Отделы…");
  item(administration, Command::ViewLogs, "miViewLogs", "Просмотр логов");
  administration->addSeparator();
  item(administration, Command::MailSettings, "miMailSettings", "Настройки почты…");
  item(administration, Command::RegisterSettings, "miRegisterSettings", "Настройки реестра…");
  QMenu* reportsMenu = submenu("miReports", "Отчеты");
  item(reportsMenu, Command::Export, "miExportExcel", "Экспорт в Excel");
  item(reportsMenu, Command::ExportCalendar, "miExportCalendar", "Экспорт календаря…");
  item(reportsMenu, Command::DueList, "miDueList", "Истекающие");
  item(reportsMenu, Command::Totals, "miTotals", "Итоги по стоимости");
  QMenu* view = submenu("miView", "Вид");
  auto* panel = new QAction(QStringLiteral("Панель редактора и поиска"), view);
  panel->setObjectName(QStringLiteral("miShowPanel"));
  panel->setCheckable(true);
  panel->setChecked(true);
  panel->setShortcut(QKeySequence(Qt::Key_F9));
  addAction(panel);
  view->addAction(panel);
  connect(panel, &QAction::toggled, this, [this](bool on) { setTopPanelShown(on); });
  item(view, Command::Refresh, "miRefresh", "Обновить список");
  submenu("miLanguage", "Language");
  QMenu* help = submenu("miHelp", "Помощь");
  item(help, Command::About, "miAbout", "О программе");
  item(help, Command::UserGuide, "miUserGuide", "Руководство пользователя");
  BuildLanguageMenu();
  // The items of the commands whose keys depend on the mode show the keys
  // (mainwindow_keys.cpp).
  const std::pair<const char*, QKeySequence> keys[] = {
      {"miCreateNew", QKeySequence(QKeySequence::New)},
      {"N3", QKeySequence(QKeySequence::New)},
      {"miEdit", QKeySequence(Qt::Key_F2)},
      {"N1", QKeySequence(Qt::Key_F2)},
      {"miCreationCancel", QKeySequence(Qt::Key_Escape)},
      {"miManagementCancel", QKeySequence(Qt::Key_Escape)},
  };
  for (const auto& [name, sequence] : keys)
    if (auto* a = findChild<QAction*>(QString::fromLatin1(name))) {
      a->setShortcut(sequence);
      a->setShortcutContext(Qt::WidgetShortcut);
    }
  SyncMainMenu();
}

void MainWindow::SyncMainMenu() {
  commands_->update();
  // A record under way needs the editor in sight.
  if (topStrip_ && topStrip_->isHidden() && inWorkingMode())
    if (auto* panel = findChild<QAction*>(QStringLiteral("miShowPanel"))) panel->setChecked(true);
  if (auto* administration = findChild<QMenu*>(QStringLiteral("miAdministration")))
    administration->menuAction()->setVisible(role_.open && rights::mayAdminister(role_.role));
}

void MainWindow::BuildLanguageMenu() {
  auto* menu = findChild<QMenu*>(QStringLiteral("miLanguage"));
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    menu->removeAction(a);
    a->deleteLater();
  }
  auto* group = findChild<QActionGroup*>(QStringLiteral("LanguageGroup"));
  if (!group) {
    group = new QActionGroup(this);
    group->setObjectName(QStringLiteral("LanguageGroup"));
    group->setExclusive(true);
  }
  const QString current = lang::GetCurrentLanguage();
  for (const lang::LanguageEntry& entry : lang::availableLanguages()) {
    auto* a = new QAction(entry.name, this);
    a->setObjectName(lang::languageMenuItemName(entry.code));
    a->setToolTip(entry.code);
    a->setData(entry.code);
    a->setCheckable(true);
    a->setChecked(entry.code.compare(current, Qt::CaseInsensitive) == 0);
    group->addAction(a);
    menu->addAction(a);
    connect(a, &QAction::triggered, this, [this, code = entry.code] {
      lang::guarded(this, [&] {
        platform::writeLanguageCode(code);
        lang::LoadLanguage(code);
        LocalizeMainWindow();
        BuildLanguageMenu();
        SyncMainMenu();
      });
    });
  }
}

void MainWindow::LocalizeMainWindow() {
  lang::TranslateForm(this);
  // The version and the day the program file was made.
  const QDateTime built = platform::fileModified(platform::programFilePath());
  ui->Label14->setText(lang::TranslateText(lang::kLabelVersionDate)
                           .arg(platform::GetFileVersionText(platform::programFilePath()),
                                QLocale().toString(built.date(), QLocale::ShortFormat)));
  list_->localize();
  editor_->setCaptions();
  fitLabels(this, ui->Image1);
  fitBanner();
  arrangeTop();
  updateStatus();
  reports_->localize();
}

}  // namespace registry
