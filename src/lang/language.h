#pragma once
// The interface language of the client: which language is current, its
// language file, and the lookup of message texts by key.
//
// The built-in texts are Russian. Another language comes from the file
// lang_<code>.ini beside the program. The current language is one code for
// the process (empty until the first load); the loaded file is present only
// when the file of the current language existed when it was loaded. Without
// a loaded file every lookup gives the built-in text.

#include "lang/languagefile.h"
#include "lang/strings.h"

#include <QLocale>
#include <QString>

namespace lang {

// <programDir()>/lang_<code>.ini
QString GetLanguageFilePath(const QString& code);

// The current language code, whether or not a file for it exists.
QString GetCurrentLanguage();

// Makes `code` current, drops the loaded file and loads the code's file when
// there is one. Throws platform::FileError when the file exists but cannot
// be read (the code is current then, with no file loaded). Whatever the file,
// the code's number locale becomes the default QLocale and Qt's own texts
// (standard buttons, file dialog) follow the code.
void LoadLanguage(const QString& code);

// Loads the language named by Code in section LANGUAGE of the settings file
// for reading: "ru" when the file or the key is absent, the value as stored
// otherwise (an empty value gives an empty code).
void InitLanguage();

// The text of `key` in section Strings of the loaded file; `defaultText` when
// no file is loaded or the section or key is absent. A key with an empty
// value gives an empty text.
QString TranslateText(const QString& key, const QString& defaultText);
// The text of a catalogue entry (lang/strings.h): its key's text, or its
// built-in text.
QString TranslateText(const Text& text);

// The locale whose numbers and dates go with a language code: one country
// per language (en_GB, de_DE, es_ES, fr_FR, it_IT, pt_BR, ru_RU); another
// code as Qt knows it, else the system's. An empty code is the built-in
// Russian. LoadLanguage makes it QLocale's default, so that QLocale() formats
// as the chosen language does.
QLocale numberLocale(const QString& code);
// The number locale of the current language.
QLocale numberLocale();

// The file of Qt's own translations (qtbase_*.qm in Qt's translations
// folder) loaded for the current language, or empty when none is: for
// English, and for a language Qt has no translation of.
QString qtTranslationFile();

// The loaded language file, or nullptr when none is loaded.
const LanguageFile* currentLanguageFile();

// Back to the state at process start: no code, no file. For tests.
void resetLanguage();

}  // namespace lang
