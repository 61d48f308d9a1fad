#include "lang/language.h"

#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/system.h"

#include <QDir>

#include <optional>

namespace lang {
namespace {

// The process-wide language state; the only one.
struct CurrentLanguage {
  QString code;
  std::optional<LanguageFile> file;
};

CurrentLanguage& current() {
  static CurrentLanguage state;
  return state;
}

}  // namespace

QString GetLanguageFilePath(const QString& code) {
  return QDir(platform::programDir()).filePath(QStringLiteral("lang_") + code + QStringLiteral(".ini"));
}

QString GetCurrentLanguage() { return current().code; }

void LoadLanguage(const QString& code) {
  CurrentLanguage& state = current();
  state.code = code;
  state.file.reset();
  state.file = LanguageFile::load(GetLanguageFilePath(code));
}

void InitLanguage() {
  LoadLanguage(platform::readIniString(platform::GetSettingsPath(false), QStringLiteral("LANGUAGE"),
                                       QStringLiteral("Code"), QStringLiteral("ru")));
}

QString TranslateText(const QString& key, const QString& defaultText) {
  const CurrentLanguage& state = current();
  if (!state.file) return defaultText;
  return state.file->value(QStringLiteral("Strings"), key, defaultText);
}

QString TranslateText(const Text& text) {
  return TranslateText(QString::fromUtf8(text.key), QString::fromUtf8(text.builtIn));
}

const LanguageFile* currentLanguageFile() {
  const CurrentLanguage& state = current();
  return state.file ? &*state.file : nullptr;
}

void resetLanguage() { current() = CurrentLanguage{}; }

}  // namespace lang
