// The main window's menu: built in code on first show, kept in step with
// the buttons and the role, the language submenu and the help commands.

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>

#include "lang/formtranslation.h"
#include "lang/language.h"
#include "lang/languagelist.h"
#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/system.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "platform/version.h"
#include "register/search.h"
#include "registry/duewindow.h"
#include "registry/mainwindow.h"
#include "ui_mainwindow.h"

namespace registry {

bool MainWindow::IsButtonActive(const QPushButton* button) {
  // The button's own states, whatever its group box says.
  return button && !button->testAttribute(Qt::WA_ForceDisabled) && !button->isHidden();
}

void MainWindow::BuildMainMenu() {
  if (MainMenu1) return;
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->setFont(QApplication::font());  // the menu reads at the desktop's size
  auto submenu = [this](const char* name, const char* caption) {
    auto* m = new QMenu(QString::fromUtf8(caption), this);
    m->setObjectName(QString::fromUtf8(name));
    MainMenu1->addMenu(m);
    // A click in the grid changes the buttons without touching the menu;
    // a menu that opens shows the buttons as they are.
    connect(m, &QMenu::aboutToShow, this, &MainWindow::SyncMainMenu);
    return m;
  };
  auto item = [this](QMenu* menu, const char* name, const char* caption, auto&& command) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QString::fromUtf8(name));
    menu->addAction(a);
    connect(a, &QAction::triggered, this, [this, command] {
      platform::guarded(this, command);
      SyncMainMenu();
    });
    return a;
  };
  // A menu command runs its button's handler; a button its own.
  auto press = [](QPushButton* b) { return [b] { b->click(); }; };

  miCreation = submenu("miCreation", "Создание");
  miCreateNew = item(miCreation, "miCreateNew", "Создать новый", press(ui->Button6));
  miClone = item(miCreation, "miClone", "Клонировать", press(ui->Button7));
  miCreationCancel = item(miCreation, "miCreationCancel", "Отменить", press(ui->Button10));
  miCreation->addSeparator();
  miImport = item(miCreation, "miImport", "Импорт…", [this] { miImportClick(); });
  miManagement = submenu("miManagement", "Управление");
  miEdit = item(miManagement, "miEdit", "Редактировать", press(ui->Button4));
  miDelete = item(miManagement, "miDelete", "Удалить", press(ui->Button5));
  miManagementCancel = item(miManagement, "miManagementCancel", "Отменить", press(ui->Button11));
  miAdministration = submenu("miAdministration", "Администрирование");
  miBackupDB = item(miAdministration, "miBackupDB", "Резервное копирование", press(ui->Button14));
  miRestoreDB = item(miAdministration, "miRestoreDB", "Восстановить из копии…", [this] { miRestoreDBClick(); });
  miUsers = item(miAdministration, "miUsers", "Пользователи", press(ui->Button13));
  miViewLogs = item(miAdministration, "miViewLogs", "Просмотр логов", [this] { miViewLogsClick(); });
  miReports = submenu("miReports", "Отчеты");
  miExportExcel = item(miReports, "miExportExcel", "Экспорт в Excel", press(ui->Button12));
  miDueList = item(miReports, "miDueList", "Истекающие", [this] { miDueListClick(); });
  miTotals = item(miReports, "miTotals", "Итоги по стоимости", [this] { miTotalsClick(); });
  miLanguage = submenu("miLanguage", "Language");
  miHelp = submenu("miHelp", "Помощь");
  miAbout = item(miHelp, "miAbout", "О программе", [this] { miAboutClick(); });
  miUserGuide = item(miHelp, "miUserGuide", "Руководство пользователя", [this] { miUserGuideClick(); });
  setMenuBar(MainMenu1);
  BuildLanguageMenu();
  SyncMainMenu();
}

void MainWindow::SyncMainMenu() {
  if (!MainMenu1) return;
  const bool admin = role_.open && rights::mayAdminister(role_.role);
  miCreateNew->setEnabled(IsButtonActive(ui->Button6));
  miClone->setEnabled(IsButtonActive(ui->Button7));
  miCreationCancel->setEnabled(IsButtonActive(ui->Button10));
  const bool importing = role_.open && rights::mayImport(role_.role);
  miImport->setVisible(importing);
  miImport->setEnabled(importing && qLicList_.isOpen() && !inWorkingMode());
  miEdit->setEnabled(IsButtonActive(ui->Button4));
  miDelete->setEnabled(IsButtonActive(ui->Button5));
  miManagementCancel->setEnabled(IsButtonActive(ui->Button11));
  miBackupDB->setEnabled(IsButtonActive(ui->Button14));
  miUsers->setEnabled(IsButtonActive(ui->Button13));
  miExportExcel->setEnabled(IsButtonActive(ui->Button12));
  miDueList->setEnabled(connection_.isOpen());
  miTotals->setEnabled(qLicList_.isOpen());
  miBackupDB->setVisible(admin);
  for (QAction* a : {miViewLogs, miRestoreDB}) {
    a->setVisible(admin);
    a->setEnabled(admin && connection_.isOpen());
  }
  miAdministration->menuAction()->setVisible(admin);
}

void MainWindow::BuildLanguageMenu() {
  if (!miLanguage) return;
  for (QAction* a : miLanguage->actions()) {
    miLanguage->removeAction(a);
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
    miLanguage->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] { platform::guarded(this, [&] { LanguageItemClick(a); }); });
  }
}

void MainWindow::LanguageItemClick(QAction* item) {
  const QString code = item->data().toString();
  if (code.isEmpty()) return;
  platform::writeIniString(platform::GetSettingsPath(true), QStringLiteral("LANGUAGE"), QStringLiteral("Code"), code);
  lang::LoadLanguage(code);
  LocalizeMainWindow();
  BuildLanguageMenu();
  SyncMainMenu();
}

void MainWindow::LocalizeMainWindow() {
  lang::TranslateForm(this);
  lang::TranslateGridColumns(ui->DBGrid1);
  fitGridColumns();
  ui->Label14->setText(lang::TranslateText(lang::kLabelVersion) + u' ' + versionText());
  setCaptions();
  LocalizeTypeFilter();
  LocalizeSearchFields();
  fitLabels();
  if (due_) due_->localize();
  localizeTotals();
}

namespace {

// Refills a list with the texts of the keys, keeping the selected index,
// without running the list's change handlers.
void relocalizeList(QComboBox* box, const QList<const lang::Text*>& items) {
  const int selected = box->currentIndex();
  const QSignalBlocker block(box);
  box->clear();
  for (const lang::Text* item : items) box->addItem(lang::TranslateText(*item));
  box->setCurrentIndex(selected < 0 || selected >= box->count() ? 0 : selected);
}

}  // namespace

void MainWindow::LocalizeTypeFilter() {
  relocalizeList(ui->ComboBox3, {&lang::kTypeAll, &lang::kTypeContract, &lang::kTypeLicense});
}

void MainWindow::LocalizeSearchFields() {
  QList<const lang::Text*> captions;
  for (const SearchField& f : searchFields()) captions.append(f.caption);
  relocalizeList(ui->ComboBox1, captions);
}

void MainWindow::miAboutClick() {
  if (about_) about_(this);
}

void MainWindow::miUserGuideClick() {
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
      platform::shellOpen(path);
      return;
    }
  }
  platform::MessageBox::show(this, lang::TranslateText(lang::kMsgUserGuideNotFound));
}

}  // namespace registry
