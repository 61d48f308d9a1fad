#include "lang/language.h"

#include "platform/settingsfile.h"
#include "platform/settingspath.h"
#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <optional>

namespace lang {
namespace {

// The process-wide language state; the only one.
struct CurrentLanguage {
  QString code;
  std::optional<LanguageFile> file;
  std::unique_ptr<QTranslator> qt;  // installed while it lives
};

CurrentLanguage& current() {
  static CurrentLanguage state;
  return state;
}

// Qt's translation of its own texts for `code`: the file of the language's
// country (Qt has Portuguese for Brazil only), else of the language alone.
// English needs none.
QString qtTranslationPath(const QString& code) {
  const QString language = code.isEmpty() ? QStringLiteral("ru") : code.toLower();
  if (language == u"en") return {};
  const QDir dir(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  for (const QString& name : {numberLocale(code).name(), language}) {
    const QString path = dir.filePath(QStringLiteral("qtbase_%1.qm").arg(name));
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

void loadQtTranslation(CurrentLanguage& state) {
  if (state.qt) QCoreApplication::removeTranslator(state.qt.get());
  state.qt.reset();
  const QString path = qtTranslationPath(state.code);
  if (path.isEmpty()) return;
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(path) && QCoreApplication::installTranslator(translator.get())) state.qt = std::move(translator);
}

}  // namespace

QLocale numberLocale(const QString& code) {
  struct Country {
    const char* code;
    QLocale::Language language;
    QLocale::Territory territory;
  };
  static const Country countries[] = {
      {"en", QLocale::English, QLocale::UnitedKingdom}, {"de", QLocale::German, QLocale::Germany},
      {"es", QLocale::Spanish, QLocale::Spain},         {"fr", QLocale::French, QLocale::France},
      {"it", QLocale::Italian, QLocale::Italy},         {"pt", QLocale::Portuguese, QLocale::Brazil},
      {"ru", QLocale::Russian, QLocale::Russia},
  };
  const QString language = code.isEmpty() ? QStringLiteral("ru") : code.toLower();
  for (const Country& c : countries)
    if (language == QLatin1String(c.code)) return QLocale(c.language, c.territory);
  const QLocale known(language);
  return known.language() == QLocale::C ? QLocale::system() : known;
}

QLocale numberLocale() { return numberLocale(current().code); }

QString qtTranslationFile() {
  const CurrentLanguage& state = current();
  return state.qt ? state.qt->filePath() : QString();
}

QString GetLanguageFilePath(const QString& code) {
  return QDir(platform::programDir()).filePath(QStringLiteral("lang_") + code + QStringLiteral(".ini"));
}

QString GetCurrentLanguage() { return current().code; }

void LoadLanguage(const QString& code) {
  CurrentLanguage& state = current();
  state.code = code;
  state.file.reset();
  QLocale::setDefault(numberLocale(code));
  loadQtTranslation(state);
  state.file = LanguageFile::load(GetLanguageFilePath(code));
}

void InitLanguage() { LoadLanguage(platform::readLanguageCode()); }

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

void resetLanguage() {
  CurrentLanguage& state = current();
  if (state.qt) QCoreApplication::removeTranslator(state.qt.get());
  state = CurrentLanguage{};
  QLocale::setDefault(QLocale::system());
}

}  // namespace lang
