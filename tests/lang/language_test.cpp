// Language files, the current language and the text lookup.

#include "lang/language.h"
#include "lang/strings.h"

#include "platform/system.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

using namespace lang;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// One text holds a case for each parsing rule, with both CRLF and LF line ends. The checks below
// show which line wins where two compete and which lines are dropped.
TEST(LanguageFile, ParsesByTheFileRules) {
  const LanguageFile f = LanguageFile::parse(
      "\xEF\xBB\xBF"
      "Orphan=before any section\r\n"
      "; a comment\r\n"
      "  [ Strings ]  \r\n"
      "Msg.UserGuideNotFound =  Text  \r\n"
      "msg.userguidenotfound=second\r\n"
      ";Label.Name=commented\r\n"
      "Label.Version=\r\n"
      "Type.All=a=b\r\n"
      "no equals sign\r\n"
      "Quoted=\"q\"\n"
      "[Form1.Button6]\n"
      "Caption=Создать\n"
      "[Language\n"
      "Name=not a section header, still Form1.Button6\n"
      "[strings]\n"
      "Extra=from the repeated section\n");
  // "[Language" lacks its closing bracket and opens no section, so the Name line after it lands in
  // Form1.Button6. The later [strings] repeats Strings in another letter case and is not listed
  // again.
  EXPECT_EQ(f.sections(), QStringList({"Strings", "Form1.Button6"}));
  EXPECT_EQ(f.value("STRINGS", "Msg.UserGuideNotFound"), "Text");
  // A key with nothing after the sign is present with an empty value, unlike a missing key, which
  // gives nullopt.
  EXPECT_EQ(f.value("Strings", "Label.Version"), "");
  // Only the first equals sign separates key from value.
  EXPECT_EQ(f.value("Strings", "Type.All"), "a=b");
  EXPECT_EQ(f.value("Strings", "Quoted"), "\"q\"");
  EXPECT_EQ(f.value("Strings", "Label.Name"), std::nullopt);
  EXPECT_EQ(f.value("Strings", "Orphan"), std::nullopt);
  // The first section of a name wins as a whole: keys of a repeated one are not merged into it.
  EXPECT_EQ(f.value("Strings", "Extra"), std::nullopt);
  EXPECT_EQ(f.value("form1.button6", "CAPTION"), "Создать");
  EXPECT_EQ(f.value("Form1.Button6", "Name"), "not a section header, still Form1.Button6");
  // Keys keep the file's order and spelling. The second msg.userguidenotfound, the commented line
  // and the line without an equals sign leave no trace.
  EXPECT_EQ(f.keys("strings"), QStringList({"Msg.UserGuideNotFound", "Label.Version", "Type.All", "Quoted"}));
  EXPECT_EQ(f.value("Language", "Name", "en"), "en");
}

// A program folder for language files and a per-user settings folder.
class Language : public testsupport::FreshFoldersTest {
 protected:
  void SetUp() override {
    // The base class sets up the folders first; the reset then drops any language left over from
    // an earlier test.
    FreshFoldersTest::SetUp();
    resetLanguage();
  }
  void TearDown() override {
    resetLanguage();
    FreshFoldersTest::TearDown();
  }
  void settings(const QByteArray& text) { writeFile(appData_.file("QuorixDesk/quorix.ini"), text); }
  void languageFile(const QString& code, const QByteArray& text) { writeFile(GetLanguageFilePath(code), text); }
};

TEST_F(Language, FilePathIsBesideTheProgram) {
  EXPECT_EQ(GetLanguageFilePath("en"), QDir(program_.path()).filePath("lang_en.ini"));
  EXPECT_EQ(GetLanguageFilePath(""), QDir(program_.path()).filePath("lang_.ini"));
}

TEST_F(Language, WithoutFileTheBuiltInTextsStay) {
  EXPECT_EQ(GetCurrentLanguage(), "");
  EXPECT_EQ(TranslateText("Button.Find", "Найти"), "Найти");
  // With no settings the code becomes "ru", yet there is no Russian file either, so lookups still
  // return the built-in text.
  InitLanguage();  // no settings file at all
  EXPECT_EQ(GetCurrentLanguage(), "ru");
  EXPECT_EQ(currentLanguageFile(), nullptr);
  EXPECT_EQ(TranslateText("Button.Find", "Найти"), "Найти");
}

TEST_F(Language, LookupTakesTheLoadedFile) {
  languageFile("ru", "[Strings]\r\nButton.Find=Искать\r\n");
  languageFile("de", "[strings]\r\nbutton.find =  Suchen  \r\nButton.Edit=\r\n");
  LoadLanguage("ru");
  EXPECT_EQ(TranslateText("Button.Find", "Найти"), "Искать") << "even Russian comes from a file";

  LoadLanguage("de");
  EXPECT_EQ(GetCurrentLanguage(), "de");
  EXPECT_EQ(TranslateText("Button.Find", "Найти"), "Suchen");
  // An empty value in the file is used as it is, and only a missing key such as Button.Save falls
  // back to the built-in text. Translating a window differs here: it ignores empty values.
  EXPECT_EQ(TranslateText("Button.Edit", "Редактировать"), "");
  EXPECT_EQ(TranslateText("Button.Save", "Сохранить"), "Сохранить");

  LoadLanguage("fr");  // no file: the previous one is dropped
  EXPECT_EQ(GetCurrentLanguage(), "fr");
  EXPECT_EQ(currentLanguageFile(), nullptr);
  EXPECT_EQ(TranslateText("Button.Find", "Найти"), "Найти");
}

TEST_F(Language, InitTakesTheCodeFromTheSettings) {
  languageFile("en", "[Strings]\r\nButton.Find=Find\r\n");
  languageFile("", "[Strings]\r\nButton.Find=nameless\r\n");
  struct Case {
    QByteArray settings;
    QString code;
  };
  // The order matters: the second case leaves an empty code behind, so the "ru" of the third can
  // only come from the default and not from the previous run.
  const Case cases[] = {
      {"[LANGUAGE]\r\ncode=en\r\n", "en"},  // as the installer spells it
      {"[LANGUAGE]\r\nCode=\r\n", ""},
      {"[LOGIN]\r\nServer=s\r\n", "ru"},
  };
  for (const Case& c : cases) {
    settings(c.settings);
    InitLanguage();
    EXPECT_EQ(GetCurrentLanguage(), c.code) << c.settings.toStdString();
  }
  // The last case ended in Russian without a file, so English is chosen again before the lookup is
  // checked.
  settings("[LANGUAGE]\r\nCode=en\r\n");
  InitLanguage();
  EXPECT_EQ(TranslateText("Button.Find", "Найти"), "Find");
}

// Qt's own texts (the standard buttons, the file dialog) and the numbers
// follow each switch of the language, whether or not it has a file of ours.
TEST_F(Language, QtTextsAndNumbersFollowTheLanguage) {
  struct Case {
    QString code;
    QString qmFile;  // Qt's translation loaded, by file name
    QString cancel;  // the standard button as Qt's dialogs caption it
    QString number;  // 1234567.5 in the default locale
    QString date;    // 31 December 2025, short
  };
  const Case cases[] = {
      {"ru", "qtbase_ru.qm", "Отмена", "1 234 567,50", "31.12.2025"},
      {"de", "qtbase_de.qm", "Abbrechen", "1.234.567,50", "31.12.25"},
      {"en", "", "Cancel", "1,234,567.50", "31/12/2025"},
      {"fr", "qtbase_fr.qm", "Annuler", "1 234 567,50", "31/12/2025"},
      {"pt", "qtbase_pt_BR.qm", "Cancelar", "1.234.567,50", "31/12/2025"},
      {"", "qtbase_ru.qm", "Отмена", "1 234 567,50", "31.12.2025"},  // the built-in Russian
      {"en", "", "Cancel", "1,234,567.50", "31/12/2025"},            // dropped again after a switch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    LoadLanguage(c.code);
    EXPECT_EQ(QFileInfo(qtTranslationFile()).fileName(), c.qmFile);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.cancel);
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 2).replace(QChar(0x202F), u' ').replace(QChar(0xA0), u' '), c.number);
    EXPECT_EQ(QLocale().toString(QDate(2025, 12, 31), QLocale::ShortFormat), c.date);
    EXPECT_EQ(numberLocale(), QLocale());
  }
  resetLanguage();
  EXPECT_EQ(qtTranslationFile(), "");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(NumberLocale, OneCountryPerLanguage) {
  const std::pair<QString, QString> cases[] = {
      {"en", "en_GB"}, {"de", "de_DE"}, {"es", "es_ES"}, {"fr", "fr_FR"}, {"it", "it_IT"},
      {"pt", "pt_BR"}, {"ru", "ru_RU"}, {"RU", "ru_RU"}, {"", "ru_RU"},   {"nl", "nl_NL"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(numberLocale(code).name(), name) << code.toStdString();
  EXPECT_EQ(numberLocale("no such language"), QLocale::system());
}

TEST(ShippedLanguageFiles, EnglishHasEveryStringsKey) {
  const auto file = LanguageFile::load(QStringLiteral(QUORIX_DIST_DIR "/lang_en.ini"));
  // Stops here if the file cannot be loaded, because the lines below dereference the result.
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->value("Language", "Name"), "English");
  for (const lang::Text* text : lang::kAllStrings)
    EXPECT_FALSE(file->value("Strings", text->key).value_or("").isEmpty()) << text->key;
  // Catches the opposite mistake to the loop above: a key left in the file that the client's table
  // does not have.
  EXPECT_EQ(file->keys("Strings").size(), std::size(lang::kAllStrings));
}

}  // namespace
