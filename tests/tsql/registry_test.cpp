// The register on a T-SQL server, through the main window and the ODBC
// backend: the list with every filter, search field and sort answering as it
// does on the embedded engine, the colour bands from the server's days left,
// every kind of write with its optimistic check and the change log the
// triggers write for it, and the export, import, cost totals and expiring
// list.

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "../registry/windowtest.h"
#include "../reports/workbookreader.h"
#include "db/connection.h"
#include "db/datasetmodel.h"
#include "lang/language.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "register/duelist.h"
#include "register/gridrules.h"
#include "register/registersettings.h"
#include "register/totals.h"
#include "registry/duewindow.h"
#include "registry/importwindow.h"
#include "registry/listmodel.h"
#include "registry/mainwindow.h"
#include "registry/recordeditor.h"
#include "registry/registerlist.h"
#include "registry/reportcommands.h"
#include "registry/rowcolors.h"
#include "registry/totalswindow.h"
#include "reports/rowcolors.h"
#include "testsupport.h"
#include "tsqlserver.h"

namespace {

using platform::MessageBox;
using registry::MainWindow;
using windowtest::kOtherDeptRow;
using windowtest::kOwnRow;
using windowtest::kSameDeptRow;
using windowtest::q;

std::string s(const QString& text) { return text.toStdString(); }

// The texts that hold no letter of the other alphabet, in their order.
// Babelfish orders Cyrillic_General_CI_AS by the Russian rules of its
// collation library, Cyrillic letters before Latin ones, where SQL Server
// and the embedded engine put Latin first; within one alphabet all three
// agree.
QStringList ofOneAlphabet(const QStringList& texts, bool latin) {
  static const QRegularExpression other[] = {QRegularExpression(QStringLiteral("[A-Za-z]")),
                                             QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))};
  QStringList kept;
  for (const QString& t : texts)
    if (!t.contains(other[latin ? 1 : 0])) kept << t;
  return kept;
}

// The list's fields that both engines must answer alike, row by row: all but
// the row number (ties in days left are numbered in any order) and who last
// changed a sample record (the account that made each database).
const QStringList kComparedFields = QString::fromUtf8(
                                        "id|Наименование|Дата начала|Дата окончания|Осталось дней|url|Описание|"
                                        "Стоимость|Ответственный|Категория|За 15 дней|За 30 дней|За 90 дней|"
                                        "Активная|Тип|Номер договора|Наименование контрагента|Отдел|dtdelete|"
                                        "category|responsible|login|DeptID|Количество")
                                        .split(u'|');

class RegisterOnServer : public tsqltest::TsqlWindowTest, protected windowtest::WindowControls {
 protected:
  void SetUp() override {
    TsqlWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The tests open the expiring list themselves.
    registry::setShowDueAtSignIn(false);
  }
  void TearDown() override {
    admin_.reset();
    TsqlWindowTest::TearDown();
  }

  // A shown main window signed in as a demo login on the test database, or
  // on the embedded demo database.
  std::unique_ptr<MainWindow> signIn(const char* login) {
    auto w = std::make_unique<MainWindow>();
    open(w->connection(), q(login), tsqltest::kDemoPassword);
    return shown(std::move(w), login);
  }
  std::unique_ptr<MainWindow> signInEmbedded(const char* login) {
    if (!demo_) demo_ = std::make_unique<testsupport::DemoDatabase>();
    auto w = std::make_unique<MainWindow>();
    w->connection().open(demo_->sqlLogin(q(login)));
    return shown(std::move(w), login);
  }
  static std::unique_ptr<MainWindow> shown(std::unique_ptr<MainWindow> w, const char* login) {
    w->editor().setSignInUser(q(login));
    w->reopenRole();
    w->resize(1897, 1004);
    w->show();
    return w;
  }

  // A statement on the test database as its administrator, on a connection
  // of its own: another user, or a look at what the server holds.
  db::Result sql(const QString& text, const db::Params& params = {}) {
    if (!admin_) {
      admin_ = std::make_unique<db::Connection>();
      open(*admin_);
    }
    return admin_->run(text, params).result;
  }
  QVariant column(const QString& name, const char* col) {
    const db::Result r = sql(QStringLiteral("SELECT %1 FROM licenses WHERE name = :n").arg(q(col)), {{q("n"), name}});
    return r.rows.isEmpty() ? QVariant() : r.rows[0][0];
  }
  int lastLogId() { return sql(q("SELECT COALESCE(MAX(ID), 0) FROM LicLogs")).rows.at(0).at(0).toInt(); }

  // A row of the change log, its values as JSON objects.
  struct LogRow {
    QString user, role, department, action, comment;
    int record = 0;
    QJsonObject oldValues, newValues;
  };
  QList<LogRow> logSince(int id) {
    const db::Result r =
        sql(q("SELECT UserName, UserRole, UserDepartment, ActionType, TableName, RecordID, OldValues, NewValues, "
              "Comment FROM LicLogs WHERE ID > :id ORDER BY ID"),
            {{q("id"), id}});
    QList<LogRow> rows;
    for (int i = 0; i < r.rows.size(); ++i) {
      EXPECT_EQ(r.value(i, q("TableName")).toString(), q("licenses"));
      rows.append({r.value(i, q("UserName")).toString(), r.value(i, q("UserRole")).toString(),
                   r.value(i, q("UserDepartment")).toString(), r.value(i, q("ActionType")).toString(),
                   r.value(i, q("Comment")).toString(), r.value(i, q("RecordID")).toInt(),
                   QJsonDocument::fromJson(r.value(i, q("OldValues")).toString().toUtf8()).object(),
                   QJsonDocument::fromJson(r.value(i, q("NewValues")).toString().toUtf8()).object()});
    }
    return rows;
  }

  // The list's value of a field in a row, as the grid shows it.
  static QString shownValue(MainWindow& w, int row, const QString& field) {
    return db::DatasetModel::displayText(w.qLicList().value(row, w.qLicList().field(field)));
  }
  static QString shownValue(MainWindow& w, int row, const char* field) { return shownValue(w, row, q(field)); }
  // The rows of the list, each as the texts of the compared fields.
  static QStringList listRows(MainWindow& w) {
    QStringList rows;
    for (int r = 0; r < w.qLicList().recordCount(); ++r) {
      QStringList cells;
      for (const QString& f : kComparedFields) cells << shownValue(w, r, f);
      rows << cells.join(u'|');
    }
    return rows;
  }
  static QStringList listColumn(MainWindow& w, const char* field) {
    QStringList values;
    for (int r = 0; r < w.qLicList().recordCount(); ++r) values << shownValue(w, r, field);
    return values;
  }

  // The filter as the user sets it, and back to its defaults with every
  // record shown again.
  static void setFilter(MainWindow& w, const QDateTime& from, const QDateTime& to, int type, bool activeOnly) {
    child<QDateTimeEdit>(w, "DateTimePicker4")->setDateTime(from);
    child<QDateTimeEdit>(w, "DateTimePicker5")->setDateTime(to);
    child<QComboBox>(w, "ComboBox3")->setCurrentIndex(type);
    if (auto* box = child<QCheckBox>(w, "CheckBox1"); box->isChecked() != activeOnly) box->click();
  }
  static void resetList(MainWindow& w) {
    const QTime time(16, 47, 48);
    setFilter(w, QDateTime(QDate(2008, 1, 1), time), QDateTime(QDate(2100, 1, 1), time), 0, true);
    button(w, "Button9")->click();
  }
  // A search as the user makes it: the field, then its text, name or date.
  static void search(MainWindow& w, int field, const QString& text, const QDate& date = {}) {
    child<QComboBox>(w, "ComboBox1")->setCurrentIndex(field);
    child<QLineEdit>(w, "Edit1")->setText(text);
    child<QComboBox>(w, "ComboBox2")->setEditText(text);
    if (date.isValid()) child<QDateEdit>(w, "DateTimePicker3")->setDate(date);
    button(w, "Button3")->click();
  }
  // A click on the title of a field's column.
  static void clickTitle(MainWindow& w, const char* field) {
    QHeaderView* h = grid(w)->horizontalHeader();
    const int c = columnOf(w, field);
    grid(w)->scrollTo(grid(w)->model()->index(0, c));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
  }
  // A cell's pixel in the grid, away from its text.
  static QRgb pixelAt(MainWindow& w, int row, const char* field) {
    QTableView* g = grid(w);
    const QModelIndex at = g->model()->index(row, columnOf(w, field));
    g->scrollTo(at);
    return g->viewport()->grab().toImage().pixel(g->visualRect(at).topLeft() + QPoint(3, 3)) & 0xFFFFFF;
  }

  std::unique_ptr<db::Connection> admin_;
  std::unique_ptr<testsupport::DemoDatabase> demo_;
};

// One table of what the user does with the list, done on both engines: each
// answers with the same records, and where the list is sorted in the same
// order of the sort column.
TEST_F(RegisterOnServer, ListAnswersAsOnTheEmbeddedEngine) {
  const QDate today = QDate::currentDate();
  const QTime time(16, 47, 48);
  using Act = std::function<void(MainWindow&)>;
  auto filter = [&](int fromDays, int toDays, int type, bool activeOnly) -> Act {
    return [=](MainWindow& w) {
      setFilter(w, QDateTime(today.addDays(fromDays), time), QDateTime(today.addDays(toDays), time), type, activeOnly);
    };
  };
  auto find = [](int field, const char* text, QDate date = {}) -> Act {
    return [=](MainWindow& w) { search(w, field, q(text), date); };
  };
  struct Case {
    const char* name;
    Act act;
    const char* sortedBy = nullptr;  // the field whose order both must share
    bool none = false;               // no record answers
  };
  const std::vector<Case> cases = {
      {"the default filter", [](MainWindow&) {}},
      {"inactive records too", filter(-5000, 30000, 0, false)},
      {"contracts", filter(-5000, 30000, 1, true)},
      {"licences, inactive too", filter(-5000, 30000, 2, false)},
      // The bounds carry the filter's time of day: records expiring on
      // either bound, and today's, fall the same way on both engines.
      {"expiring from today to 14 days", filter(0, 14, 0, true)},
      {"expired within a year", filter(-365, -1, 0, false)},
      {"name", find(0, "ладогрид")},
      {"name, a quote and a pattern sign typed", find(0, "O'Brien_%"), nullptr, true},
      {"start date", find(1, "", today.addDays(-358))},
      {"expiry date", find(2, "", today.addDays(7))},
      {"days left: none", find(3, "0")},
      {"days left: a week ago", find(3, "-7")},
      {"days left: two weeks", find(3, "14")},
      {"description", find(4, "продл")},
      {"responsible person", find(5, "Белов Сергей Игоревич")},
      {"category", find(6, "Облачные сервисы")},
      {"contract number", find(7, "ТВ-")},
      {"contractor", find(8, "Тальвирон")},
      {"department", find(9, "Бухгалтерия")},
      {"search and filter together",
       [&](MainWindow& w) {
         filter(-5000, 30000, 2, false)(w);
         search(w, 8, q("ООО"));
       }},
  };
  std::vector<Case> sorts;
  for (const char* field :
       {"№", "Номер договора", "Наименование контрагента", "Наименование", "Дата начала", "Дата окончания",
        "Осталось дней", "url", "Описание", "Количество", "Стоимость", "Ответственный", "Категория", "Тип", "Отдел"})
    sorts.push_back({field, [field](MainWindow& w) { clickTitle(w, field); }, field});
  // A second click sorts backwards; a sort keeps the search.
  sorts.push_back({"Осталось дней, backwards",
                   [](MainWindow& w) {
                     clickTitle(w, "Осталось дней");
                     clickTitle(w, "Осталось дней");
                   },
                   "Осталось дней"});
  sorts.push_back({"Наименование after a search",
                   [](MainWindow& w) {
                     search(w, 0, q("о"));
                     clickTitle(w, "Наименование");
                   },
                   "Наименование"});

  auto server = signIn("demo_admin");
  auto embedded = signInEmbedded("demo_admin");
  const bool babelfish = tsqltest::isBabelfish(server->connection());
  // Each column is aligned alike on both engines, whatever type an engine
  // reads its values as (the numbers to the right).
  for (int c = 0; c < server->list().model()->columnCount(); ++c)
    EXPECT_EQ(server->list().model()->index(0, c).data(Qt::TextAlignmentRole),
              embedded->list().model()->index(0, c).data(Qt::TextAlignmentRole))
        << server->list().model()->columns()[c].field.toStdString();
  std::vector<Case> all = cases;
  all.insert(all.end(), sorts.begin(), sorts.end());
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    for (MainWindow* w : {server.get(), embedded.get()}) {
      resetList(*w);
      c.act(*w);
    }
    ASSERT_EQ(MessageBox::shown(), QStringList{});
    const QStringList got = listRows(*server);
    EXPECT_EQ(got.isEmpty(), c.none) << got.size() << " records";
    if (c.sortedBy && !babelfish) {
      EXPECT_EQ(listColumn(*server, c.sortedBy), listColumn(*embedded, c.sortedBy));
    }
    if (c.sortedBy && babelfish) {
      for (const bool latin : {false, true})
        EXPECT_EQ(ofOneAlphabet(listColumn(*server, c.sortedBy), latin),
                  ofOneAlphabet(listColumn(*embedded, c.sortedBy), latin))
            << (latin ? "Latin" : "Cyrillic");
    }
    QStringList want = listRows(*embedded);
    QStringList sortedGot = got;
    sortedGot.sort();
    want.sort();
    EXPECT_EQ(sortedGot, want);
  }
}

// Each band of days left, as the server counts them from its own date, has
// records, shows the days clamped at 0 and paints them in its colours; the
// row numbers count the records by their days left.
TEST_F(RegisterOnServer, BandsFromTheServersDaysLeft) {
  auto w = signIn("demo_head");
  child<QCheckBox>(*w, "CheckBox1")->click();  // inactive records too
  const QDate today = QDate::currentDate();
  db::Dataset& list = w->qLicList();
  ASSERT_GT(list.recordCount(), 40);
  struct Band {
    int from, to;
    QRgb background;
    int firstRow = -1;
  };
  Band bands[] = {
      {-100000, 0, 0x000000}, {1, 14, 0xFF2C00}, {15, 29, 0xFF6C00}, {30, 89, 0xFFBE00}, {90, 100000, 0xFFFFFF}};
  for (int r = 0; r < list.recordCount(); ++r) {
    const int days = int(today.daysTo(list.value(r, list.field(q("Дата окончания"))).toDate()));
    EXPECT_EQ(list.value(r, list.field(q("Осталось дней"))).toInt(), std::max(days, 0))
        << s(shownValue(*w, r, "Наименование"));
    for (Band& b : bands)
      if (days >= b.from && days <= b.to && b.firstRow < 0) b.firstRow = r;
  }
  for (const Band& b : bands) {
    SCOPED_TRACE(b.from);
    ASSERT_GE(b.firstRow, 0) << "no record in the band";
    EXPECT_EQ(registry::rowColors(list.value(b.firstRow, list.field(q("Осталось дней")))).background.rgb() & 0xFFFFFF,
              b.background);
    EXPECT_EQ(pixelAt(*w, b.firstRow, "Осталось дней"), b.background);
    EXPECT_EQ(pixelAt(*w, b.firstRow, "№"), b.background);
  }
  // Row 1 is the record expiring first.
  clickTitle(*w, "№");
  QDate previous;
  for (int r = 0; r < list.recordCount(); ++r) {
    EXPECT_EQ(shownValue(*w, r, "№"), QString::number(r + 1));
    const QDate expires = list.value(r, list.field(q("Дата окончания"))).toDate();
    EXPECT_GE(expires, previous) << r;
    previous = expires;
  }
}

// Create, clone, edit and delete by an editor, each written as the user
// asked and logged by the triggers with the editor's name, role and
// department and the values that changed.
TEST_F(RegisterOnServer, EveryWriteOfAnEditorAndItsLogRow) {
  const QDate today = QDate::currentDate();
  const QString name = q("Запись, созданная на сервере");
  const QString notes = q("O'Brien; -- [не] 100% «текст»");
  auto w = signIn("demo_head");
  const auto expectLog = [&](const LogRow& log, const char* action, const QString& record) {
    EXPECT_EQ(log.user, q("demo_head"));
    EXPECT_EQ(log.role, q("Руководитель отдела"));
    EXPECT_EQ(log.department, q("Отдел информационных технологий"));
    EXPECT_EQ(log.action, q(action));
    EXPECT_EQ(log.record, column(record, "id").toInt());
  };

  int mark = lastLogId();
  button(*w, "Button6")->click();
  type(*w, "DBEdit1", name);
  type(*w, "DBEdit2", notes);
  type(*w, "DBEdit4", q("1234,50"));
  child<QDateEdit>(*w, "DateTimePicker2")->setDate(today.addDays(20));
  child<QComboBox>(*w, "DBLookupComboBox1")->setCurrentIndex(2);  // Информационная безопасность
  button(*w, "Button6")->click();
  ASSERT_EQ(MessageBox::shown(), QStringList{});
  EXPECT_EQ(column(name, "notes").toString(), notes);
  EXPECT_EQ(column(name, "DTexpire").toDate(), today.addDays(20));
  EXPECT_EQ(column(name, "DeptID").toInt(), 1) << "a head's new record is the department's";
  EXPECT_EQ(column(name, "category").toInt(), 3);
  EXPECT_EQ(column(name, "cost").toDouble(), 1234.5);
  EXPECT_EQ(column(name, "lastChangeUser").toString(), q("demo_head"));
  EXPECT_EQ(shownValue(*w, rowOf(*w, "Запись, созданная на сервере"), "Осталось дней"), q("20"));
  {
    const QList<LogRow> log = logSince(mark);
    ASSERT_EQ(log.size(), 1);
    expectLog(log[0], "INSERT", name);
    EXPECT_TRUE(log[0].oldValues.isEmpty());
    EXPECT_EQ(log[0].newValues.value(q("name")).toString(), name);
    EXPECT_EQ(log[0].newValues.value(q("notes")).toString(), notes);
    EXPECT_EQ(log[0].newValues.value(q("DTexpire")).toString(), today.addDays(20).toString(Qt::ISODate));
    EXPECT_EQ(log[0].newValues.value(q("category")).toInt(), 3);
    EXPECT_FALSE(log[0].newValues.contains(q("daysleft")));
  }

  const QString copy = q("Копия записи с сервера");
  mark = lastLogId();
  click(*w, "Запись, созданная на сервере");
  button(*w, "Button7")->click();
  type(*w, "DBEdit1", copy);
  button(*w, "Button7")->click();
  ASSERT_EQ(MessageBox::shown(), QStringList{});
  EXPECT_EQ(column(copy, "notes").toString(), notes);
  EXPECT_NE(column(copy, "id"), column(name, "id"));
  {
    const QList<LogRow> log = logSince(mark);
    ASSERT_EQ(log.size(), 1);
    expectLog(log[0], "INSERT", copy);
    EXPECT_EQ(log[0].newValues.value(q("name")).toString(), copy);
  }

  mark = lastLogId();
  click(*w, "Копия записи с сервера");
  button(*w, "Button4")->click();
  type(*w, "DBEdit2", q("Правка на сервере"));
  type(*w, "DBEdit4", QString());
  button(*w, "Button4")->click();
  ASSERT_EQ(MessageBox::shown(), QStringList{});
  EXPECT_EQ(column(copy, "notes").toString(), q("Правка на сервере"));
  EXPECT_TRUE(column(copy, "cost").isNull());
  {
    const QList<LogRow> log = logSince(mark);
    ASSERT_EQ(log.size(), 1);
    expectLog(log[0], "UPDATE", copy);
    EXPECT_EQ(log[0].oldValues.value(q("notes")).toString(), notes);
    EXPECT_EQ(log[0].newValues.value(q("notes")).toString(), q("Правка на сервере"));
    EXPECT_EQ(log[0].oldValues.value(q("cost")).toDouble(), 1234.5);
    EXPECT_TRUE(log[0].newValues.value(q("cost")).isNull());
    EXPECT_TRUE(log[0].newValues.contains(q("lastChange")));
    EXPECT_FALSE(log[0].newValues.contains(q("name"))) << "only what changed";
  }

  mark = lastLogId();
  click(*w, "Копия записи с сервера");
  MessageBox::setNextAnswer(MessageBox::Answer::Ok);
  button(*w, "Button5")->click();
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Удалить выбранную лицензию?")});
  MessageBox::clearShown();
  EXPECT_FALSE(column(copy, "dtdelete").isNull());
  EXPECT_FALSE(listColumn(*w, "Наименование").contains(copy));
  EXPECT_TRUE(listColumn(*w, "Наименование").contains(name));
  {
    const QList<LogRow> log = logSince(mark);
    ASSERT_EQ(log.size(), 1);
    expectLog(log[0], "DELETE", copy);
    EXPECT_EQ(log[0].comment, q("Запись помечена как удалённая"));
    EXPECT_TRUE(log[0].oldValues.value(q("dtdelete")).isNull());
    EXPECT_FALSE(log[0].newValues.value(q("dtdelete")).toString().isEmpty());
  }

  // A responsible person edits a record of their own: the log names them
  // in their role.
  auto resp = signIn("demo_resp");
  mark = lastLogId();
  click(*resp, kOwnRow);
  button(*resp, "Button4")->click();
  type(*resp, "DBEdit3", q("https://kramvel.example/backup/renewal?a=1&b=2"));
  button(*resp, "Button4")->click();
  ASSERT_EQ(MessageBox::shown(), QStringList{});
  const QList<LogRow> log = logSince(mark);
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log[0].user, q("demo_resp"));
  EXPECT_EQ(log[0].role, q("Ответственный"));
  EXPECT_EQ(log[0].newValues.value(q("url")).toString(), q("https://kramvel.example/backup/renewal?a=1&b=2"));
}

// Another user changes a record underneath an edit, a bulk edit and a
// delete: the save is refused with the message, nothing of it is written
// (on the server's transaction, every row or none), and after the cancel
// the same command goes through.
TEST_F(RegisterOnServer, OptimisticCheckAgainstASecondConnection) {
  auto w = signIn("demo_head");
  const QString other = q(kSameDeptRow);
  const auto refusedOnce = [] {
    ASSERT_EQ(MessageBox::shown().size(), 1) << s(MessageBox::shown().join(u'\n'));
    EXPECT_TRUE(MessageBox::shown()[0].contains(q("другим пользователем"))) << s(MessageBox::shown()[0]);
    MessageBox::clearShown();
  };

  // A single edit.
  click(*w, kSameDeptRow);
  button(*w, "Button4")->click();
  type(*w, "DBEdit2", q("Правка руководителя"));
  sql(q("UPDATE licenses SET notes = N'Правка коллеги' WHERE name = :n"), {{q("n"), other}});
  button(*w, "Button4")->click();
  refusedOnce();
  EXPECT_EQ(column(other, "notes").toString(), q("Правка коллеги"));
  EXPECT_TRUE(w->inWorkingMode());
  // Cancel may ask before it drops what was typed; the answer is yes.
  const auto cancelEdit = [&] {
    MessageBox::setNextAnswer(MessageBox::Answer::Yes);
    button(*w, "Button11")->click();
    EXPECT_FALSE(w->inWorkingMode());
    MessageBox::setTestMode(true);  // an answer left unasked goes too
  };
  cancelEdit();
  click(*w, kSameDeptRow);
  button(*w, "Button4")->click();
  type(*w, "DBEdit2", q("Правка руководителя"));
  button(*w, "Button4")->click();
  ASSERT_EQ(MessageBox::shown(), QStringList{});
  EXPECT_EQ(column(other, "notes").toString(), q("Правка руководителя"));

  // A bulk edit of every record of the department, selected with Ctrl+A.
  search(*w, 9, q("Отдел информационных технологий"));
  const int rows = w->qLicList().recordCount();
  ASSERT_GT(rows, 5);
  const auto selectAllAndEdit = [&] {
    grid(*w)->setFocus();
    QTest::keyClick(grid(*w), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(w->list().selectedRows().size(), rows);
    button(*w, "Button4")->click();
    type(*w, "gDBEdit8", q("ООО «Общий подрядчик»"));
  };
  const auto agents = [&] {
    return sql(q("SELECT count(*) FROM licenses WHERE DeptID = 1 AND dtdelete IS NULL AND agentName = "
                 "N'ООО «Общий подрядчик»'"))
        .rows.at(0)
        .at(0)
        .toInt();
  };
  selectAllAndEdit();
  sql(q("UPDATE licenses SET agentName = N'ООО «Другой подрядчик»' WHERE name = :n"), {{q("n"), q(kOwnRow)}});
  int mark = lastLogId();
  button(*w, "Button4")->click();
  refusedOnce();
  EXPECT_EQ(agents(), 0) << "no row of the refused bulk edit is written";
  EXPECT_TRUE(logSince(mark).isEmpty());
  cancelEdit();
  selectAllAndEdit();
  button(*w, "Button4")->click();
  ASSERT_EQ(MessageBox::shown(), QStringList{});
  EXPECT_EQ(agents(), rows);
  const QList<LogRow> log = logSince(mark);
  EXPECT_EQ(log.size(), rows);
  for (const LogRow& row : log) {
    EXPECT_EQ(row.user, q("demo_head"));
    EXPECT_EQ(row.action, q("UPDATE"));
    EXPECT_EQ(row.newValues.value(q("agentName")).toString(), q("ООО «Общий подрядчик»"));
  }

  // A delete of a record another user deleted meanwhile.
  button(*w, "Button9")->click();
  click(*w, kOwnRow);
  sql(q("UPDATE licenses SET dtdelete = GETDATE() WHERE name = :n"), {{q("n"), q(kOwnRow)}});
  MessageBox::setNextAnswer(MessageBox::Answer::Ok);
  mark = lastLogId();
  button(*w, "Button5")->click();
  QStringList shown = MessageBox::shown();
  shown.removeAll(q("Удалить выбранную лицензию?"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(q("другим пользователем"))) << s(shown[0]);
  EXPECT_TRUE(logSince(mark).isEmpty());
  EXPECT_FALSE(listColumn(*w, "Наименование").contains(q(kOwnRow))) << "the list is read again";
}

// The workbook, the cost totals and the expiring list read the server's days
// left: the same figures and records as on the embedded engine, the
// workbook's cells in the bands of the list.
TEST_F(RegisterOnServer, ExportTotalsAndTheExpiringList) {
  QStringList opened;
  platform::setShellOpenHook([&](const QString& path) { opened.append(path); });
  auto w = signIn("demo_head");
  button(*w, "Button12")->click();
  platform::setShellOpenHook({});
  ASSERT_EQ(MessageBox::shown(), QStringList{});
  ASSERT_EQ(opened.size(), 1);
  const reportstest::Sheet sheet = reportstest::readSheet(opened[0]);
  db::Dataset& list = w->qLicList();
  ASSERT_EQ(sheet.rows, list.recordCount() + 1);
  for (int r = 0; r < list.recordCount(); ++r) {
    const reportstest::SheetCell* days = sheet.cell(r + 1, 5);
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->text, shownValue(*w, r, "Осталось дней"));
    const std::optional<reports::CellColors> band = reports::rowColors(days->text.toInt());
    const reportstest::CellStyle want =
        band ? reportstest::CellStyle{band->fill, band->font} : reportstest::CellStyle{};
    EXPECT_EQ(sheet.styleOf(r + 1, 2), want) << r;
  }

  auto admin = signIn("demo_admin");
  auto embedded = signInEmbedded("demo_admin");
  const QDate today = QDate::currentDate();
  const auto figures = [](const QList<registry::TotalsRow>& rows) {
    QStringList texts;
    for (const registry::TotalsRow& row : rows)
      texts << QStringList{row.group, row.currency, QString::number(row.records), row.sum.toString(),
                           row.expiring.toString()}
                   .join(u'|');
    return texts;
  };
  const auto totals = [&](MainWindow& m, registry::TotalsGrouping by) {
    return registry::costTotals(m.qLicList(), by, today, registry::readRegisterSettings(m.connection()).defaultCurrency,
                                registry::readClosedTerms(m.connection()));
  };
  for (const registry::TotalsGrouping by :
       {registry::TotalsGrouping::Department, registry::TotalsGrouping::Category, registry::TotalsGrouping::Year}) {
    const registry::CostTotals a = totals(*admin, by);
    const registry::CostTotals b = totals(*embedded, by);
    EXPECT_EQ(figures(a.groups), figures(b.groups));
    EXPECT_EQ(figures(a.totals), figures(b.totals));
    ASSERT_FALSE(a.totals.isEmpty());
    EXPECT_GT(a.totals[0].records, 40);
  }
  admin->findChild<QAction*>(q("miTotals"))->trigger();
  ASSERT_NE(admin->reports().totalsWindow(), nullptr);
  EXPECT_EQ(figures(admin->reports().totalsWindow()->totalRows()),
            figures(totals(*embedded, admin->reports().totalsWindow()->grouping()).totals));

  for (const char* login : {"demo_admin", "demo_head", "demo_resp"}) {
    SCOPED_TRACE(login);
    auto mine = login == std::string("demo_admin") ? std::move(admin) : signIn(login);
    auto theirs = login == std::string("demo_admin") ? std::move(embedded) : signInEmbedded(login);
    const auto due = [](MainWindow& m) {
      m.findChild<QAction*>(q("miDueList"))->trigger();
      EXPECT_NE(m.reports().dueWindow(), nullptr);
      QStringList records;
      for (const registry::DueRecord& d : m.reports().dueWindow()->records())
        records << QStringLiteral("%1|%2|%3|%4")
                       .arg(d.name, db::DatasetModel::displayText(d.expires), db::DatasetModel::displayText(d.daysLeft),
                            d.responsible);
      return records;
    };
    const QStringList got = due(*mine);
    EXPECT_FALSE(got.isEmpty());
    EXPECT_EQ(got, due(*theirs));
  }
}

// An import by a head of department: a row whose text is longer than its
// column is refused in the preview, never by the server; once the file is
// mended and read again, its rows are written in one transaction, with the
// author and the log row of each.
TEST_F(RegisterOnServer, ImportWritesItsRowsAndTheirLog) {
  platform::FileDialog::setTestMode(true);
  testsupport::TempDir dir;
  const QString path = dir.file(q("import.csv"));
  const QByteArray good =
      "\xEF\xBB\xBF"
      "Номер договора;Наименование;Дата окончания;Ответственный;Стоимость\r\n"
      "С-1;Импорт первый;2031-01-01;Белов Сергей Игоревич;1 234,50\r\n"
      "С-2;Импорт второй;31.12.2031;;\r\n";
  testsupport::writeFile(path, good + QString(101, u'Д').toUtf8() + ";Слишком длинный номер;2031-01-01;;\r\n");
  auto w = signIn("demo_head");
  const int mark = lastLogId();
  int written = 0;
  testsupport::onNextModal([&](QDialog* d) {
    auto* preview = qobject_cast<registry::ImportWindow*>(d);
    ASSERT_NE(preview, nullptr);
    const QList<registry::ImportProblem> problems = preview->check().problems;
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].row, 3);
    EXPECT_EQ(problems[0].text, q("Поле «Номер договора»: текст длиннее 100 знаков."));
    auto* importButton = preview->findChild<QPushButton*>(q("ImportButton"));
    EXPECT_FALSE(importButton->isEnabled());
    testsupport::writeFile(path, good);
    preview->findChild<QPushButton*>(q("ReloadButton"))->click();
    EXPECT_TRUE(preview->check().problems.isEmpty());
    importButton->click();
    written = preview->written();
    if (preview->isVisible()) preview->reject();
  });
  platform::FileDialog::setNextAnswer(path);
  w->findChild<QAction*>(q("miImport"))->trigger();
  testsupport::handlePostedEvents();
  platform::FileDialog::setTestMode(false);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(MessageBox::shown(), QStringList{lang::TranslateText(lang::kImportDone).arg(2)});
  const db::Result r =
      sql(q("SELECT name, DTexpire, responsible, cost, DeptID, lastChangeUser FROM licenses WHERE docName LIKE N'С-%' "
            "ORDER BY docName"));
  ASSERT_EQ(r.rows.size(), 2);
  EXPECT_EQ(r.value(0, q("DTexpire")).toDate(), QDate(2031, 1, 1));
  EXPECT_EQ(r.value(0, q("responsible")).toInt(), 3);
  EXPECT_EQ(r.value(0, q("cost")).toDouble(), 1234.5);
  EXPECT_EQ(r.value(1, q("DTexpire")).toDate(), QDate(2031, 12, 31));
  EXPECT_EQ(r.value(1, q("DeptID")).toInt(), 1) << "a head's records go to the head's department";
  EXPECT_EQ(r.value(1, q("lastChangeUser")).toString(), q("demo_head"));
  const QList<LogRow> log = logSince(mark);
  ASSERT_EQ(log.size(), 2);
  for (const LogRow& row : log) {
    EXPECT_EQ(row.user, q("demo_head"));
    EXPECT_EQ(row.action, q("INSERT"));
  }
  EXPECT_EQ(log[0].newValues.value(q("name")).toString(), q("Импорт первый"));
}

// A text longer than its column cannot be typed into the editor and is
// refused in a grid cell with the field's limit: the server never sees it,
// and what fits is written whole.
TEST_F(RegisterOnServer, TextsAreHeldToTheirColumnsBeforeTheServerSeesThem) {
  auto w = signIn("demo_admin");
  click(*w, kOtherDeptRow);
  button(*w, "Button4")->click();
  type(*w, "DBEdit1", QString(300, u'Я'));
  type(*w, "DBEdit7", QString(150, u'№'));
  EXPECT_EQ(child<QLineEdit>(*w, "DBEdit1")->text().size(), 255);
  button(*w, "Button4")->click();
  ASSERT_EQ(MessageBox::shown(), QStringList{});
  const db::Result r = sql(q("SELECT name, docName FROM licenses WHERE name LIKE N'ЯЯЯ%'"));
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_EQ(r.rows[0][0].toString(), QString(255, u'Я'));
  EXPECT_EQ(r.rows[0][1].toString(), QString(100, u'№'));

  // A cell typed over by the administrator.
  QAbstractItemModel* m = grid(*w)->model();
  const int row = rowOf(*w, kSameDeptRow);
  EXPECT_FALSE(m->setData(m->index(row, columnOf(*w, "Наименование контрагента")), QString(256, u'Ж')));
  EXPECT_EQ(MessageBox::shown(), QStringList{q("Поле «Наименование контрагента»: текст длиннее 255 знаков.")});
  EXPECT_EQ(column(q(kSameDeptRow), "agentName").toString(), q("ООО «Стратокод»"));
  MessageBox::clearShown();
  EXPECT_TRUE(
      m->setData(m->index(rowOf(*w, kSameDeptRow), columnOf(*w, "Наименование контрагента")), QString(255, u'Ж')));
  EXPECT_EQ(column(q(kSameDeptRow), "agentName").toString(), QString(255, u'Ж'));
}

}  // namespace

namespace {

// The administrator's backup and restore on a server without them
// (Babelfish): each command says why at once, with no file asked for and
// nothing made. SQL Server runs them (tsql.AdminOnServer).
TEST_F(RegisterOnServer, BackupAndRestoreCommandsSayWhyWhereTheServerLacksThem) {
  db::Connection probe;
  open(probe);
  if (!tsqltest::isBabelfish(probe)) GTEST_SKIP() << "the server has BACKUP and RESTORE";
  platform::FileDialog::setTestMode(true);
  auto w = signIn("demo_admin");
  for (const char* command : {"miBackupDB", "miRestoreDB"}) {
    SCOPED_TRACE(command);
    MessageBox::clearShown();
    w->findChild<QAction*>(q(command))->trigger();
    ASSERT_EQ(MessageBox::shown().size(), 1);
    EXPECT_TRUE(MessageBox::shown().first().contains(q("BACKUP DATABASE")))
        << MessageBox::shown().first().toStdString();
    EXPECT_TRUE(platform::FileDialog::requests().isEmpty());
  }
  platform::FileDialog::setTestMode(false);
}

}  // namespace
