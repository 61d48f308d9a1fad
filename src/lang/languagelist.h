#pragma once
// The languages offered in the language menu: the language files found
// beside the program.

#include <QList>
#include <QString>
#include <QStringList>

namespace lang {

struct LanguageEntry {
  QString code;  // "en" for lang_en.ini
  QString name;  // key Name of section Language, else the code
  QString path;  // the file's full path
};

// The files lang_*.ini in platform::programDir(), sorted by file name with
// letter case ignored (the order of a folder listing on Windows). The code
// is the file name without ".ini" and without "lang_". A file whose code is
// empty or holds anything but ASCII letters, digits and '_' cannot name a
// menu item: it is left out and its file name appended to *skipped. A file
// that cannot be read is listed under its code.
QList<LanguageEntry> availableLanguages(QStringList* skipped = nullptr);

// The object name of the menu item of a language: "miLang_" + code.
QString languageMenuItemName(const QString& code);

}  // namespace lang
