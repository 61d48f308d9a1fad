// The installer's window: its controls, the message table, the language
// detection and switch, the busy state and the folder chooser.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "installer/installerform.h"
#include "installer/messages.h"
#include "installer/sqlserver.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "testsupport.h"

namespace {

using installer::InstallerForm;

QString q(const char* s) { return QString::fromUtf8(s); }

template <typename T>
T* control(InstallerForm& f, const char* name) {
  T* w = f.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

const QStringList kKeys = {"Title",
                           "FolderLabel",
                           "Browse",
                           "DesktopShortcut",
                           "StartMenuShortcut",
                           "RunAfterInstall",
                           "Ready",
                           "Install",
                           "Close",
                           "SelectDir",
                           "EmptyTarget",
                           "CheckArchive",
                           "MissingArchive",
                           "Unpack",
                           "CheckSql",
                           "SqlMissing",
                           "DownloadSql",
                           "DownloadFail",
                           "InstallSql",
                           "InstallSqlFail",
                           "SqlFound",
                           "DeployDb",
                           "MissingScript",
                           "CreateIni",
                           "CreateShortcuts",
                           "RunApp",
                           "SuccessLog",
                           "SuccessMsg",
                           "ErrorPrefix",
                           "FailMsg",
                           "AppDataFail",
                           "MissingExeRun",
                           "MissingExeShortcut",
                           "DeploySkipped",
                           "CheckApp",
                           "AppCheckFail",
                           "SqlLogin",
                           "SqlPassword",
                           "SqlLoginHint",
                           "SqlLoginUnused",
                           "ConnectFail",
                           "ConnectEmbeddedFail",
                           "AuthWindows",
                           "AuthSqlLogin"};

TEST(InstallerMessages, TheTableInOrderWithEveryText) {
  const QList<installer::Message>& table = installer::messageTable();
  ASSERT_EQ(table.size(), kKeys.size());
  for (int i = 0; i < kKeys.size(); ++i) {
    EXPECT_EQ(QString::fromLatin1(table[i].key), kKeys[i]);
    for (const char* text : table[i].text) EXPECT_FALSE(QString::fromUtf8(text).isEmpty()) << table[i].key;
  }
  struct Case {
    const char* key;
    const char* code;
    const char* text;
  };
  const Case cases[] = {
      {"Close", "de", "Schließen"},
      {"Title", "de", "Quorix Desk Installer"},
      {"SqlFound", "fr", "SQL Server trouve : "},
      {"ErrorPrefix", "ru", "Ошибка: "},
      {"Install", "xx", "Установить"},
      {"NoSuchKey", "en", "NoSuchKey"},
      {"close", "en", "close"},  // keys compare with their letter case
  };
  for (const Case& k : cases) EXPECT_EQ(installer::messageText(q(k.key), q(k.code)), q(k.text)) << k.key;
  // Every language fills the markers of the texts that take values.
  for (const char* code : installer::kLanguageCodes) {
    SCOPED_TRACE(code);
    auto text = [&](const char* key) { return installer::messageText(q(key), q(code)); };
    EXPECT_EQ(text("ConnectFail").count(QRegularExpression(QStringLiteral("%[123]"))), 3);
    EXPECT_EQ(text("ConnectEmbeddedFail").count(QRegularExpression(QStringLiteral("%[12]"))), 2);
    EXPECT_TRUE(text("AuthSqlLogin").contains(q("%1")));
  }
}

TEST(InstallerMessages, LanguageCodesAndDetection) {
  const std::pair<int, const char*> codes[] = {{-1, "ru"}, {0, "ru"}, {1, "en"}, {2, "de"}, {3, "fr"},
                                               {4, "es"},  {5, "pt"}, {6, "it"}, {7, "ru"}};
  for (const auto& [index, code] : codes) EXPECT_EQ(installer::LanguageCode(index), q(code)) << index;
  const std::pair<QStringList, int> detected[] = {
      {{"de-DE", "en-US"}, 2}, {{"es-MX"}, 4},          {{"fr-CA"}, 3}, {{"it"}, 6},    {{"pt-BR"}, 5},
      {{"ru-RU"}, 0},          {{"uk-UA", "ru-RU"}, 1}, {{"zh-CN"}, 1}, {{"en-GB"}, 1}, {{}, 1},
  };
  for (const auto& [languages, index] : detected)
    EXPECT_EQ(installer::DetectLanguageIndex(languages), index) << languages.join(u',').toStdString();
}

class InstallerFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MessageBox::setTestMode(true);
    platform::FileDialog::setTestMode(true);
  }
};

TEST_F(InstallerFormTest, StartsWithTheDesignedControlsInRussian) {
  InstallerForm f;
  f.show();
  EXPECT_EQ(f.windowTitle(), q("Quorix Desk Installer"));
  const struct {
    const char* name;
    QRect bounds;  // width 0: as the control needs
    const char* caption;
  } controls[] = {
      {"FBannerImage", {16, 14, 634, 75}, nullptr},
      {"FFolderLabel", {16, 106, 640, 0}, "Папка установки:"},
      {"FDesktopShortcut", {16, 162, 260, 0}, "Создать иконку на рабочем столе"},
      {"FStartMenuShortcut", {300, 162, 260, 0}, "Добавить программу в меню Пуск"},
      {"FLanguageLabel", {16, 196, 0, 0}, "Language"},
      {"FProgressLabel", {16, 230, 640, 0}, "Готов к установке."},
      {"FLog", {16, 252, 634, 270}, nullptr},
      {"FCloseButton", {556, 536, 95, 0}, "Закрыть"},
      {"FTargetEdit", {16, 128, 0, 0}, nullptr},
      {"FBrowseButton", {0, 126, 0, 0}, "Обзор..."},
      {"FLanguageCombo", {120, 192, 0, 0}, nullptr},
      {"FRunAfterInstall", {0, 194, 0, 0}, "Запустить программу после установки"},
      {"FInstallButton", {0, 536, 0, 0}, "Установить"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    auto* w = control<QWidget>(f, c.name);
    EXPECT_EQ(w->y(), c.bounds.y());
    if (c.bounds.x()) {
      EXPECT_EQ(w->x(), c.bounds.x());
    }
    if (c.bounds.width()) {
      EXPECT_EQ(w->width(), c.bounds.width());
    }
    if (c.bounds.height()) {
      EXPECT_EQ(w->height(), c.bounds.height());
    }
    if (!c.caption) continue;
    const QString text = qobject_cast<QLabel*>(w)            ? qobject_cast<QLabel*>(w)->text()
                         : qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text()
                                                             : QString();
    EXPECT_EQ(text, q(c.caption));
  }
  // The tab order is the order of creation.
  QStringList order;
  for (QWidget* w = control<QWidget>(f, "FTargetEdit"); order.size() < 7; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) order.append(w->objectName());
  EXPECT_EQ(order.mid(0, 3), QStringList({"FTargetEdit", "FBrowseButton", "FDesktopShortcut"}));
  // The selector shows the detected language; its items carry no accents.
  auto* combo = control<QComboBox>(f, "FLanguageCombo");
  EXPECT_EQ(combo->currentIndex(), installer::DetectLanguageIndex(QLocale::system().uiLanguages()));
  EXPECT_EQ(combo->itemText(3), q("Francais"));
  EXPECT_TRUE(control<QCheckBox>(f, "FRunAfterInstall")->isChecked());
  EXPECT_TRUE(control<QLineEdit>(f, "FTargetEdit")->text().endsWith(q("Quorix Desk")));
}

TEST_F(InstallerFormTest, ApplyLanguageRecaptionsAndKeepsTheRest) {
  InstallerForm f;
  f.show();
  auto* combo = control<QComboBox>(f, "FLanguageCombo");
  control<QCheckBox>(f, "FDesktopShortcut")->setChecked(false);
  control<QPlainTextEdit>(f, "FLog")->setPlainText(q("строка журнала"));
  for (int index = 0; index < 7; ++index) {
    SCOPED_TRACE(index);
    combo->setCurrentIndex(index == combo->currentIndex() ? (index + 1) % 7 : index);
    combo->setCurrentIndex(index);
    const QString code = installer::LanguageCode(index);
    auto text = [&](const char* key) { return installer::messageText(q(key), code); };
    EXPECT_EQ(f.windowTitle(), text("Title"));
    EXPECT_EQ(control<QLabel>(f, "FFolderLabel")->text(), text("FolderLabel"));
    EXPECT_EQ(control<QLabel>(f, "FLanguageLabel")->text(), q("Language"));
    EXPECT_EQ(control<QPushButton>(f, "FBrowseButton")->text(), text("Browse"));
    EXPECT_EQ(control<QCheckBox>(f, "FRunAfterInstall")->text(), text("RunAfterInstall"));
    EXPECT_EQ(control<QLabel>(f, "FProgressLabel")->text(), text("Ready"));
    EXPECT_EQ(control<QPushButton>(f, "FCloseButton")->text(), text("Close"));
    EXPECT_EQ(f.Msg(q("SelectDir")), text("SelectDir"));
    EXPECT_FALSE(control<QCheckBox>(f, "FDesktopShortcut")->isChecked());
    EXPECT_EQ(control<QPlainTextEdit>(f, "FLog")->toPlainText(), q("строка журнала"));

    // No caption is cut, and nothing leaves the window or covers its neighbour.
    for (QWidget* w : f.findChildren<QWidget*>()) {
      if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))) continue;
      if (w->objectName() != q("FBannerImage") && w->objectName() != q("FProgressLabel")) {
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
      }
      EXPECT_LE(w->geometry().right(), f.width() - 8) << w->objectName().toStdString();
    }
    const auto apart = [&](const char* a, const char* b) {
      EXPECT_FALSE(control<QWidget>(f, a)->geometry().intersects(control<QWidget>(f, b)->geometry())) << a << b;
    };
    apart("FDesktopShortcut", "FStartMenuShortcut");
    apart("FLanguageCombo", "FRunAfterInstall");
    apart("FTargetEdit", "FBrowseButton");
  }
  // An empty progress line stays empty.
  control<QLabel>(f, "FProgressLabel")->clear();
  f.ApplyLanguage();
  EXPECT_TRUE(control<QLabel>(f, "FProgressLabel")->text().isEmpty());
}

TEST_F(InstallerFormTest, BusyLeavesOnlyCloseAndTheLog) {
  InstallerForm f;
  f.show();
  f.SetBusy(true);
  for (const char* name : {"FInstallButton", "FBrowseButton", "FTargetEdit", "FDesktopShortcut", "FStartMenuShortcut",
                           "FRunAfterInstall", "FLanguageCombo"})
    EXPECT_FALSE(control<QWidget>(f, name)->isEnabled()) << name;
  EXPECT_TRUE(control<QWidget>(f, "FCloseButton")->isEnabled());
  EXPECT_TRUE(control<QWidget>(f, "FLog")->isEnabled());
  f.SetBusy(false);
  for (QWidget* w : f.findChildren<QWidget*>()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

// Probes that find what the case says.
struct Probes : installer::SqlProbes {
  QStringList names;
  bool linuxUnit = false, embedded = false;
  std::optional<QStringList> registryInstanceNames() override { return names; }
  bool serviceExists(const QString&) override { return false; }
  bool linuxServerInstalled() override { return linuxUnit; }
  bool embeddedEngineFallback() override { return embedded; }
};

TEST_F(InstallerFormTest, TheSqlLoginIsAskedForOnlyWhenASqlServerIsFound) {
  struct Case {
    const char* what;
    QStringList names;
    bool linuxUnit, embedded, shown;
  };
  const Case cases[] = {
      {"a server for Linux", {}, true, true, true},
      {"a Windows instance", {q("SQLEXPRESS")}, false, false, true},
      {"the embedded engine", {}, false, true, false},
      {"none: the installation sets one up", {}, false, false, false},
  };
  const char* const row[] = {"FSqlLoginLabel", "FSqlLoginEdit", "FSqlPasswordLabel", "FSqlPasswordEdit"};
  InstallerForm f;
  f.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installer::InstallEnvironment environment;
    environment.probes = [&c] {
      auto p = std::make_unique<Probes>();
      p->names = c.names;
      p->linuxUnit = c.linuxUnit;
      p->embedded = c.embedded;
      return p;
    };
    f.setEnvironment(environment);
    for (const char* name : row) EXPECT_EQ(control<QWidget>(f, name)->isVisible(), c.shown) << name;
    // The log gives the row its room and still ends where it was designed to.
    auto* progress = control<QLabel>(f, "FProgressLabel");
    auto* log = control<QWidget>(f, "FLog");
    EXPECT_EQ(progress->y(), c.shown ? 264 : 230);
    EXPECT_EQ(log->y(), c.shown ? 286 : 252);
    EXPECT_EQ(log->geometry().bottom(), 521);
    if (!c.shown) continue;

    // In every language: captions whole, the row inside the window, nothing
    // over its neighbours.
    auto* combo = control<QComboBox>(f, "FLanguageCombo");
    for (int index = 0; index < combo->count(); ++index) {
      combo->setCurrentIndex(index);
      SCOPED_TRACE(installer::LanguageCode(index).toStdString());
      auto* login = control<QLabel>(f, "FSqlLoginLabel");
      EXPECT_EQ(login->text(), f.Msg(q("SqlLogin")));
      EXPECT_EQ(control<QWidget>(f, "FSqlPasswordEdit")->toolTip(), f.Msg(q("SqlLoginHint")));
      QRect previous;
      for (const char* name : row) {
        QWidget* w = control<QWidget>(f, name);
        EXPECT_GE(w->width(), qobject_cast<QLabel*>(w) ? w->sizeHint().width() : 100) << name;
        EXPECT_LE(w->geometry().right(), 650) << name;
        EXPECT_FALSE(w->geometry().intersects(previous)) << name;
        EXPECT_FALSE(w->geometry().intersects(control<QWidget>(f, "FRunAfterInstall")->geometry())) << name;
        EXPECT_FALSE(w->geometry().intersects(control<QWidget>(f, "FLanguageCombo")->geometry())) << name;
        EXPECT_LT(w->geometry().bottom(), progress->y()) << name;
        previous = w->geometry();
      }
    }
    EXPECT_EQ(control<QLineEdit>(f, "FSqlPasswordEdit")->echoMode(), QLineEdit::Password);
    // A run holds the fields as it holds the other options.
    f.SetBusy(true);
    EXPECT_FALSE(control<QWidget>(f, "FSqlLoginEdit")->isEnabled());
    EXPECT_FALSE(control<QWidget>(f, "FSqlPasswordEdit")->isEnabled());
    f.SetBusy(false);
  }
  // The command line's login stands in the field.
  f.setOptions({}, {}, {true, true}, true, q("installer_admin"));
  EXPECT_EQ(control<QLineEdit>(f, "FSqlLoginEdit")->text(), q("installer_admin"));
}

TEST_F(InstallerFormTest, BrowseAndClose) {
  testsupport::TempDir dir;
  InstallerForm f;
  f.show();
  auto* target = control<QLineEdit>(f, "FTargetEdit");
  auto* browse = control<QPushButton>(f, "FBrowseButton");
  // A folder that does not exist is not preselected; cancel changes nothing.
  target->setText(dir.file(q("noch nicht")));
  browse->click();
  EXPECT_EQ(target->text(), dir.file(q("noch nicht")));
  // An existing one is; the chosen folder is taken as given.
  target->setText(dir.path());
  platform::FileDialog::setNextAnswer(q("/opt/Quorix Desk"));
  browse->click();
  EXPECT_EQ(target->text(), q("/opt/Quorix Desk"));
  const QList<platform::FileDialog::Request> asked = platform::FileDialog::requests();
  ASSERT_EQ(asked.size(), 2);
  EXPECT_EQ(asked[0].start, QString());
  EXPECT_EQ(asked[1].start, dir.path());
  EXPECT_EQ(asked[1].title, f.Msg(q("SelectDir")));

  control<QPushButton>(f, "FCloseButton")->click();
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
