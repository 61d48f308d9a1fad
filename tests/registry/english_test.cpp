// In an English session no text that the register's windows, their dialogs
// and their message boxes show is Russian, apart from the data: the names of
// records, persons, departments, categories and roles (the demo data is
// Russian), the log's entries, the rows of an imported file, and the
// languages' own names in the language menu.
//
// Each window of the table is opened as the user opens it, every text of it
// is read (window titles, labels, buttons, group titles, check boxes, menus
// and their actions, tooltips, grid titles and cells, list items, editors),
// and the commands it offers that answer with a message box are run. A text
// is data when it is, or holds, a value stored in the database (or in the
// imported file); what is left must hold no Cyrillic letter.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <iostream>

#include "app/maildialog.h"
#include "app/passwordstore.h"
#include "app/signindialog.h"
#include "app/splashwindow.h"
#include "lang/languagefile.h"
#include "platform/system.h"
#include "platform/ui/filedialog.h"
#include "registry/aboutbox.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using windowtest::q;

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

class EnglishSession : public windowtest::RegisterWindowTest {
 protected:
  void SetUp() override {
    RegisterWindowTest::SetUp();
    // The language menu offers the files beside the program.
    const QDir dist(testsupport::sourceDir() + q("/dist"));
    for (const QString& f : dist.entryList({q("lang_*.ini")})) {
      QFile::copy(dist.filePath(f), program_.file(f));
      if (const auto file = lang::LanguageFile::load(dist.filePath(f)))
        data_.append(file->value(q("Language"), q("Name")).value_or(QString()));
    }
    platform::setProgramDir(program_.path());
    platform::FileDialog::setTestMode(true);
    readData();
  }
  void TearDown() override {
    platform::FileDialog::setTestMode(false);
    platform::setProgramDir({});
    lang::resetLanguage();
  }

  // Every value the windows may show from the database, the longest first
  // (so that a name is taken out before a shorter one inside it).
  void readData() {
    const char* const reads[] = {
        "select name, docName, agentName, notes, url, lastChangeUser from licenses",
        "select catName from licCategories",
        "select DeptName from licDeparts",
        "select FIO, login, Position, phone, WorkPhone, Email from licworkersContacts",
        "select RoleName from licUserRoles",
        "select UserName, UserRole, UserDepartment, ActionType, TableName, LicenseName, ContractNumber, OldValues, "
        "NewValues, Comment, ComputerName, AppVersion from LicLogs",
    };
    for (const char* read : reads)
      for (const QVariantList& row : sql(q(read)).rows)
        for (const QVariant& v : row) data_.append(v.toString());
    // The log's values one by one, as its window shows them field by field.
    for (const QVariantList& row : sql(q("select OldValues, NewValues from LicLogs")).rows)
      for (const QVariant& v : row)
        for (const QVariant& value : QJsonDocument::fromJson(v.toString().toUtf8()).object().toVariantMap())
          data_.append(value.toString());
    sortData();
  }
  void sortData() {
    data_.removeAll(QString());
    data_.removeDuplicates();
    std::sort(data_.begin(), data_.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  }

  // Every text of a window and its controls, as the user may see it.
  void look(QWidget* window, const QString& name) {
    ASSERT_NE(window, nullptr) << name.toStdString();
    looked_.insert(name);
    add(name + q("/caption"), window->windowTitle());
    QList<QObject*> objects{window};
    objects += window->findChildren<QObject*>();
    for (QObject* o : objects) {
      const QString at = name + u'/' + (o->objectName().isEmpty() ? q(o->metaObject()->className()) : o->objectName());
      if (auto* w = qobject_cast<QWidget*>(o)) add(at + q(" hint"), w->toolTip());
      if (auto* l = qobject_cast<QLabel*>(o)) add(at, l->text());
      if (auto* b = qobject_cast<QAbstractButton*>(o)) add(at, b->text());
      if (auto* g = qobject_cast<QGroupBox*>(o)) add(at, g->title());
      if (auto* m = qobject_cast<QMenu*>(o)) add(at, m->title());
      if (auto* a = qobject_cast<QAction*>(o)) {
        add(at, a->text());
        add(at + q(" hint"), a->toolTip());
      }
      if (auto* c = qobject_cast<QComboBox*>(o))
        for (int i = 0; i < c->count(); ++i) add(at + q(" item"), c->itemText(i));
      if (auto* e = qobject_cast<QLineEdit*>(o)) add(at, e->text());
      if (auto* e = qobject_cast<QPlainTextEdit*>(o)) add(at, e->toPlainText());
      if (auto* e = qobject_cast<QTextEdit*>(o)) add(at, e->toPlainText());
      if (auto* v = qobject_cast<QAbstractItemView*>(o); v && v->model() && !insideDropDown(v)) {
        const QAbstractItemModel* m = v->model();
        for (int c = 0; c < m->columnCount(); ++c) add(at + q(" title"), m->headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < m->rowCount(); ++r)
          for (int c = 0; c < m->columnCount(); ++c) {
            add(at + q(" cell"), m->index(r, c).data().toString());
            add(at + q(" cell hint"), m->index(r, c).data(Qt::ToolTipRole).toString());
          }
      }
    }
  }
  // The list of a drop-down (its items are read with the drop-down) or a
  // grid's header (its titles are read with the grid).
  static bool insideDropDown(QAbstractItemView* view) {
    if (qobject_cast<QHeaderView*>(view)) return true;
    for (QObject* p = view->parent(); p; p = p->parent())
      if (qobject_cast<QComboBox*>(p)) return true;
    return false;
  }
  // The message boxes shown since the last look at them: as many as the
  // commands run raise.
  void messages(const QString& name, int expected) {
    EXPECT_EQ(MessageBox::shown().size(), expected) << name.toStdString();
    for (const QString& text : MessageBox::shown()) add(name + q("/message"), text);
    for (const QString& title : MessageBox::shownTitles()) add(name + q("/message title"), title);
    MessageBox::clearShown();
  }
  void add(const QString& where, const QString& text) {
    if (text.contains(kCyrillic)) seen_.append({where, text});
  }

  // What is left of the text once the data is taken out.
  QString withoutData(QString text) const {
    for (const QString& d : data_)
      if (text.contains(d)) text.replace(d, QString());
    return text;
  }
  // Fails on every Russian text that is not data.
  void expectNoRussian() {
    QStringList russian;
    for (const auto& [where, text] : seen_)
      if (withoutData(text).contains(kCyrillic)) russian.append(where + q(": ") + text);
    russian.removeDuplicates();
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
  }

  // Presses a button of the main window and works the modal dialog it opens.
  static void inDialog(QAbstractButton* button, const std::function<void(QDialog*)>& act) {
    testsupport::onNextModal(act);
    button->click();
    testsupport::handlePostedEvents();
  }
  static void inDialog(QAction* item, const std::function<void(QDialog*)>& act) {
    testsupport::onNextModal(act);
    item->trigger();
    testsupport::handlePostedEvents();
  }
  static QAction* action(QWidget& w, const char* name) { return w.findChild<QAction*>(q(name)); }

  testsupport::TempDir program_, files_;
  QStringList data_;
  QList<std::pair<QString, QString>> seen_;  // place, text
  QSet<QString> looked_;                     // the windows read
};

// The windows, how each is opened, and the commands of it that answer with a
// message box. What of a window is data is taken out by value (readData).
struct WindowCase {
  const char* window;  // the names of the windows it reads, ", " between them
  const char* data;    // what of it the database holds
  std::function<void(registry::MainWindow&)> open;
};

TEST_F(EnglishSession, NoWindowShowsARussianTextApartFromTheData) {
  auto session = signIn();
  ASSERT_NE(action(*session, "miLang_en"), nullptr);
  action(*session, "miLang_en")->trigger();
  ASSERT_EQ(lang::GetCurrentLanguage(), q("en"));
  MessageBox::clearShown();

  const WindowCase cases[] = {
      {"main window", "the grid's cells, the editors, the lists of categories, persons and departments",
       [this](registry::MainWindow& w) {
         look(&w, q("main window"));
         // Delete asks first; the answer is no.
         click(w, windowtest::kOwnRow);
         button(w, "Button5")->click();
         // Deleting the record's category asks first too.
         button(w, "Button2")->click();
         // A new record without an expiry date is not saved; the restore
         // waits for it; no user guide lies beside the program.
         button(w, "Button6")->click();
         button(w, "Button6")->click();
         action(w, "miRestoreDB")->trigger();
         button(w, "Button10")->click();
         action(w, "miUserGuide")->trigger();
         messages(q("main window"), 5);
       }},
      {"main window started in English", "as the main window",
       [this](registry::MainWindow&) {
         auto again = signIn();
         look(again.get(), q("main window started in English"));
         messages(q("main window started in English"), 0);
         if (QWidget* due = window("FormDue")) due->close();
       }},
      {"category dialog", "the name last typed",
       [this](registry::MainWindow& w) {
         inDialog(button(w, "Button1"), [&](QDialog* d) {
           look(d, q("category dialog"));
           child<QLineEdit>(*d, "Edit1")->clear();
           child<QPushButton>(*d, "Button1")->click();  // no name
           messages(q("category dialog"), 1);
           d->reject();
         });
       }},
      {"users window, password dialog", "persons, their roles and departments, sign-in names",
       [this](registry::MainWindow& w) {
         inDialog(button(w, "Button13"), [&](QDialog* d) {
           look(d, q("users window"));
           // A person who signs in.
           auto* grid = child<QTableView>(*d, "DBGrid1");
           const QAbstractItemModel* m = grid->model();
           int login = -1;
           for (int c = 0; c < m->columnCount(); ++c)
             if (m->headerData(c, Qt::Horizontal, lang::kFieldNameRole).toString() == q("login")) login = c;
           ASSERT_GE(login, 0);
           int row = 0;
           while (row < m->rowCount() && m->index(row, login).data().toString().isEmpty()) ++row;
           ASSERT_LT(row, m->rowCount());
           grid->selectionModel()->setCurrentIndex(m->index(row, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
           // Deleting a person who signs in, a password for no sign-in name.
           child<QToolButton>(*d, "nbDelete")->click();
           auto* name = child<QLineEdit>(*d, "LoginEdit");
           const QString kept = name->text();
           name->clear();
           child<QPushButton>(*d, "PasswordButton")->click();
           messages(q("users window"), 2);
           name->setText(kept);
           testsupport::onNextModal([&](QDialog* p) {
             look(p, q("password dialog"));
             child<QPushButton>(*p, "Button1")->click();  // empty
             child<QLineEdit>(*p, "Edit1")->setText(q("one"));
             child<QLineEdit>(*p, "Edit2")->setText(q("two"));
             child<QPushButton>(*p, "Button1")->click();  // different
             messages(q("password dialog"), 2);
             p->reject();
           });
           child<QPushButton>(*d, "PasswordButton")->click();
           d->reject();
         });
       }},
      {"change log", "the log's entries",
       [this](registry::MainWindow& w) {
         inDialog(action(w, "miViewLogs"), [&](QDialog* d) {
           look(d, q("change log"));
           d->reject();
         });
       }},
      {"due list", "records, persons, departments",
       [this](registry::MainWindow& w) {
         action(w, "miDueList")->trigger();
         look(window("FormDue"), q("due list"));
         messages(q("due list"), 0);
         if (QWidget* due = window("FormDue")) due->close();
       }},
      {"totals", "departments, categories",
       [this](registry::MainWindow& w) {
         action(w, "miTotals")->trigger();
         QWidget* totals = window("TotalsWindow");
         look(totals, q("totals"));
         child<QAbstractButton>(*totals, "RadioButton2")->click();  // by category
         look(totals, q("totals"));
         messages(q("totals"), 0);
         if (totals) totals->close();
       }},
      {"import preview", "the file's cells",
       [this](registry::MainWindow& w) {
         // The headers as the export writes them, a good row and one whose
         // date is none; all of it is the file's data.
         const QList<QStringList> rows{{q("Наименование"), q("Дата окончания")},
                                       {q("Импорт проверки"), q("2031-01-01")},
                                       {q("Без даты"), q("не дата")}};
         QByteArray bytes;
         for (const QStringList& row : rows) {
           data_ += row;
           bytes += row.join(u';').toUtf8() + "\r\n";
         }
         sortData();
         const QString path = files_.file(q("import.csv"));
         testsupport::writeFile(path, bytes);
         platform::FileDialog::setNextAnswer(path);
         inDialog(action(w, "miImport"), [&](QDialog* d) {
           look(d, q("import preview"));
           d->reject();
         });
         messages(q("import preview"), 0);
       }},
      {"sign-in dialog, about window", "none: the failed sign-in's engine words are English",
       [this](registry::MainWindow&) {
         // The next start reads the language from the settings file.
         app::MemoryPasswordStore store;
         app::SignInDialog d(store, -1);
         d.setMainWindowRunner([](registry::MainWindow&) {});
         d.show();
         look(&d, q("sign-in dialog"));
         child<QLineEdit>(d, "Edit1")->setText(q("(embedded)"));
         child<QLineEdit>(d, "Edit2")->setText(q("NoSuchDb"));
         child<QCheckBox>(d, "CheckBox2")->setChecked(true);
         child<QPushButton>(d, "Button1")->click();
         messages(q("sign-in dialog"), 1);
         app::SplashWindow about(nullptr);
         look(&about, q("about window"));
       }},
      {"about box, mail settings", "the database's name and file; none",
       [this](registry::MainWindow& w) {
         data_.append(w.connection().database());
         data_.append(registry::aboutFacts(w.connection()).databaseFile);
         sortData();
         testsupport::onNextModal([&](QDialog* d) {
           look(d, q("about box"));
           d->reject();
         });
         registry::showAbout(&w, registry::aboutFacts(w.connection()));
         app::MemoryPasswordStore store;
         app::MailDialog mail(store, &w);
         mail.show();
         look(&mail, q("mail settings"));
         // Saved without a server: the dialog says what is missing.
         child<QPushButton>(mail, "saveButton")->click();
         messages(q("mail settings"), 1);
       }},
  };
  for (const WindowCase& k : cases) {
    SCOPED_TRACE(k.window);
    k.open(*session);
    // Each of its windows was opened and read.
    for (const QString& name : q(k.window).split(q(", ")))
      EXPECT_TRUE(looked_.contains(name)) << name.toStdString() << " not opened";
  }
  expectNoRussian();
}

}  // namespace
