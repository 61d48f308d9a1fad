// Translation of windows by component names, and the list of languages
// offered in the language menu.

#include "lang/formtranslation.h"
#include "lang/language.h"
#include "lang/languagelist.h"

#include "platform/system.h"

#include "testsupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace lang;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// A window with one component of every kind that translation touches.
struct FormX {
  FormX() {
    form->setObjectName("FormX");
    form->setWindowTitle("Окно");
    label = named<QLabel>("Label1", "Метка", form.get());
    group = named<QGroupBox>("GroupBox1", "Группа", form.get());
    // The button sits inside the group box, not directly in the form, yet its texts are still
    // looked up under FormX.Button1. This covers components nested below the first level.
    button = named<QPushButton>("Button1", "Кнопка", group);
    check = named<QCheckBox>("CheckBox1", "Флажок", form.get());
    edit = named<QLineEdit>("Edit1", "текст", form.get());

    filter = named<QComboBox>("ComboBox1", form.get());
    filter->addItems({"Все", "Договоры", "Лицензии"});
    // A current item other than the first lets the tests see that replacing item texts keeps the
    // selection.
    filter->setCurrentIndex(1);
    // Connected only after the items and the index are set, so filling the list does not count and
    // filterChanges is still 0 when a test starts translating. Both signals feed one counter: a
    // changed index or a changed text is enough to make it nonzero.
    QObject::connect(filter, &QComboBox::currentIndexChanged, [this] { ++filterChanges; });
    QObject::connect(filter, &QComboBox::currentTextChanged, [this] { ++filterChanges; });
    search = named<QComboBox>("ComboBox2", form.get());
    // Has no items, so the text typed into its edit field is all there is to translate.
    search->setEditable(true);
    search->setEditText("искать");

    // Titles of columns 0 and 1 come with field names; column 2 has a title only.
    model.setHorizontalHeaderLabels({"Наименование", "Дата начала", "Отдел", "Код"});
    model.setHeaderData(0, Qt::Horizontal, "name", kFieldNameRole);
    model.setHeaderData(1, Qt::Horizontal, "DTstart", kFieldNameRole);
    // No test supplies a translation for this field name or for its title, so column 3 shows that
    // an unmatched column keeps its text.
    model.setHeaderData(3, Qt::Horizontal, "code", kFieldNameRole);
    grid = named<QTableView>("DBGrid1", form.get());
    grid->setModel(&model);

    menuBar = named<QMenuBar>("MainMenu", form.get());
    // The menu's parent is the form because addMenu does not take ownership. The title shows up in
    // two places, in the menu itself and as the text of the menu bar's action, which is why
    // texts() reads both and expects the same value.
    fileMenu = named<QMenu>("miFile", "Файл", form.get());
    menuBar->addMenu(fileMenu);
    // No tool tip is set, so Qt derives one from the action's text until a hint replaces it.
    // texts() therefore also notices a tool tip that changes by way of the caption.
    open = new QAction("Открыть", form.get());
    open->setObjectName("miOpen");
    fileMenu->addAction(open);

    // A scroll area keeps its contents in a viewport of Qt's own ("qt_...").
    auto* area = named<QScrollArea>("ScrollBox1", form.get());
    // Created without a parent since setWidget reparents it to the viewport and takes ownership.
    scrolled = named<QLabel>("Label2", "Прокрутка", nullptr);
    area->setWidget(scrolled);

    // A dialog of its own with a component named like one of this window.
    dialog = named<QDialog>("DlgAbout", form.get());
    dialog->setWindowTitle("О программе");
    // Shares the object name Button1 with the button in the group box. A lookup by name alone
    // would confuse the two; the tests expect this one to keep its text.
    dialogButton = named<QPushButton>("Button1", "Закрыть", dialog);
  }

  // Passes the arguments on to the constructor of T, parent included. That parent owns the object,
  // and the members of FormX are plain pointers which must not be deleted.
  template <class T, class... Args>
  static T* named(const char* name, Args&&... args) {
    auto* object = new T(std::forward<Args>(args)...);
    object->setObjectName(name);
    return object;
  }

  // Every text the window shows, in a fixed order.
  QStringList texts() const {
    // Tests compare this list by position: 16 fixed texts, then the 3 drop-down items, then the 4
    // column titles, 23 in all. A text added here must also be added at the same place in the
    // expected list of EveryKindOfTextComesFromItsKey.
    QStringList t{form->windowTitle(), label->text(),       group->title(),        button->text(),
                  check->text(),       edit->text(),        search->currentText(), menuBar->actions().value(0)->text(),
                  fileMenu->title(),   open->text(),        open->toolTip(),       check->toolTip(),
                  scrolled->text(),    scrolled->toolTip(), dialog->windowTitle(), dialogButton->text()};
    for (int i = 0; i < filter->count(); ++i) t << filter->itemText(i);
    for (int c = 0; c < model.columnCount(); ++c) t << model.headerData(c, Qt::Horizontal).toString();
    return t;
  }

  QStandardItemModel model;  // outlives the grid, which is destroyed with the form
  std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
  QLabel* label;
  QGroupBox* group;
  QPushButton* button;
  QCheckBox* check;
  QLineEdit* edit;
  QComboBox* filter;
  QComboBox* search;
  QTableView* grid;
  QMenuBar* menuBar;
  QMenu* fileMenu;
  QAction* open;
  QLabel* scrolled;
  QDialog* dialog;
  QPushButton* dialogButton;
  // Raised by either signal of the filter; the tests only care whether it stays 0.
  int filterChanges = 0;
};

// Language files in a program folder of the test's own.
class FormTranslation : public testsupport::FreshFoldersTest {
 protected:
  // The loaded language lives outside the fixture, so it is reset on both sides of a test.
  // Otherwise a file loaded by one test would translate the windows of the next.
  void SetUp() override {
    FreshFoldersTest::SetUp();
    resetLanguage();
  }
  void TearDown() override {
    resetLanguage();
    FreshFoldersTest::TearDown();
  }
  // The file has to be written before LoadLanguage reads it. A failed ASSERT_NE leaves only this
  // helper, not the calling test, which then goes on without a language file and reports further
  // failures.
  void load(const QByteArray& text) {
    writeFile(GetLanguageFilePath("xx"), text);
    LoadLanguage("xx");
    ASSERT_NE(currentLanguageFile(), nullptr);
  }
};

// The English file exists but is never loaded, so none of its texts may appear. The first pass
// runs with no language chosen at all, the second after choosing one that has no file; both must
// leave every text as it was.
TEST_F(FormTranslation, WithoutLanguageFileNothingChanges) {
  writeFile(GetLanguageFilePath("en"),
            "[FormX]\nCaption=Window\n[FormX.Label1]\nCaption=Label\n"
            "[FormX.ComboBox1]\nItem0=All\n[Fields]\nname=Name\n");
  FormX f;
  const QStringList before = f.texts();
  for (const QString& code : {QString(), QStringLiteral("fr")}) {  // nothing loaded; no file for fr
    if (!code.isEmpty()) LoadLanguage(code);
    TranslateForm(f.form.get());
    TranslateGridColumns(f.grid);
    TranslateComboItems(f.form.get(), f.filter, "FormX.ComboBox1");
    EXPECT_EQ(f.texts(), before);
  }
}

// Section and key names are written in mixed letter case on purpose, as in [FORMX.LABEL1]. Two
// sections are decoys: [DlgAbout.Button1] names a button of the nested dialog, and [FormY.Label1]
// belongs to another window. Neither may have an effect. ComboBox1 has no section here, so its
// items stay Russian.
TEST_F(FormTranslation, EveryKindOfTextComesFromItsKey) {
  load(
      "[formx]\ncaption=Window\n"
      "[FORMX.LABEL1]\nCaption=Label\nHint=A label\n"
      "[FormX.GroupBox1]\nCaption=Group\n"
      "[FormX.Button1]\nCaption=OK\n"
      "[FormX.CheckBox1]\nCaption=Flag\nHint=Tick it\n"
      "[FormX.Edit1]\nText=text\n"
      "[FormX.ComboBox2]\nText=find\n"
      "[FormX.miFile]\nCaption=&File\n"
      "[FormX.miOpen]\nCaption=&Open\nHint=Open a file\n"
      "[FormX.Label2]\nCaption=Scrolled\nHint=Inside\n"
      "[FormX.DlgAbout]\nCaption=About\n"
      "[DlgAbout.Button1]\nCaption=must not reach the dialog's own button\n"
      "[FormY.Label1]\nCaption=another window's label\n"
      "[Fields]\nname=Name\n");
  FormX f;
  // One call also covers the grid: the first column title becomes "Name" in the expected list
  // although TranslateGridColumns is not called.
  TranslateForm(f.form.get());
  EXPECT_EQ(f.texts(),
            QStringList({"Window", "Label",    "Group",       "OK",      "Flag",        "text",   "find",  "&File",
                         "&File",  "&Open",    "Open a file", "Tick it", "Scrolled",    "Inside", "About", "Закрыть",
                         "Все",    "Договоры", "Лицензии",    "Name",    "Дата начала", "Отдел",  "Код"}));
  // Checked separately because texts() does not include the label's tool tip.
  EXPECT_EQ(f.label->toolTip(), "A label");
  EXPECT_EQ(f.filterChanges, 0);
}

// An empty value counts as no translation for a window. Column 0 is the strictest case: its field
// name "name" has an empty value, and so has its title "Наименование", to which the lookup falls
// back, so the title has to stay.
TEST_F(FormTranslation, EmptyValuesChangeNothing) {
  load(
      "[FormX]\nCaption=\n[FormX.Label1]\nCaption=\nHint=\n[FormX.Edit1]\nText=\n"
      "[FormX.miFile]\nCaption=\n[FormX.miOpen]\nCaption=\n"
      "[FormX.ComboBox1]\nItem0=\nItem1=\n[Fields]\nname=\nНаименование=\nОтдел=\n");
  FormX f;
  const QStringList before = f.texts();
  TranslateForm(f.form.get());
  EXPECT_EQ(f.texts(), before);
}

TEST_F(FormTranslation, ComboItemsAreReplacedInPlaceWithoutChangeSignals) {
  // The list has items 0 to 2. Item2 has no key and keeps its text, while Item3 has no item to go
  // to and must not lengthen the list.
  load("[FormX.ComboBox1]\nItem0=All types\nItem1=Contracts\nItem3=beyond the list\n");
  FormX f;
  TranslateForm(f.form.get());
  EXPECT_EQ(f.filter->count(), 3);
  EXPECT_EQ(f.filter->itemText(0), "All types");
  EXPECT_EQ(f.filter->itemText(1), "Contracts");
  EXPECT_EQ(f.filter->itemText(2), "Лицензии");
  // Refilling the list instead of changing the item texts would risk losing the selection; index 1
  // must stay current and show its new text.
  EXPECT_EQ(f.filter->currentIndex(), 1);
  EXPECT_EQ(f.filter->currentText(), "Contracts");
  EXPECT_EQ(f.filterChanges, 0) << "the filter's change handler ran";
  // Signals blocked during the replacement have to be released again, or the filter would stop
  // reacting to the user.
  EXPECT_FALSE(f.filter->signalsBlocked());
}

TEST_F(FormTranslation, GridTitlesByFieldNameElseByCurrentTitle) {
  // Column 0 has the field name "name" and takes "Name" from NAME, so its title key is passed
  // over. Column 1 finds DTstart empty and falls back to its title, giving "Start date". Column 2
  // has only a title, and column 3 matches nothing. Letter case is ignored for Cyrillic too.
  load(
      "[fields]\n"
      "NAME=Name\n"  // by field name, letter case ignored
      "DTstart=\n"   // empty: falls back to the title
      "дата начала=Start date\n"
      "ОТДЕЛ=Department\n"  // a column without a field name
      "Наименование=not used when the field name has a value\n");
  FormX f;
  TranslateGridColumns(f.grid);
  QStringList titles;
  for (int c = 0; c < f.model.columnCount(); ++c) titles << f.model.headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, QStringList({"Name", "Start date", "Department", "Код"}));
  // Only the displayed title may change; the field name stored beside it is the key for looking
  // the column up.
  EXPECT_EQ(f.model.headerData(0, Qt::Horizontal, kFieldNameRole).toString(), "name");
}

// Each case makes an object whose text is "old", publishes "new" under the given property name and
// reads the text back. Cases with changes set to false make sure that a property the component
// does not have leaves it alone.
TEST(SetPublishedText, SetsTheTextThePropertyStandsFor) {
  using Make = std::function<QObject*(QWidget*)>;
  using Read = std::function<QString(QObject*)>;
  // Read through Qt's property system since labels, buttons, actions and edits share no base class
  // with a text() method.
  auto text = [](QObject* o) { return o->property("text").toString(); };
  auto title = [](QObject* o) { return o->property("title").toString(); };
  auto toolTip = [](QObject* o) { return o->property("toolTip").toString(); };
  auto windowTitle = [](QObject* o) { return qobject_cast<QWidget*>(o)->windowTitle(); };
  auto plainText = [](QObject* o) { return o->property("plainText").toString(); };
  auto currentText = [](QObject* o) { return qobject_cast<QComboBox*>(o)->currentText(); };
  auto combo = [](bool editable) {
    return [editable](QWidget* p) -> QObject* {
      auto* c = new QComboBox(p);
      // The item makes the current text "old" in both variants, so the same reader serves the
      // editable and the fixed drop-down.
      c->addItem("old");
      c->setEditable(editable);
      return c;
    };
  };
  struct Case {
    const char* what;
    Make make;
    const char* property;
    Read read;
    bool changes;
  };
  const Case cases[] = {
      {"label caption", [](QWidget* p) { return new QLabel("old", p); }, "Caption", text, true},
      {"caption ignores case", [](QWidget* p) { return new QLabel("old", p); }, "cAPTION", text, true},
      {"push button", [](QWidget* p) { return new QPushButton("old", p); }, "Caption", text, true},
      {"radio button", [](QWidget* p) { return new QRadioButton("old", p); }, "Caption", text, true},
      {"tool button",
       [](QWidget* p) {
         auto* b = new QToolButton(p);
         b->setText("old");
         return b;
       },
       "Caption", text, true},
      {"group box", [](QWidget* p) { return new QGroupBox("old", p); }, "Caption", title, true},
      {"menu", [](QWidget* p) { return new QMenu("old", p); }, "Caption", title, true},
      {"action", [](QWidget* p) { return new QAction("old", p); }, "Caption", text, true},
      {"window",
       [](QWidget*) {
         // Ignores the holder: without a parent the widget is a window, and that is what gives it
         // a caption.
         auto* w = new QWidget;
         w->setWindowTitle("old");
         return w;
       },
       "Caption", windowTitle, true},
      {"plain child widget has no caption",
       [](QWidget* p) {
         // Same as the window case except for the parent. The window title is set only so that the
         // test can see it was not touched.
         auto* w = new QWidget(p);
         w->setWindowTitle("old");
         return w;
       },
       "Caption", windowTitle, false},
      {"edit has no caption", [](QWidget* p) { return new QLineEdit("old", p); }, "Caption", text, false},
      {"widget hint",
       [](QWidget* p) {
         auto* l = new QLabel(p);
         l->setToolTip("old");
         return l;
       },
       "hint", toolTip, true},
      {"action hint",
       [](QWidget* p) {
         auto* a = new QAction(p);
         a->setToolTip("old");
         return a;
       },
       "Hint", toolTip, true},
      {"edit text", [](QWidget* p) { return new QLineEdit("old", p); }, "Text", text, true},
      {"editable drop-down", combo(true), "TEXT", currentText, true},
      {"fixed drop-down has no text", combo(false), "Text", currentText, false},
      {"plain text edit", [](QWidget* p) { return new QPlainTextEdit("old", p); }, "Text", plainText, true},
      {"text edit", [](QWidget* p) { return new QTextEdit("old", p); }, "Text", plainText, true},
      {"label has no text property", [](QWidget* p) { return new QLabel("old", p); }, "Text", text, false},
      {"unknown property", [](QWidget* p) { return new QLabel("old", p); }, "Title", text, false},
  };
  for (const Case& c : cases) {
    QWidget holder;
    QObject* object = c.make(&holder);
    // Objects with a parent are deleted by holder. The window case has none, so it is owned here;
    // for the others the pointer stays null.
    std::unique_ptr<QObject> window(object->parent() ? nullptr : object);
    SetPublishedText(object, c.property, "new");
    EXPECT_EQ(c.read(object), c.changes ? "new" : "old") << c.what;
  }
}

// A file without a Name, or with an empty one, is listed under its code, as de and ZH are. The
// order goes by code with letter case ignored, since ZH comes after uk. The two lang_ files with
// unacceptable codes, an empty one and one with a hyphen, are reported as skipped, whereas
// readme.txt is not mentioned at all.
TEST_F(FormTranslation, AvailableLanguagesListsTheFilesBesideTheProgram) {
  const QDir dir(program_.path());
  writeFile(dir.filePath("lang_en.ini"), "[Language]\nName=English\n");
  writeFile(dir.filePath("lang_de.ini"), "[Strings]\nButton.Find=Suchen\n");  // no Name
  // Starts with a UTF-8 byte-order mark and uses lower-case names; neither may hide the language's
  // name.
  writeFile(dir.filePath("lang_uk.ini"), "\xEF\xBB\xBF[language]\nname=Українська\n");
  writeFile(dir.filePath("lang_ZH.ini"), "[Language]\nName=\n");
  writeFile(dir.filePath("lang_pt-BR.ini"), "[Language]\nName=Português\n");
  writeFile(dir.filePath("lang_.ini"), "[Language]\nName=nameless\n");
  writeFile(dir.filePath("readme.txt"), "not a language\n");
#ifndef Q_OS_WIN
  writeFile(dir.filePath("LANG_FR.INI"), "[Language]\nName=Français\n");  // lang_FR.ini does not reach it
#endif

  QStringList skipped;
  const QList<LanguageEntry> languages = availableLanguages(&skipped);
  QStringList listed;
  for (const LanguageEntry& l : languages) listed << l.code + "=" + l.name;
  EXPECT_EQ(listed, QStringList({"de=de", "en=English", "uk=Українська", "ZH=ZH"}));
  // Stops the test before languages[1] is read from a list that is too short.
  ASSERT_EQ(languages.size(), 4);
  EXPECT_EQ(languages[1].path, GetLanguageFilePath("en"));
  EXPECT_EQ(skipped, QStringList({"lang_.ini", "lang_pt-BR.ini"}));
  EXPECT_EQ(availableLanguages().size(), 4) << "without a list for the skipped files";
  EXPECT_EQ(languageMenuItemName("en"), "miLang_en");
}

}  // namespace
