// The change-log viewer on the demo database: the newest thousand entries
// that match its filter, newest first, in a read-only grid; each entry's
// changes read out field by field; the list exported to a workbook.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include "../reports/workbookreader.h"
#include "admin/logtext.h"
#include "admin/logwindow.h"
#include "admin/roles.h"
#include "db/connection.h"
#include "lang/language.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "testsupport.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

const char* const kTitles[] = {"ID",        "Дата",        "Пользователь", "Роль",     "Отдел",
                               "Действие",  "Таблица",     "ID записи",    "Лицензия", "Договор",
                               "Изменения", "Комментарий", "Компьютер",    "Версия"};

// The [Fields] names of two columns, as the register's schema gives them.
QString fieldName(const QString& column) {
  if (column == q("name")) return q("Наименование");
  if (column == q("DTexpire")) return q("Дата окончания");
  return {};
}

class LogViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MessageBox::setTestMode(true);
    platform::FileDialog::setTestMode(true);
    platform::setShellOpenHook([this](const QString& path) { opened_.append(path); });
    lang::resetLanguage();
    c_.open(demo_.osLogin());
  }
  void TearDown() override {
    platform::setShellOpenHook({});
    lang::resetLanguage();
  }
  // Opens the viewer and runs `act` on it before it is closed.
  void open(const std::function<void(admin::LogWindow&)>& act) {
    bool shown = false;
    testsupport::onNextModal([&](QDialog* d) {
      shown = true;
      auto* w = qobject_cast<admin::LogWindow*>(d);
      EXPECT_NE(w, nullptr);
      if (w) act(*w);
      d->accept();
    });
    admin::viewLogs(nullptr, c_, fieldName);
    testsupport::handlePostedEvents();
    EXPECT_TRUE(shown);
  }
  void log(int id, const QDateTime& at, const char* user, const char* oldValues, const char* newValues,
           const char* action = "UPDATE", int record = 1, const char* name = "Офис") {
    c_.execute(q("insert into LicLogs (ID, LogDate, UserName, UserRole, ActionType, TableName, RecordID, "
                 "LicenseName, OldValues, NewValues) values (:id, :d, :u, 'Администратор', :a, 'licenses', :r, "
                 ":n, :o, :v)"),
               {{q("id"), id},
                {q("d"), at},
                {q("u"), q(user)},
                {q("a"), q(action)},
                {q("r"), record},
                {q("n"), q(name)},
                {q("o"), oldValues ? QVariant(q(oldValues)) : QVariant(QMetaType::fromType<QString>())},
                {q("v"), newValues ? QVariant(q(newValues)) : QVariant(QMetaType::fromType<QString>())}});
  }
  static QStringList column(admin::LogWindow& w, int c) {
    QStringList texts;
    QAbstractItemModel* m = w.grid()->model();
    for (int r = 0; r < m->rowCount(); ++r) texts.append(m->index(r, c).data().toString());
    return texts;
  }

  testsupport::DemoDatabase demo_;
  db::Connection c_;
  QStringList opened_;
};

TEST_F(LogViewer, ShowsTheNewestThousandNewestFirstReadOnlyWithinTheScreen) {
  c_.execute(q("delete from LicLogs"));
  for (int i = 1; i <= 1200; ++i)
    c_.execute(q("insert into LicLogs (ID, LogDate, ActionType, TableName) values (:id, :d, 'UPDATE', 'licenses')"),
               {{q("id"), i}, {q("d"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i * 60)}});
  open([&](admin::LogWindow& w) {
    EXPECT_EQ(w.windowTitle(), q("Просмотр логов"));
    // Designed 1520 x 650; the screen bounds it.
    const QRect area = w.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(w.frameGeometry()));
    if (area.width() >= 1600) {
      EXPECT_EQ(w.width(), 1520);
    }
    QAbstractItemModel* m = w.grid()->model();
    ASSERT_EQ(m->columnCount(), 14);
    for (int i = 0; i < 14; ++i) {
      EXPECT_EQ(m->headerData(i, Qt::Horizontal).toString(), q(kTitles[i]));
      // The designed width, or the title's where that needs more.
      EXPECT_EQ(w.grid()->columnWidth(i),
                qMax(admin::logColumnWidths()[i],
                     i == 1 ? w.grid()->columnWidth(1) : w.grid()->horizontalHeader()->sectionSizeHint(i)))
          << kTitles[i];
    }
    EXPECT_EQ(m->rowCount(), 1000);
    EXPECT_EQ(column(w, 0).mid(0, 3), (QStringList{q("1200"), q("1199"), q("1198")}));
    // The time of each entry, also at midnight.
    EXPECT_EQ(m->index(0, 1).data().toString(), q("2026-01-01 20:00:00"));
    EXPECT_EQ(m->index(999, 1).data().toString(), q("2026-01-01 03:21:00"));
    for (int c = 0; c < m->columnCount(); ++c) EXPECT_FALSE(m->flags(m->index(0, c)) & Qt::ItemIsEditable);
    EXPECT_EQ(w.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(w.grid()->selectionBehavior(), QAbstractItemView::SelectRows);
  });
  EXPECT_TRUE(platform::MessageBox::shown().isEmpty());
}

TEST_F(LogViewer, ReadsTheChangesFieldByFieldInTheUsersLanguage) {
  c_.execute(q("delete from LicLogs"));
  log(1, QDateTime(QDate(2026, 2, 1), QTime(9, 0)), "demo_admin", nullptr, R"({"name":"Офис","Qty":5})", "INSERT");
  log(2, QDateTime(QDate(2026, 2, 2), QTime(9, 0)), "demo_admin", R"({"name":"Офис","DTexpire":"2026-01-01"})",
      R"({"name":"Офис 365","DTexpire":null})");
  const struct {
    const char* language;
    const char* update;  // the newest entry's changes
    const char* insert;
    const char* action;
    const char* role;
    const char* title;
  } cases[] = {
      {"", "Наименование: Офис → Офис 365; Дата окончания: 2026-01-01 → (пусто)", "Наименование: Офис; Qty: 5",
       "Изменение", "Администратор", "Просмотр логов"},
      {"en", "Name: Офис → Офис 365; Expiry date: 2026-01-01 → (empty)", "Name: Офис; Qty: 5", "Changed",
       "Administrator", "View logs"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.language);
    if (*k.language) lang::LoadLanguage(q(k.language));
    open([&](admin::LogWindow& w) {
      EXPECT_EQ(w.windowTitle(), q(k.title));
      ASSERT_EQ(w.grid()->model()->rowCount(), 2);
      EXPECT_EQ(column(w, 10), (QStringList{q(k.update), q(k.insert)}));
      EXPECT_EQ(column(w, 5)[0], q(k.action));
      EXPECT_EQ(column(w, 3)[0], q(k.role));
      // The pane below shows the current entry whole, a line per field.
      w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
      EXPECT_EQ(w.findChild<QPlainTextEdit*>(q("Details"))->toPlainText(), q(k.update).replace(q("; "), q("\n")));
      // No Russian in the titles of an English session.
      for (int c = 0; *k.language && c < w.grid()->model()->columnCount(); ++c)
        for (const QChar ch : w.grid()->model()->headerData(c, Qt::Horizontal).toString())
          EXPECT_FALSE(ch.unicode() >= 0x400 && ch.unicode() < 0x500) << c;
    });
    lang::resetLanguage();
  }
}

TEST_F(LogViewer, FiltersByRecordUserAndDays) {
  c_.execute(q("delete from LicLogs"));
  const QDate day(2026, 3, 10);
  log(1, QDateTime(day, QTime(8, 0)), "demo_admin", nullptr, "{}", "INSERT", 7, "Офис");
  log(2, QDateTime(day.addDays(1), QTime(23, 59)), "demo_head", nullptr, "{}", "UPDATE", 7, "Офис");
  log(3, QDateTime(day.addDays(2), QTime(0, 0)), "demo_head", nullptr, "{}", "UPDATE", 8, "Антивирус");
  const struct {
    const char* record;
    const char* user;
    QDate from, to;
    QStringList ids;
  } cases[] = {
      {"", "", {}, {}, {q("3"), q("2"), q("1")}},
      {"7", "", {}, {}, {q("2"), q("1")}},
      {"вир", "", {}, {}, {q("3")}},
      {"", "demo_head", {}, {}, {q("3"), q("2")}},
      {"7", "demo_head", {}, {}, {q("2")}},
      {"", "", day.addDays(1), day.addDays(1), {q("2")}},
      {"", "", day.addDays(2), {}, {q("3")}},
      {"", "", {}, day, {q("1")}},
      {"99", "", {}, {}, {}},
  };
  open([&](admin::LogWindow& w) {
    auto* user = w.findChild<QComboBox*>(q("UserBox"));
    ASSERT_EQ(user->count(), 3);  // all, and each user the log names
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(k.record) + "|" + k.user);
      auto* record = w.findChild<QLineEdit*>(q("RecordEdit"));
      record->setText(q(k.record));
      user->setCurrentIndex(qMax(0, user->findData(q(k.user))));
      for (auto [check, edit, date] : {std::tuple{"FromCheck", "FromEdit", k.from}, {"ToCheck", "ToEdit", k.to}}) {
        w.findChild<QCheckBox*>(q(check))->setChecked(date.isValid());
        if (date.isValid()) w.findChild<QDateEdit*>(q(edit))->setDate(date);
      }
      w.applyFilter();
      EXPECT_EQ(column(w, 0), k.ids);
    }
    // Reset shows everything again.
    w.findChild<QPushButton*>(q("ResetButton"))->click();
    EXPECT_EQ(column(w, 0).size(), 3);
    EXPECT_TRUE(w.findChild<QLineEdit*>(q("RecordEdit"))->text().isEmpty());
  });
}

TEST_F(LogViewer, ExportsTheFilteredListWhereTheUserChoseAndOffersToOpenIt) {
  c_.execute(q("delete from LicLogs"));
  log(1, QDateTime(QDate(2026, 4, 1), QTime(10, 30)), "demo_admin", R"({"name":"=1+1"})", R"({"name":"Офис"})");
  log(2, QDateTime(QDate(2026, 4, 2), QTime(10, 30)), "demo_head", nullptr, R"({"name":"Другая"})", "INSERT", 9);
  testsupport::TempDir out;
  lang::LoadLanguage(q("en"));
  for (const bool openIt : {false, true}) {
    SCOPED_TRACE(openIt);
    opened_.clear();
    platform::MessageBox::clearShown();
    platform::FileDialog::setNextAnswer(out.path());
    platform::MessageBox::setNextAnswer(openIt ? platform::MessageBox::Answer::Yes : platform::MessageBox::Answer::No);
    QString path;
    open([&](admin::LogWindow& w) {
      w.findChild<QLineEdit*>(q("RecordEdit"))->setText(q("1"));
      w.applyFilter();
      w.findChild<QPushButton*>(q("ExportButton"))->click();
      testsupport::handlePostedEvents();
    });
    const QStringList files = QDir(out.path()).entryList({q("*.xlsx")}, QDir::Files, QDir::Time);
    ASSERT_FALSE(files.isEmpty());
    path = QDir::toNativeSeparators(QDir(out.path()).filePath(files.first()));
    ASSERT_EQ(platform::MessageBox::shown().size(), 1);
    EXPECT_TRUE(platform::MessageBox::shown()[0].contains(path)) << platform::MessageBox::shown()[0].toStdString();
    EXPECT_EQ(opened_, openIt ? QStringList{path} : QStringList());
    const reportstest::Sheet sheet = reportstest::readSheet(path);
    EXPECT_EQ(sheet.rows, 2) << "the titles and the one entry of record 1";
    EXPECT_EQ(sheet.cell(0, 10)->text, q("Changes"));
    EXPECT_EQ(sheet.cell(1, 0)->type, q("n"));
    EXPECT_EQ(sheet.cell(1, 1)->text, q("2026-04-01 10:30:00"));
    EXPECT_EQ(sheet.cell(1, 10)->text, q("Name: =1+1 → Офис"));
    EXPECT_FALSE(sheet.cell(1, 10)->formula);
  }
  // A cancelled choice writes nothing.
  const int before = int(QDir(out.path()).entryList({q("*.xlsx")}).size());
  platform::MessageBox::clearShown();
  open([&](admin::LogWindow& w) { w.findChild<QPushButton*>(q("ExportButton"))->click(); });
  EXPECT_EQ(int(QDir(out.path()).entryList({q("*.xlsx")}).size()), before);
  EXPECT_TRUE(platform::MessageBox::shown().isEmpty());
}

TEST_F(LogViewer, WithoutTheLogTableSaysSoAndShowsNoWindow) {
  c_.execute(q("drop table LicLogs"));
  // A window that should not come is closed by a watch that ends with the
  // test, whether or not it came.
  bool shown = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shown = true;
      d->reject();
    }
  });
  watch.start();
  admin::viewLogs(nullptr, c_);
  EXPECT_FALSE(shown);
  EXPECT_EQ(platform::MessageBox::shown(), QStringList{q("Таблица логов LicLogs не найдена.")});
}

// What an entry's JSON texts read as, field by field.
TEST(LogText, ChangesOfBothSidesInTheirOrder) {
  using C = admin::LogChange;
  const struct {
    const char* before;
    const char* after;
    QList<C> changes;
  } cases[] = {
      {R"({"name":"a","cost":1.5})",
       R"({"name":"b","cost":2})",
       {{q("name"), q("a"), q("b")}, {q("cost"), q("1.5"), q("2")}}},
      {nullptr,
       R"({"zeta":true,"alpha":null})",
       {{q("zeta"), std::nullopt, q("1")}, {q("alpha"), std::nullopt, q("")}}},
      {R"([{"id":7}])", "", {{q("id"), q("7"), std::nullopt}}},
      {"not json", nullptr, {{QString(), q("not json"), std::nullopt}}},
      {R"({"a":"x"})", R"({"b":"y"})", {{q("a"), q("x"), std::nullopt}, {q("b"), std::nullopt, q("y")}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.before ? k.before : "-");
    EXPECT_EQ(admin::logChanges(k.before ? q(k.before) : QString(), k.after ? q(k.after) : QString()), k.changes);
  }
}

TEST(LogText, RolesByNumberInTheUsersLanguageAndOwnNamesAsStored) {
  lang::LoadLanguage(q("en"));
  const struct {
    std::optional<int> id;
    const char* stored;
    const char* shown;
  } cases[] = {
      {1, "Администратор", "Administrator"},
      {2, "Руководитель отдела", "Head of department"},
      {std::nullopt, "Наблюдатель", "Observer"},
      {2, "Шеф отдела", "Шеф отдела"},
      {3, "", "Responsible person"},
      {std::nullopt, "", ""},
  };
  for (const auto& k : cases) EXPECT_EQ(admin::roleShown(k.id, q(k.stored)), q(k.shown)) << k.stored;
  lang::resetLanguage();
}

}  // namespace
