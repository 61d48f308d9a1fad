#include "lang/languagelist.h"

#include "lang/languagefile.h"
#include "platform/ini.h"
#include "platform/system.h"

#include <QDir>

#include <optional>

namespace lang {
namespace {

bool isComponentNamePart(const QString& code) {
  if (code.isEmpty()) return false;
  for (const QChar c : code) {
    const char16_t u = c.unicode();
    const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
    if (!ok) return false;
  }
  return true;
}

QString displayName(const QString& path, const QString& code) {
  std::optional<LanguageFile> file;
  try {
    file = LanguageFile::load(path);
  } catch (const platform::FileError&) {
    // Still offered; choosing it reports the error when it is loaded.
  }
  const QString name = file ? file->value(QStringLiteral("Language"), QStringLiteral("Name"), QString()) : QString();
  return name.isEmpty() ? code : name;
}

}  // namespace

QList<LanguageEntry> availableLanguages(QStringList* skipped) {
  const QDir dir(platform::programDir());
  QDir::Filters filters = QDir::Files;
#ifndef Q_OS_WIN
  // Only the files that the language's own path (lang_<code>.ini) reaches.
  filters |= QDir::CaseSensitive;
#endif
  const QStringList files = dir.entryList({QStringLiteral("lang_*.ini")}, filters, QDir::Name | QDir::IgnoreCase);

  QList<LanguageEntry> languages;
  for (const QString& fileName : files) {
    const QString code = fileName.chopped(4).mid(5);  // "lang_" <code> ".ini"
    if (!isComponentNamePart(code)) {
      if (skipped) skipped->append(fileName);
      continue;
    }
    const QString path = dir.filePath(fileName);
    languages.append({code, displayName(path, code), path});
  }
  return languages;
}

QString languageMenuItemName(const QString& code) { return QStringLiteral("miLang_") + code; }

}  // namespace lang
