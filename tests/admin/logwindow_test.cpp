// The change-log viewer on the demo database: the newest thousand entries,
// newest first, in a read-only grid under the log's own titles.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include "admin/logwindow.h"
#include "db/connection.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "testsupport.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

const char* const kTitles[] = {
    "ID",       "Дата",    "Пользователь",    "Роль",           "Отдел",       "Действие",  "Таблица", "ID записи",
    "Лицензия", "Договор", "Старые значения", "Новые значения", "Комментарий", "Компьютер", "Версия"};
const int kWidths[] = {75, 120, 165, 100, 72, 72, 100, 100, 108, 115, 95, 90, 93, 154, 72};

class LogViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::MessageBox::setTestMode(true);
    lang::resetLanguage();
    c_.open(demo_.osLogin());
  }
  // What the viewer shows when opened: its caption, titles, widths, rows.
  struct Seen {
    bool shown = false;
    QString caption;
    QSize size;
    QStringList titles;
    QList<int> widths;
    int rows = 0;
    QStringList firstIds;
    bool editable = false;
    QAbstractItemView::SelectionBehavior selection = QAbstractItemView::SelectItems;
  };
  Seen open() {
    Seen seen;
    testsupport::onNextModal([&](QDialog* d) {
      seen.shown = true;
      seen.caption = d->windowTitle();
      seen.size = d->size();
      auto* grid = d->findChild<QTableView*>();
      ASSERT_NE(grid, nullptr);
      QAbstractItemModel* m = grid->model();
      for (int c = 0; c < m->columnCount(); ++c) {
        seen.titles.append(m->headerData(c, Qt::Horizontal).toString());
        seen.widths.append(grid->columnWidth(c));
      }
      seen.rows = m->rowCount();
      for (int r = 0; r < qMin(3, seen.rows); ++r) seen.firstIds.append(m->index(r, 0).data().toString());
      for (int r = 0; r < seen.rows; r += 97)
        for (int c = 0; c < m->columnCount(); ++c)
          if (m->flags(m->index(r, c)) & Qt::ItemIsEditable) seen.editable = true;
      seen.editable = seen.editable || grid->editTriggers() != QAbstractItemView::NoEditTriggers;
      seen.selection = grid->selectionBehavior();
      d->accept();
    });
    admin::viewLogs(nullptr, c_);
    testsupport::handlePostedEvents();
    return seen;
  }

  testsupport::DemoDatabase demo_;
  db::Connection c_;
};

TEST_F(LogViewer, ShowsTheNewestThousandNewestFirstReadOnly) {
  c_.execute(q("delete from LicLogs"));
  for (int i = 1; i <= 1200; ++i)
    c_.execute(q("insert into LicLogs (ID, LogDate, ActionType, TableName) values (:id, :d, 'UPDATE', 'licenses')"),
               {{q("id"), i}, {q("d"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(i * 60)}});
  const Seen seen = open();
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.caption, q("Просмотр логов"));
  EXPECT_EQ(seen.size, QSize(1520, 650));
  ASSERT_EQ(seen.titles.size(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(seen.titles[i], q(kTitles[i]));
    EXPECT_EQ(seen.widths[i], kWidths[i]) << kTitles[i];
  }
  EXPECT_EQ(seen.rows, 1000);
  EXPECT_EQ(seen.firstIds, (QStringList{q("1200"), q("1199"), q("1198")}));
  EXPECT_FALSE(seen.editable);
  EXPECT_EQ(seen.selection, QAbstractItemView::SelectRows);
  EXPECT_TRUE(platform::MessageBox::shown().isEmpty());
}

TEST_F(LogViewer, EmptyLogShowsTheTitlesInTheUsersLanguage) {
  c_.execute(q("delete from LicLogs"));
  lang::LoadLanguage(q("en"));
  const Seen seen = open();
  lang::resetLanguage();
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.caption, q("View logs"));
  EXPECT_EQ(seen.titles, (QStringList{q("ID"), q("Date"), q("User"), q("Role"), q("Department"), q("Action"),
                                      q("Table"), q("Record ID"), q("Licence"), q("Contract"), q("Old values"),
                                      q("New values"), q("Comment"), q("Computer"), q("Version")}));
  // The columns keep their widths whatever the language.
  EXPECT_EQ(seen.widths, QList<int>(std::begin(kWidths), std::end(kWidths)));
  EXPECT_EQ(seen.rows, 0);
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

}  // namespace
