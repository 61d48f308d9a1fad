// The main window against the demo database: its start, the rights of each
// role, the list with its filters, the language switch and the help menu.

#include <gtest/gtest.h>

#include <QScrollBar>

#include <QScrollArea>

#include <algorithm>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

#include "db/connection.h"
#include "lang/formtranslation.h"
#include "lang/language.h"
#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/system.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "registry/commands.h"
#include "registry/mainwindow.h"
#include "testsupport.h"

namespace {

using registry::MainWindow;

QString q(const char* s) { return QString::fromUtf8(s); }

testsupport::DemoDatabase* demo = nullptr;

// The program's own folder with its language files (a test may point it
// elsewhere) and a fresh settings folder per test.
class MainWindowTest : public testsupport::FreshFoldersTest {
 protected:
  MainWindowTest() : FreshFoldersTest(ProgramFolder::Real) {}
  static void SetUpTestSuite() { demo = new testsupport::DemoDatabase; }
  static void TearDownTestSuite() {
    delete demo;
    demo = nullptr;
  }
  void SetUp() override {
    FreshFoldersTest::SetUp();
    platform::MessageBox::setTestMode(true);
    lang::resetLanguage();
  }
  void TearDown() override {
    platform::setShellOpenHook({});
    lang::resetLanguage();
    FreshFoldersTest::TearDown();
  }

  // A main window signed in as `user` (empty: the operating-system account,
  // an administrator of the demo database) and shown.
  std::unique_ptr<MainWindow> signIn(const QString& user = {}) {
    auto w = std::make_unique<MainWindow>();
    w->connection().open(user.isEmpty() ? demo->osLogin() : demo->sqlLogin(user));
    w->reopenRole();
    w->resize(1897, 1004);
    w->show();
    return w;
  }

  template <typename T>
  static T* child(MainWindow& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static QAction* action(MainWindow& w, const char* name) { return child<QAction>(w, name); }
  static QMenu* menu(MainWindow& w, const char* name) { return child<QMenu>(w, name); }
  static bool shown(QWidget* widget) { return !widget->isHidden(); }

  // Ids of the records the list shows.
  static QList<qlonglong> listed(MainWindow& w) {
    QList<qlonglong> ids;
    db::Dataset& ds = w.qLicList();
    for (int r = 0; r < ds.recordCount(); ++r) ids.append(ds.value(r, ds.field("id")).toLongLong());
    return ids;
  }
  static qlonglong count(const QString& sql) {
    db::Connection c;
    c.open(demo->osLogin());
    return c.query(sql).rows.at(0).at(0).toLongLong();
  }
};

TEST_F(MainWindowTest, RightsOfEachRole) {
  struct Case {
    const char* user;
    rights::Role role;
    bool creates;     // creation and management groups
    bool categories;  // "+" and "-"
    bool users;       // the users window: button, menu
  };
  const Case cases[] = {
      {"demo_admin", rights::Role::Administrator, true, true, true},
      {"demo_head", rights::Role::DepartmentHead, true, true, false},
      {"demo_resp", rights::Role::Responsible, true, false, false},
      {"demo_observer", rights::Role::Observer, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.user);
    auto w = signIn(k.user);
    EXPECT_EQ(w->role().role, k.role);
    // The export is everyone's; backup, restore and the change log the
    // administrator's.
    EXPECT_TRUE(shown(child<QPushButton>(*w, "Button12")));
    EXPECT_TRUE(menu(*w, "miReports")->menuAction()->isVisible());
    for (const char* name : {"miExportExcel", "Excel1"}) EXPECT_TRUE(action(*w, name)->isVisible()) << name;
    EXPECT_EQ(shown(child<QPushButton>(*w, "Button14")), k.users);
    for (const char* name : {"miViewLogs", "miBackupDB", "miRestoreDB"})
      EXPECT_EQ(action(*w, name)->isVisible(), k.users) << name;
    // Users: the administrator's alone.
    EXPECT_EQ(shown(child<QPushButton>(*w, "Button13")), k.users);
    EXPECT_EQ(menu(*w, "miAdministration")->menuAction()->isVisible(), k.users);
    EXPECT_EQ(action(*w, "miUsers")->isVisible() && action(*w, "miUsers")->isEnabled(), k.users);
    // The category buttons are everyone's to see.
    for (const char* name : {"Button1", "Button2"}) EXPECT_TRUE(shown(child<QPushButton>(*w, name))) << name;

    EXPECT_EQ(child<QGroupBox>(*w, "GroupBox5")->isEnabled(), k.creates);
    EXPECT_EQ(child<QGroupBox>(*w, "GroupBox4")->isEnabled(), k.creates);
    EXPECT_EQ(child<QPushButton>(*w, "Button6")->isEnabled(), k.creates);
    EXPECT_EQ(action(*w, "miCreateNew")->isEnabled(), k.creates);
    EXPECT_EQ(action(*w, "miClone")->isEnabled(), k.creates);
    EXPECT_EQ(action(*w, "N3")->isEnabled(), k.creates);
    EXPECT_EQ(action(*w, "N4")->isEnabled(), k.creates);
    // Editing, deleting and the cancels wait for a row to be chosen.
    for (const char* name : {"miEdit", "miDelete", "miCreationCancel", "miManagementCancel", "N1", "N2"})
      EXPECT_FALSE(action(*w, name)->isEnabled()) << name;
    EXPECT_EQ(child<QPushButton>(*w, "Button1")->isEnabled(), k.categories);
    EXPECT_EQ(child<QPushButton>(*w, "Button2")->isEnabled(), k.categories);

    // Whole rows are selected above the administrator.
    EXPECT_EQ(child<QTableView>(*w, "DBGrid1")->selectionBehavior(),
              k.role != rights::Role::Administrator ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Languages and help are everyone's.
    for (const char* name : {"miCreation", "miManagement", "miLanguage", "miHelp"})
      EXPECT_TRUE(menu(*w, name)->menuAction()->isVisible()) << name;
    // Every user sees the whole register.
    EXPECT_EQ(w->qLicList().recordCount(),
              count("select count(*) from licenses where dtdelete is null and active = 1"));
  }
}

// The status bar says what is listed, who is signed in, in which role, and
// where; the title names the login the database signed in.
TEST_F(MainWindowTest, TheStatusBarSaysWhatIsListedWhoAndWhere) {
  auto w = signIn("demo_head");
  lang::LoadLanguage(q("en"));
  w->LocalizeMainWindow();
  const auto status = [&](const char* name) { return child<QLabel>(*w, name)->text(); };
  EXPECT_EQ(status("StatusRecords"), QStringLiteral("Records: %1").arg(w->qLicList().recordCount()));
  EXPECT_EQ(status("StatusUser"), q("User: demo_head (Head of department)"));
  EXPECT_EQ(status("StatusDatabase"), QStringLiteral("Database: %1 (embedded)").arg(w->connection().database()));
  EXPECT_EQ(w->windowTitle(), q("Quorix Desk - demo_head"));
  // A search narrows the list, and the count follows it.
  child<QLineEdit>(*w, "Edit1")->setText(q("Крамвель Бэкап Сервер"));
  child<QPushButton>(*w, "Button3")->click();
  EXPECT_EQ(status("StatusRecords"), q("Records: 1"));
}

// The grid writes amounts as the language writes numbers; the cell's editor
// keeps the plain number.
TEST_F(MainWindowTest, AmountsFollowTheLanguage) {
  auto w = signIn("demo_head");
  auto* grid = child<QTableView>(*w, "DBGrid1");
  QAbstractItemModel* m = grid->model();
  int cost = -1, name = -1;
  for (int c = 0; c < m->columnCount(); ++c) {
    const QString field = m->headerData(c, Qt::Horizontal, lang::kFieldNameRole).toString();
    if (field == q("Стоимость")) cost = c;
    if (field == q("Наименование")) name = c;
  }
  ASSERT_GE(cost, 0);
  ASSERT_GE(name, 0);
  int row = 0;
  while (row < m->rowCount() &&
         m->index(row, name).data().toString() != q("Пихтабит CRM, подписка на 30 пользователей"))
    ++row;
  ASSERT_LT(row, m->rowCount());
  for (const auto& [code, shown] : {std::pair{"en", "324,000"}, {"de", "324.000"}}) {
    lang::LoadLanguage(q(code));
    w->LocalizeMainWindow();
    EXPECT_EQ(m->index(row, cost).data().toString(), q(shown)) << code;
    EXPECT_EQ(m->index(row, cost).data(Qt::EditRole).toString(), q("324000")) << code;
  }
}

TEST_F(MainWindowTest, StartFillsTheWindow) {
  auto w = signIn("demo_head");
  // The menu in its order, built once.
  QStringList top;
  for (QAction* a : w->menuBar()->actions()) top.append(a->menu() ? a->menu()->objectName() : QString());
  EXPECT_EQ(top, QStringList({"miCreation", "miManagement", "miAdministration", "miReports", "miView", "miLanguage",
                              "miHelp"}));
  w->FormShow();
  EXPECT_EQ(w->findChildren<QMenuBar*>().size(), 1);

  const QString version = child<QLabel>(*w, "Label14")->text();
  EXPECT_TRUE(version.startsWith(q("Версия 2.2.0.0 от "))) << version.toStdString();

  // The grid shows its 24 columns with their titles; flags as check boxes.
  auto* grid = child<QTableView>(*w, "DBGrid1");
  QAbstractItemModel* m = grid->model();
  ASSERT_EQ(m->columnCount(), 24);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), q("№"));
  EXPECT_EQ(m->headerData(7, Qt::Horizontal).toString(), q("Отказ до"));
  EXPECT_EQ(m->headerData(8, Qt::Horizontal).toString(), q("URL"));
  EXPECT_EQ(m->headerData(8, Qt::Horizontal, lang::kFieldNameRole).toString(), q("url"));
  EXPECT_EQ(grid->columnWidth(3), 172);
  {
    // The model keeps the item-model rules through refreshes.
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    w->qLicListRefresh();
    child<QCheckBox>(*w, "CheckBox1")->click();
  }
  EXPECT_TRUE(m->data(m->index(0, 18), Qt::CheckStateRole).isValid());
  EXPECT_TRUE(m->data(m->index(0, 20), Qt::CheckStateRole).isValid());
  // Dates read yyyy-mm-dd.
  EXPECT_TRUE(QDate::fromString(m->data(m->index(0, 5)).toString(), "yyyy-MM-dd").isValid());

  // The bulk-edit lists: all persons for a head of department, only the own
  // department.
  EXPECT_EQ(child<QComboBox>(*w, "gDBLookUpComboBox2")->count(), count("select count(*) from licworkersContacts"));
  EXPECT_EQ(child<QComboBox>(*w, "gDBLookupCombobox3")->count(), 1);
  EXPECT_EQ(child<QComboBox>(*w, "gDBLookupCombobox1")->count(),
            count("select count(*) from licCategories where dtdelete is null"));
  // Twins are hidden and disabled at start, the data-aware editors disabled.
  for (const char* name : {"gDBEdit1", "gDBCombobox1", "gDBLookupCombobox3", "gDBCheckbox2"}) {
    auto* twin = child<QWidget>(*w, name);
    EXPECT_TRUE(twin->isHidden() && !twin->isEnabled()) << name;
  }
  for (const char* name : {"DBEdit1", "DBLookupComboBox3", "DBCheckBox1", "DateTimePicker1"})
    EXPECT_FALSE(child<QWidget>(*w, name)->isEnabled()) << name;
}

// Every control above the grid keeps its designed place in a window as
// wide as the design; in a narrower one the groups flow into rows (the
// editor's widest group folds in two where even that is too wide), all of
// them above the grid and none cut off at the right edge.
TEST_F(MainWindowTest, ControlsAboveTheGridReachableAtEveryWidth) {
  auto w = signIn();
  auto* grid = child<QTableView>(*w, "DBGrid1");
  auto* strip = w->findChild<QScrollArea*>(q("TopStrip"));
  ASSERT_NE(strip, nullptr);
  const char* const groups[] = {"GroupBox2", "GroupBox5", "GroupBox4", "GroupBox1", "GroupBox3",
                                "Image1",    "Button14",  "Button13",  "Button12"};
  struct Width {
    int width;
    bool designed;  // every group at its designed place
    bool folded;    // the editor's fields in two rows
  };
  // The groups of the strip, which never lie over one another.
  const char* const blocks[] = {"GroupBox2", "GroupBox5", "GroupBox4", "GroupBox1", "GroupBox3", "Image1"};
  for (const Width& k : {Width{2100, true, false}, Width{1897, false, false}, Width{1366, false, false},
                         Width{1100, false, true}, Width{900, false, true}}) {
    SCOPED_TRACE(k.width);
    w->resize(k.width, 1004);
    QCoreApplication::processEvents();
    // As wide as the design, all in its one row: the banner, which comes
    // last, beside the editor.
    const int bannerTop = child<QWidget>(*w, "Image1")->mapTo(strip->widget(), QPoint(0, 0)).y();
    EXPECT_EQ(bannerTop < child<QWidget>(*w, "GroupBox2")->height(), k.designed) << "the design's row";
    for (const char* a : blocks)
      for (const char* b : blocks) {
        if (qstrcmp(a, b) >= 0) continue;
        QWidget* ca = child<QWidget>(*w, a);
        QWidget* cb = child<QWidget>(*w, b);
        EXPECT_FALSE(QRect(ca->mapTo(strip->widget(), QPoint(0, 0)), ca->size())
                         .intersects(QRect(cb->mapTo(strip->widget(), QPoint(0, 0)), cb->size())))
            << a << " over " << b;
      }
    EXPECT_EQ(child<QGroupBox>(*w, "GroupBox2")->height() > 200, k.folded);
    const QRect gridArea(grid->mapTo(w->centralWidget(), QPoint(0, 0)), grid->size());
    EXPECT_EQ(gridArea.right(), w->centralWidget()->width() - 9) << "the grid spans the window";
    EXPECT_LE(strip->geometry().bottom(), gridArea.top()) << "the strip above the grid";
    EXPECT_FALSE(strip->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(strip->verticalScrollBar()->isVisible());
    const QRect view(strip->viewport()->mapTo(w.get(), QPoint(0, 0)), strip->viewport()->size());
    for (const char* name : groups) {
      QWidget* c = child<QWidget>(*w, name);
      EXPECT_TRUE(view.contains(QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size()))) << name;
    }
  }
}

TEST_F(MainWindowTest, FiltersChangeTheListAndKeepTheRecord) {
  {
    db::Connection c;
    c.open(demo->osLogin());
    c.execute(
        q("insert into licenses (name, [type], DTexpire, active) values "
          "('Граница снизу', 'Лицензия', '2008-01-01', 1), ('Граница сверху', 'Договор', '2100-01-01', 1), "
          "('Без признака', 'Лицензия', '2030-01-01', NULL)"));
  }
  auto w = signIn();
  auto ids = [&] { return listed(*w); };
  auto idOf = [&](const char* name) { return count(q("select id from licenses where name = '%1'").arg(q(name))); };
  // The default range leaves out 1 January 2008 and keeps 1 January 2100;
  // "only active" leaves out a record whose flag is NULL.
  EXPECT_FALSE(ids().contains(idOf("Граница снизу")));
  EXPECT_TRUE(ids().contains(idOf("Граница сверху")));
  EXPECT_FALSE(ids().contains(idOf("Без признака")));
  const qlonglong active = count(
      "select count(*) from licenses where dtdelete is null and active = 1 "
      "and DTexpire > '2008-01-01'");
  EXPECT_EQ(ids().size(), active);

  // A record chosen in the list stays chosen through the filters.
  db::Dataset& ds = w->qLicList();
  const qlonglong contract = idOf("Граница сверху");
  ASSERT_TRUE(ds.locate("id", contract));
  auto* activeOnly = child<QCheckBox>(*w, "CheckBox1");
  activeOnly->click();
  EXPECT_EQ(ids().size(), count("select count(*) from licenses where dtdelete is null and DTexpire > '2008-01-01'"));
  EXPECT_TRUE(ids().contains(idOf("Без признака")));
  EXPECT_EQ(ds.value("id").toLongLong(), contract);

  auto* type = child<QComboBox>(*w, "ComboBox3");
  type->setCurrentIndex(1);  // contracts
  EXPECT_EQ(ids().size(), count(q("select count(*) from licenses where dtdelete is null and [type] = 'Договор' "
                                  "and DTexpire > '2008-01-01'")));
  EXPECT_EQ(ds.value("id").toLongLong(), contract);
  type->setCurrentIndex(2);  // licences: the contract is gone, the first row is current
  EXPECT_EQ(ids().size(), count(q("select count(*) from licenses where dtdelete is null and [type] = 'Лицензия' "
                                  "and DTexpire > '2008-01-01'")));
  EXPECT_EQ(ds.recNo(), 0);
  type->setCurrentIndex(0);

  auto* from = child<QDateTimeEdit>(*w, "DateTimePicker4");
  auto* to = child<QDateTimeEdit>(*w, "DateTimePicker5");
  from->setDateTime(QDateTime(QDate(2007, 12, 31), QTime(16, 47, 48)));
  EXPECT_TRUE(ids().contains(idOf("Граница снизу")));
  to->setDateTime(QDateTime(QDate(QDate::currentDate().year() + 2, 1, 1), QTime(0, 0)));
  EXPECT_FALSE(ids().contains(idOf("Граница сверху")));
  // Rows are numbered 1..n by days left, the expired first.
  const int number = ds.field(q("№"));
  const int days = ds.field(q("Осталось дней"));
  QMap<qlonglong, qlonglong> daysByNumber;
  for (int r = 0; r < ds.recordCount(); ++r)
    daysByNumber.insert(ds.value(r, number).toLongLong(), ds.value(r, days).toLongLong());
  ASSERT_EQ(daysByNumber.size(), ds.recordCount());
  EXPECT_EQ(daysByNumber.firstKey(), 1);
  EXPECT_EQ(daysByNumber.lastKey(), ds.recordCount());
  EXPECT_TRUE(std::is_sorted(daysByNumber.begin(), daysByNumber.end()));
}

TEST_F(MainWindowTest, LanguageSwitchRelocalisesAndIsRemembered) {
  testsupport::TempDir dir;
  for (const QString& f : QDir(testsupport::sourceDir() + "/dist").entryList({"lang_*.ini"}))
    QFile::copy(testsupport::sourceDir() + "/dist/" + f, dir.file(f));
  platform::setProgramDir(dir.path());
  auto w = signIn("demo_resp");
  auto* type = child<QComboBox>(*w, "ComboBox3");
  type->setCurrentIndex(1);
  const int contracts = w->qLicList().recordCount();

  w->setWindowTitle("Quorix Desk - demo_resp");  // as the sign-in leaves it
  QAction* english = action(*w, "miLang_en");
  ASSERT_NE(english, nullptr);
  EXPECT_FALSE(english->isChecked());
  english->trigger();

  EXPECT_EQ(platform::readIniString(platform::GetSettingsPath(false), "LANGUAGE", "Code"), "en");
  EXPECT_EQ(lang::GetCurrentLanguage(), "en");
  EXPECT_EQ(child<QPushButton>(*w, "Button6")->text(), "Create new");
  EXPECT_TRUE(child<QLabel>(*w, "Label14")->text().startsWith("Version 2.2.0.0"));
  EXPECT_EQ(child<QTableView>(*w, "DBGrid1")->model()->headerData(3, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(menu(*w, "miHelp")->title().remove(u'&'), "Help");
  EXPECT_EQ(w->windowTitle(), "Quorix Desk - demo_resp");
  // No column title is cut: a column widens where its new title needs it.
  auto* grid = child<QTableView>(*w, "DBGrid1");
  for (int i = 0; i < grid->model()->columnCount(); ++i)
    EXPECT_GE(grid->columnWidth(i), grid->horizontalHeader()->sectionSizeHint(i)) << i;
  // The type filter keeps its choice and still filters by it.
  EXPECT_EQ(type->currentIndex(), 1);
  EXPECT_EQ(type->currentText(), "Contracts");
  type->setCurrentIndex(0);
  type->setCurrentIndex(1);
  EXPECT_EQ(w->qLicList().recordCount(), contracts);
  // The check mark moved.
  EXPECT_TRUE(action(*w, "miLang_en")->isChecked());
  EXPECT_FALSE(action(*w, "miLang_ru")->isChecked());

  // The next start comes up in English.
  lang::resetLanguage();
  lang::InitLanguage();
  EXPECT_EQ(lang::GetCurrentLanguage(), "en");
  action(*w, "miLang_ru")->trigger();
  EXPECT_EQ(child<QPushButton>(*w, "Button6")->text(), q("Создать новый"));
}

TEST_F(MainWindowTest, HelpMenu) {
  testsupport::TempDir dir;
  platform::setProgramDir(dir.path());
  QStringList opened;
  platform::setShellOpenHook([&](const QString& path) { opened.append(QFileInfo(path).fileName()); });
  auto w = signIn("demo_observer");

  struct Case {
    const char* code;
    QStringList files;
    const char* expected;  // empty: the "not found" message
  };
  const Case cases[] = {
      {"ru", {"Quorix_User_Guide.docx", "Quorix_User_Guide_EN.docx"}, "Quorix_User_Guide.docx"},
      {"", {"Quorix_User_Guide.docx"}, "Quorix_User_Guide.docx"},
      {"de", {"Quorix_User_Guide_DE.docx", "Quorix_User_Guide_EN.docx"}, "Quorix_User_Guide_DE.docx"},
      {"de", {"Quorix_User_Guide_EN.docx", "Quorix_User_Guide.docx"}, "Quorix_User_Guide_EN.docx"},
      {"de", {"Quorix_User_Guide.docx"}, "Quorix_User_Guide.docx"},
      {"fr", {}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.file(f));
    for (const QString& f : k.files) testsupport::writeFile(dir.file(f), "guide");
    lang::LoadLanguage(k.code);
    opened.clear();
    platform::MessageBox::clearShown();
    action(*w, "miUserGuide")->trigger();
    if (*k.expected) {
      EXPECT_EQ(opened, QStringList{k.expected});
    } else {
      EXPECT_TRUE(opened.isEmpty());
      EXPECT_EQ(platform::MessageBox::shown(), QStringList{q("Руководство пользователя не найдено.")});
    }
  }

  QWidget* owner = nullptr;
  w->commands().setHandler(registry::Command::About, [&] { owner = w.get(); });
  action(*w, "miAbout")->trigger();
  EXPECT_EQ(owner, w.get());
}

// The guides the build makes beside the client are the ones the help menu
// opens: the Russian one at first, the English one once the language is.
TEST_F(MainWindowTest, HelpMenuOpensTheBuiltGuide) {
  if (!QUORIX_USER_GUIDES)
    GTEST_SKIP() << "this build makes no user guides: pandoc was not found when it was configured";
  QStringList opened;  // as canonical paths: empty for a file that is not there
  platform::setShellOpenHook([&](const QString& path) { opened.append(QFileInfo(path).canonicalFilePath()); });
  platform::MessageBox::clearShown();
  auto w = signIn("demo_observer");
  const QDir program(QFileInfo(testsupport::binDir()).canonicalFilePath());

  action(*w, "miUserGuide")->trigger();
  action(*w, "miLang_en")->trigger();
  action(*w, "miUserGuide")->trigger();

  EXPECT_EQ(opened,
            (QStringList{program.filePath("Quorix_User_Guide.docx"), program.filePath("Quorix_User_Guide_EN.docx")}));
  EXPECT_TRUE(platform::MessageBox::shown().isEmpty());
}

}  // namespace

namespace {

// A button counts as active by its own states, whatever its group says.
TEST(IsButtonActive, OwnStatesOnly) {
  QGroupBox group;
  auto* button = new QPushButton(&group);
  group.show();
  group.setEnabled(false);
  EXPECT_TRUE(registry::IsButtonActive(button));
  group.setEnabled(true);
  button->setEnabled(false);
  EXPECT_FALSE(registry::IsButtonActive(button));
  button->setEnabled(true);
  button->hide();
  EXPECT_FALSE(registry::IsButtonActive(button));
  group.hide();
  button->show();
  EXPECT_TRUE(registry::IsButtonActive(button));
  EXPECT_FALSE(registry::IsButtonActive(nullptr));
}

}  // namespace
