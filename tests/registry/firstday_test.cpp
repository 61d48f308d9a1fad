// A new administrator's first day on an empty register, in the windows
// alone: the client opens on it signed in as the account that made it, and
// the first department, category, person and record are made through the
// departments window, the category dialog, the users window and the editor,
// as the guide tells it.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/registerscript.h"
#include "db/script.h"
#include "platform/system.h"
#include "rights/rights.h"
#include "windowtest.h"

namespace {

using windowtest::q;

class FirstDayTest : public ::testing::Test, protected windowtest::WindowControls {
 protected:
  void SetUp() override {
    platform::MessageBox::setTestMode(true);
    platform::MessageBox::clearShown();
    lang::resetLanguage();
    db::Connection master;
    master.open(login(QStringLiteral("master")));
    const QString script = db::decodeScript(
        testsupport::readFile(testsupport::sourceDir() + QStringLiteral("/sql/embedded/CreateQuorixDemo.sql")));
    db::createRegister(master, db::registerScript(script, kRegister, db::RegisterContent::Empty), kRegister);
  }
  void TearDown() override { platform::MessageBox::setTestMode(false); }

  // The operating-system account, as the register's maker signs in.
  QString login(const QString& database = kRegister) const {
    db::ConnectionString cs;
    cs.set("Provider", "SQLOLEDB");
    cs.set("Data Source", "(embedded)");
    cs.set("Initial Catalog", database);
    cs.set("Integrated Security", "SSPI");
    cs.set("Data Directory", dir_.path());
    return cs.toString();
  }
  db::Result sql(const QString& text) {
    db::Connection c;
    c.open(login());
    return c.query(text);
  }
  // Types into a line edit of a window, key by key.
  static void typeInto(QWidget& w, const char* edit, const QString& text) {
    auto* e = child<QLineEdit>(w, edit);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    testsupport::typeKeys(e, text);
  }
  // Chooses the item in a box as the user does.
  static void choose(QWidget& w, const char* box, const QString& item) {
    auto* b = child<QComboBox>(w, box);
    const int i = b->findText(item);
    ASSERT_GE(i, 0) << box << " has no " << item.toStdString();
    b->setCurrentIndex(i);
    Q_EMIT b->activated(i);
  }

  static inline const QString kRegister = QStringLiteral("QuorixRegister");
  testsupport::TempDir dir_;
};

TEST_F(FirstDayTest, AnEmptyRegisterIsSetUpInItsWindows) {
  registry::MainWindow w;
  w.connection().open(login());
  w.reopenRole();
  w.resize(1366, 740);
  w.show();
  ASSERT_TRUE(w.role().open);
  EXPECT_TRUE(rights::mayAdminister(w.role().role));
  EXPECT_EQ(w.qLicList().recordCount(), 0);
  // Nothing to clone, edit or delete in an empty list; creating is offered.
  testsupport::handlePostedEvents();
  for (const char* b : {"Button7", "Button4", "Button5"}) EXPECT_FALSE(button(w, b)->isEnabled()) << b;
  EXPECT_TRUE(button(w, "Button6")->isEnabled());
  EXPECT_TRUE(platform::MessageBox::shown().isEmpty()) << platform::MessageBox::shown().join('\n').toStdString();

  // 1. Administration -> Departments...: the first department.
  testsupport::onNextModal([](QDialog* d) {
    typeInto(*d, "Edit1", q("Отдел ИТ"));
    child<QPushButton>(*d, "Button1")->click();
    EXPECT_EQ(child<QListWidget>(*d, "ListBox1")->count(), 1);
    d->reject();
  });
  w.findChild<QAction*>(QStringLiteral("miDepartments"))->trigger();
  EXPECT_EQ(sql("SELECT DeptName FROM licDeparts").rows.value(0).value(0).toString(), q("Отдел ИТ"));

  // 2. Administration -> Users: the administrator in that department, and
  // a contact who answers for the records.
  testsupport::onNextModal([](QDialog* d) {
    choose(*d, "DBLookupComboBox2", q("Отдел ИТ"));
    d->findChild<QToolButton*>(QStringLiteral("nbPost"))->click();
    d->findChild<QToolButton*>(QStringLiteral("nbInsert"))->click();
    typeInto(*d, "DBEdit1", q("Орлов Пётр Ильич"));
    choose(*d, "DBLookupComboBox1", q("Ответственный"));
    choose(*d, "DBLookupComboBox2", q("Отдел ИТ"));
    d->findChild<QToolButton*>(QStringLiteral("nbPost"))->click();
    d->reject();
  });
  w.findChild<QAction*>(QStringLiteral("miUsers"))->trigger();
  EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM licworkersContacts WHERE DeptID IS NOT NULL")).rows[0][0].toInt(),
            2);

  // 3. Create new, and + beside the category list for the first category.
  button(w, "Button6")->click();
  testsupport::onNextModal([](QDialog* d) {
    typeInto(*d, "Edit1", q("Офисные программы"));
    child<QPushButton>(*d, "Button1")->click();
  });
  button(w, "Button1")->click();
  EXPECT_EQ(sql("SELECT catName FROM licCategories").rows.value(0).value(0).toString(), q("Офисные программы"));

  // 4. The first record, with the lists the windows just filled.
  typeInto(w, "DBEdit1", q("Первая лицензия"));
  child<QDateEdit>(w, "DateTimePicker2")->setDate(QDate::currentDate().addDays(200));
  choose(w, "DBLookupComboBox1", q("Офисные программы"));
  choose(w, "DBLookupComboBox2", q("Орлов Пётр Ильич"));
  choose(w, "DBLookupComboBox3", q("Отдел ИТ"));
  button(w, "Button6")->click();
  EXPECT_TRUE(platform::MessageBox::shown().isEmpty()) << platform::MessageBox::shown().join('\n').toStdString();

  const db::Result stored = sql(QStringLiteral(
      "SELECT l.name, c.catName, p.FIO, d.DeptName, l.daysleft, l.lastChangeUser FROM licenses l"
      " JOIN licCategories c ON c.catID = l.category JOIN licworkersContacts p ON p.workerID = l.responsible"
      " JOIN licDeparts d ON d.ID = l.DeptID"));
  ASSERT_EQ(stored.rows.size(), 1);
  EXPECT_EQ(stored.rows[0][0].toString(), q("Первая лицензия"));
  EXPECT_EQ(stored.rows[0][1].toString(), q("Офисные программы"));
  EXPECT_EQ(stored.rows[0][2].toString(), q("Орлов Пётр Ильич"));
  EXPECT_EQ(stored.rows[0][3].toString(), q("Отдел ИТ"));
  EXPECT_EQ(stored.rows[0][4].toInt(), 200);
  EXPECT_EQ(stored.rows[0][5].toString(), platform::osUserName());
  EXPECT_EQ(w.qLicList().recordCount(), 1);
  EXPECT_EQ(rowOf(w, "Первая лицензия"), 0);
}

}  // namespace
