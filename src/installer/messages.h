#pragma once
// The installer's own texts: its language selector and the built-in message
// table of 48 keys, each in seven languages. The installer reads no language
// file; everything it says comes from here.

#include <QString>
#include <QStringList>

#include "platform/settingsfile.h"

namespace installer {

// The selector's items, each language's own name (UTF-8); their index is the
// language index 0 to 6.
inline constexpr const char* kLanguageItems[] = {"Русский", "English",   "Deutsch", "Français",
                                                 "Español", "Português", "Italiano"};
// The codes of the table's columns, in the order of the items: those a
// settings file may name.
inline constexpr const auto& kLanguageCodes = platform::kSettingsLanguageCodes;

// The code of a language index: "ru" for 0 and for any index that is not 1 to
// 6 (none selected included).
QString LanguageCode(int index);

// The selector's first index from the user's interface languages, most
// preferred first (QLocale::system().uiLanguages()): German, Spanish,
// French, Italian, Portuguese and Russian have their own; any other
// language, or none, is English.
int DetectLanguageIndex(const QStringList& uiLanguages);

// One key of the table with its text per language, in the order of
// kLanguageCodes.
struct Message {
  const char* key;
  const char* text[7];  // UTF-8
};
// The 48 keys: the 33 of the window and the installation in the order they
// are looked up, then DeploySkipped, CheckApp and AppCheckFail, the eight of
// the sign-in to a server (SqlLogin to AuthSqlLogin), then Language,
// SqlPasswordPrompt, SqlPasswordMissing and UnexpectedError. ConnectFail
// holds %1 (the server), %2 (AuthWindows or AuthSqlLogin, whose %1 is the
// login) and %3 (the engine's words); ConnectEmbeddedFail %1 and %2 alike;
// SqlPasswordPrompt %1 (the login).
const QList<Message>& messageTable();

// The text of `key` (case-sensitive) in the language of `code`; the Russian
// text for a code the table lacks; the key itself for a key it lacks.
QString messageText(const QString& key, const QString& code);

}  // namespace installer
