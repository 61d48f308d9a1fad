#pragma once
// The client's settings file quorix.ini: every section and key the programs
// read or write, with its default and meaning, the typed reads and writes of
// them, and the whole file of a first start and its merge into a file that is
// already there. Every program that touches the file (the client, the
// installer, quorixdb, quorix-notify) goes through here; ini.h does the
// reading and writing of single keys, settingspath.h knows where the file is.
//
// The file (names compared without letter case; a missing key gives the
// default):
//
//   Section   Key           Default      Meaning
//   --------  ------------  -----------  ------------------------------------
//   LOGIN     Server        (empty)      server of the saved sign-in;
//                                        "(embedded)" is the embedded engine
//             Database      (empty)      database of the saved sign-in
//             User          (empty)      SQL login; empty under Windows
//                                        authentication
//             Password      (empty)      always written empty; a value is the
//                                        scrambled password of an older file
//                                        (the password itself lives in the
//                                        credential store)
//             WindowsAuth   (empty)      ticked when it reads as a nonzero
//                                        integer; written "1" or "0"
//             PasswordKey   Tovrek5830   written by no one: the key that
//                                        decodes the scrambled passwords
//   LANGUAGE  Code          ru           language of the texts: one of
//                                        settingsLanguageCodes() (the first
//                                        start writes it as "code")
//   MAIL      Server        (empty)      SMTP host of quorix-notify
//             Port          (empty)      SMTP port; empty: 465 for tls, else
//                                        587
//             Security      (empty)      starttls (also when empty), tls or
//                                        none
//             From          (empty)      sender address
//             User          (empty)      SMTP user; the password lives in the
//                                        credential store
//             AdminAddress  (empty)      address of the overview mail
//   NOTICES   ShowAtSignIn  1            "0": the list of documents falling
//                                        due does not open at sign-in
//   DEMOLOGINS <server>/<database>/<login>
//                           (empty)      "1": the notice of the demo's
//                                        public sign-ins was shown to that
//                                        login on that database (one key
//                                        each, %XX for what a key cannot
//                                        hold)
//   EXPORT    Folder        (empty)      folder of the last workbook export
//   ODBC      Driver        (empty)      ODBC driver of SQL Server
//                                        connections; empty: the newest
//                                        installed SQL Server driver
//             Options       (empty)      further driver keys, as written
//
// Reads trim nothing unless said; the typed reads below say what they trim.

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include "platform/ini.h"

namespace platform {

// One key of the file: its section, its name and the value a missing key
// reads as.
struct SettingsKey {
  QLatin1String section;
  QLatin1String key;
  QLatin1String defaultValue;
};

// The keys of the table above.
namespace settingskeys {
inline constexpr QLatin1String kLogin{"LOGIN"};
inline constexpr QLatin1String kLanguage{"LANGUAGE"};
inline constexpr QLatin1String kMail{"MAIL"};
inline constexpr QLatin1String kNotices{"NOTICES"};
inline constexpr QLatin1String kExport{"EXPORT"};
inline constexpr QLatin1String kOdbc{"ODBC"};
inline constexpr QLatin1String kDemoLogins{"DEMOLOGINS"};

inline constexpr SettingsKey kLoginServer{kLogin, QLatin1String("Server"), QLatin1String("")};
inline constexpr SettingsKey kLoginDatabase{kLogin, QLatin1String("Database"), QLatin1String("")};
inline constexpr SettingsKey kLoginUser{kLogin, QLatin1String("User"), QLatin1String("")};
inline constexpr SettingsKey kLoginPassword{kLogin, QLatin1String("Password"), QLatin1String("")};
inline constexpr SettingsKey kLoginWindowsAuth{kLogin, QLatin1String("WindowsAuth"), QLatin1String("")};
inline constexpr SettingsKey kLoginPasswordKey{kLogin, QLatin1String("PasswordKey"), QLatin1String("Tovrek5830")};
inline constexpr SettingsKey kLanguageCode{kLanguage, QLatin1String("Code"), QLatin1String("ru")};
inline constexpr SettingsKey kMailServer{kMail, QLatin1String("Server"), QLatin1String("")};
inline constexpr SettingsKey kMailPort{kMail, QLatin1String("Port"), QLatin1String("")};
inline constexpr SettingsKey kMailSecurity{kMail, QLatin1String("Security"), QLatin1String("")};
inline constexpr SettingsKey kMailFrom{kMail, QLatin1String("From"), QLatin1String("")};
inline constexpr SettingsKey kMailUser{kMail, QLatin1String("User"), QLatin1String("")};
inline constexpr SettingsKey kMailAdminAddress{kMail, QLatin1String("AdminAddress"), QLatin1String("")};
inline constexpr SettingsKey kNoticesShowAtSignIn{kNotices, QLatin1String("ShowAtSignIn"), QLatin1String("1")};
inline constexpr SettingsKey kExportFolder{kExport, QLatin1String("Folder"), QLatin1String("")};
inline constexpr SettingsKey kOdbcDriver{kOdbc, QLatin1String("Driver"), QLatin1String("")};
inline constexpr SettingsKey kOdbcOptions{kOdbc, QLatin1String("Options"), QLatin1String("")};
}  // namespace settingskeys

// One key of the file at `path` (untrimmed), or its default when the file,
// the section or the key is absent.
QString readSetting(const QString& path, const SettingsKey& key);
// Of the settings file for reading (GetSettingsPath(false)).
QString readSetting(const SettingsKey& key);
// Sets one key of the file at `path` (writeIniString: throws FileError and,
// for a value with a line break, std::invalid_argument).
void writeSetting(const QString& path, const SettingsKey& key, const QString& value);
// Of the settings file for writing (GetSettingsPath(true)).
void writeSetting(const SettingsKey& key, const QString& value);

// --- [LOGIN] ---------------------------------------------------------------

// The saved sign-in as the file holds it (each value untrimmed).
struct SavedSignIn {
  QString server;
  QString database;
  QString user;
  QString password;  // the scrambled password of an older file, or empty
  bool windowsAuth = false;
  QString passwordKey;  // PasswordKey, else its default
};
SavedSignIn readSavedSignIn(const QString& path);
// Writes Server, Database, User (as given), Password (empty) and WindowsAuth
// ("1" or "0") to the file at `path`. Throws as writeSetting.
void writeSavedSignIn(const QString& path, const QString& server, const QString& database, const QString& user,
                      bool windowsAuth);

// --- [LANGUAGE] ------------------------------------------------------------

// The language code of the file at `path` as written (untrimmed); "ru" when
// the key is absent, `whenBlank` when it is there but empty.
QString readLanguageCode(const QString& path, const QString& whenBlank = {});
// Of the settings file for reading.
QString readLanguageCode();
// Sets the code in the settings file for writing. Throws as writeSetting.
void writeLanguageCode(const QString& code);

// --- [NOTICES], [EXPORT] ---------------------------------------------------

// Whether the list of documents falling due opens at sign-in: unless
// ShowAtSignIn (trimmed) is "0", in the settings file for reading.
bool readShowDueAtSignIn();
// Writes "1" or "0" to the settings file for writing. Throws as writeSetting.
void writeShowDueAtSignIn(bool show);

// The folder of the last workbook export (trimmed; empty when none), in the
// settings file for reading.
QString readExportFolder();
// Writes it to the settings file for writing. Throws as writeSetting.
void writeExportFolder(const QString& folder);

// --- [DEMOLOGINS] ----------------------------------------------------------

// Whether the key (a server, database and login, as the notice makes it)
// reads "1" in the settings file for reading.
bool readDemoLoginsNoticeShown(const QString& key);
// Writes "1" under the key to the settings file for writing. Throws as
// writeSetting.
void writeDemoLoginsNoticeShown(const QString& key);

// --- The first start -------------------------------------------------------

// The language codes a settings file may name, in the order of the
// installer's languages: ru en de fr es pt it.
inline constexpr const char* kSettingsLanguageCodes[] = {"ru", "en", "de", "fr", "es", "pt", "it"};
QStringList settingsLanguageCodes();

// What the first start opens the client with.
struct FirstSignIn {
  QString server;    // e.g. "(embedded)" or ".\SQLEXPRESS"
  QString database;  // e.g. "QuorixDemo"
  // The SQL login whose password the user types at the first sign-in (the
  // file holds none); empty: Windows authentication, as the account running
  // the client.
  QString sqlLogin;
  QString languageCode;  // one of settingsLanguageCodes()
  // For mergedSettingsText: whether the file's own sign-in gives way too
  // (a register chosen by name is signed in to as a first start does).
  bool replaceSignIn = false;
};

// The whole file of a first start: eight lines, each ending in CR LF,
// without blanks around '=' and without a byte-order mark; the password
// empty; Windows authentication with an empty user name, or the SQL login's
// name with WindowsAuth=0:
//
//   [LOGIN] Server= Database= User= Password= WindowsAuth=  [LANGUAGE] code=
//
// Throws std::invalid_argument for a server, database or login with a line
// break and for a language code that is none of settingsLanguageCodes().
QByteArray firstSettingsText(const FirstSignIn& signIn);

// An existing file with the first start's values: Server and Database in
// [LOGIN] and the language code in [LANGUAGE], each replacing the key's
// first occurrence in the section's first occurrence (names compared without
// letter case, the key's spelling kept) or added after the section's last key
// or in a section added at the end.
// Under Windows authentication, WindowsAuth=1 only when [LOGIN] has no
// sign-in of its own: neither a User nor a WindowsAuth that is not blank.
// With a SQL login, User=<login> and WindowsAuth=0 (and a Password that is
// not blank, the scrambled one of another sign-in, emptied) unless [LOGIN]
// holds a SQL sign-in of its own: a User and a WindowsAuth that the client
// does not read as ticked.
// With replaceSignIn, the sign-in is this one whatever the file held: User
// the SQL login (emptied under Windows authentication, added only when
// there is one), a Password that is not blank emptied, WindowsAuth 1 or 0.
// Every other byte stays as it was: other keys and sections in their order,
// comments, blank lines, each line's own end, a byte-order mark. Added lines
// end as the file's first line does (CR LF when no line ends).
// An empty file is given the keys alone: where there is none, or an empty
// one, write firstSettingsText(). Throws std::invalid_argument as
// firstSettingsText().
QByteArray mergedSettingsText(const QByteArray& existing, const FirstSignIn& signIn);

}  // namespace platform
