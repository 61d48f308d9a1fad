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
                           "DeployEmptyDb",
                           "SuccessEmptyMsg",
                           "RegisterLabel",
                           "RegisterDemo",
                           "RegisterEmpty",
                           "CheckApp",
                           "AppCheckFail",
                           "SqlLogin",
                           "SqlPassword",
                           "SqlLoginHint",
                           "SqlLoginUnused",
                           "ConnectFail",
                           "ConnectEmbeddedFail",
                           "AuthWindows",
                           "AuthSqlLogin",
                           "Language",
                           "SqlPasswordPrompt",
                           "SqlPasswordMissing",
                           "UnexpectedError"};

bool cyrillic(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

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
      // Every language's own letters, read back as they are shown.
      {"Close", "de", "Schließen"},
      {"StartMenuShortcut", "de", "Programm zum Startmenü hinzufügen"},
      {"SelectDir", "de", "Installationsordner auswählen"},
      {"DesktopShortcut", "fr", "Créer une icône sur le bureau"},
      {"SqlFound", "fr", "SQL Server trouvé : "},
      {"DeploySkipped", "fr", "La base du registre existe déjà et a été conservée avec ses données."},
      {"FolderLabel", "es", "Carpeta de instalación:"},
      {"SqlPassword", "es", "Contraseña:"},
      {"StartMenuShortcut", "es", "Agregar el programa al menú Inicio"},
      {"DesktopShortcut", "pt", "Criar ícone na área de trabalho"},
      {"AppDataFail", "pt", "Não foi possível detectar APPDATA para salvar as configurações do usuário."},
      {"SuccessMsg", "it", "Quorix Desk è installato. Il database QuorixDemo è pronto."},
      {"SqlMissing", "it", "MS SQL Server non è stato trovato. Verrà installato SQL Server Express."},
      {"Title", "de", "Quorix Desk Installer"},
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
    EXPECT_TRUE(text("SqlPasswordPrompt").contains(q("%1")));
  }
  // No letter lost: no text asks a question, so a '?' stands for a letter
  // that did not survive; Cyrillic only in Russian; and none of the words
  // that were once written without their accents is back.
  const std::pair<int, const char*> bare[] = {
      {2, "\\b(fur|Startmenu|hinzufugen|gepruft|Prufen|auswahlen|Fugen|Verknupfung|ausfuhrt)\\b"},
      {3,
       "\\b(Creer|icone|Demarr|apres|Pret|Verifi|cote|installe|telecharg|echoue|trouve|Deploi|terminee|prete|"
       "deja|ete|donnees|necessaire|executer?|creee|parametres|succes)\\b"},
      {4,
       "\\b(instalacion|menu|despues|encontro|instalara|conexion|fallo|configuracion|sesion|Contrasena|"
       "vacio|autenticacion|esta)\\b"},
      {5,
       "\\b(instalacao|icone|area|apos|nao|sera|possivel|conexao|concluida|esta|usuario|configuracoes|conteudo|"
       "ja|autenticacao)\\b"},
      {6, "\\b(e stato|gia|Verra|e installato|e pronto)\\b"},
  };
  for (const installer::Message& m : table) {
    for (int column = 0; column < 7; ++column) {
      const QString text = QString::fromUtf8(m.text[column]);
      SCOPED_TRACE(text.toStdString());
      EXPECT_FALSE(text.contains(u'?')) << m.key;
      EXPECT_EQ(cyrillic(text), column == 0) << m.key;
    }
    for (const auto& [column, words] : bare)
      EXPECT_FALSE(QString::fromUtf8(m.text[column])
                       .contains(QRegularExpression(q(words), QRegularExpression::CaseInsensitiveOption)))
          << m.key << " " << m.text[column];
  }
  // The selector names each language as its speakers write it.
  EXPECT_EQ(QStringList(std::begin(installer::kLanguageItems), std::end(installer::kLanguageItems)),
            QStringList({"Русский", "English", "Deutsch", "Français", "Español", "Português", "Italiano"}));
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

// The captions of the window, by control, and the table's key of each.
const std::pair<const char*, const char*> kCaptions[] = {
    {"FFolderLabel", "FolderLabel"},
    {"FLanguageLabel", "Language"},
    {"FBrowseButton", "Browse"},
    {"FDesktopShortcut", "DesktopShortcut"},
    {"FStartMenuShortcut", "StartMenuShortcut"},
    {"FRunAfterInstall", "RunAfterInstall"},
    {"FRegisterLabel", "RegisterLabel"},
    {"FRegisterDemo", "RegisterDemo"},
    {"FRegisterEmpty", "RegisterEmpty"},
    {"FSqlLoginLabel", "SqlLogin"},
    {"FSqlPasswordLabel", "SqlPassword"},
    {"FProgressLabel", "Ready"},
    {"FInstallButton", "Install"},
    {"FCloseButton", "Close"},
};

QString caption(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  return {};
}

TEST_F(InstallerFormTest, StartsWithTheDesignedControlsInTheSelectorsLanguage) {
  InstallerForm f;
  f.show();
  // The selector shows the language of the user's interface, and every text
  // is in it from the start.
  auto* combo = control<QComboBox>(f, "FLanguageCombo");
  EXPECT_EQ(combo->currentIndex(), installer::DetectLanguageIndex(QLocale::system().uiLanguages()));
  const QString code = installer::LanguageCode(combo->currentIndex());
  EXPECT_EQ(f.LanguageCode(), code);
  EXPECT_EQ(f.windowTitle(), installer::messageText(q("Title"), code));
  for (const auto& [name, key] : kCaptions)
    EXPECT_EQ(caption(control<QWidget>(f, name)), installer::messageText(q(key), code)) << name;
  EXPECT_EQ(control<QWidget>(f, "FSqlLoginEdit")->toolTip(), installer::messageText(q("SqlLoginHint"), code));

  const struct {
    const char* name;
    QRect bounds;  // width 0: as the control needs
  } controls[] = {
      {"FBannerImage", {16, 14, 634, 75}},     {"FFolderLabel", {16, 106, 640, 0}},
      {"FDesktopShortcut", {16, 162, 260, 0}}, {"FStartMenuShortcut", {300, 162, 260, 0}},
      {"FLanguageLabel", {16, 196, 0, 0}},     {"FProgressLabel", {16, 260, 640, 0}},
      {"FLog", {16, 282, 634, 240}},           {"FCloseButton", {556, 536, 95, 0}},
      {"FTargetEdit", {16, 128, 0, 0}},        {"FBrowseButton", {0, 126, 0, 0}},
      {"FLanguageCombo", {0, 192, 0, 0}},      {"FRunAfterInstall", {0, 194, 0, 0}},
      {"FInstallButton", {0, 536, 0, 0}},      {"FRegisterLabel", {16, 228, 0, 0}},
      {"FRegisterDemo", {0, 226, 0, 0}},       {"FRegisterEmpty", {0, 226, 0, 0}},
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
  }
  // The window as designed where the screen has room for it, and resizable.
  EXPECT_EQ(f.size(), QSize(664, 562));
  EXPECT_LT(f.minimumHeight(), 562);
  EXPECT_GT(f.maximumHeight(), 562);
  // The tab order is the order of creation.
  QStringList order;
  for (QWidget* w = control<QWidget>(f, "FTargetEdit"); order.size() < 7; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) order.append(w->objectName());
  EXPECT_EQ(order.mid(0, 3), QStringList({"FTargetEdit", "FBrowseButton", "FDesktopShortcut"}));
  EXPECT_EQ(combo->itemText(3), q("Français"));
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
    for (const auto& [name, key] : kCaptions) EXPECT_EQ(caption(control<QWidget>(f, name)), text(key)) << name;
    EXPECT_EQ(f.Msg(q("SelectDir")), text("SelectDir"));
    // Every text the window shows, its tips too, is of the language: no
    // Cyrillic but in Russian (the selector's items name each language in
    // its own words, the log holds what was written).
    QStringList shown = {f.windowTitle()};
    for (QWidget* w : f.findChildren<QWidget*>()) {
      if (w == combo || w == control<QWidget>(f, "FLog")) continue;
      shown << caption(w) << w->toolTip();
    }
    for (const QString& t : shown) EXPECT_TRUE(t.isEmpty() || cyrillic(t) == (code == q("ru"))) << t.toStdString();
    // A message is in it too.
    auto* target = control<QLineEdit>(f, "FTargetEdit");
    const QString folder = target->text();
    target->setText(q("  "));
    platform::MessageBox::clearShown();
    control<QPushButton>(f, "FInstallButton")->click();
    EXPECT_EQ(platform::MessageBox::shown(), QStringList{text("EmptyTarget")});
    target->setText(folder);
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
    EXPECT_EQ(progress->y(), c.shown ? 294 : 260);
    EXPECT_EQ(log->y(), c.shown ? 316 : 282);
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
