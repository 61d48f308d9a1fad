#pragma once
// The saved sign-in in the settings file (section LOGIN of quorix.ini) and
// the transform of the scrambled passwords that older files hold.
//
// The keys are in the table of platform/settingsfile.h; Server, Database and
// User are trimmed on saving, Password is always written empty (a non-empty
// value is a scrambled password of an older file and is still read). The
// password itself lives in the operating system's credential store.

#include "app/passwordstore.h"
#include "platform/settingsfile.h"

#include <QString>

#include <optional>

namespace app {

// The key of scrambled passwords when the settings file names none.
inline const QString kDefaultPasswordKey = platform::settingskeys::kLoginPasswordKey.defaultValue;

// The key that decodes the scrambled passwords of older files: PasswordKey
// in section LOGIN of the settings file read for reading, else
// kDefaultPasswordKey. It only decodes old files; nothing new is scrambled.
QString passwordKey();

// Code unit i of the result is code unit i of `text` exclusive-or code unit
// (i modulo key length) of `key`. An empty key returns the text unchanged;
// applying it twice gives the text back.
QString XorWithKey(const QString& text, const QString& key);

// XorWithKey with `key`, then the UTF-8 bytes of that, then Base64 (standard
// alphabet, "=" padding) with CR LF after every 76 characters of output, that
// is after every full 57 input bytes, also at the very end when the byte
// count is a multiple of 57. An empty password gives an empty text.
QString ScramblePassword(const QString& password, const QString& key);
QString ScramblePassword(const QString& password);  // key: passwordKey()

// The reverse: empty when `stored` is blank; otherwise Base64-decodes it
// (characters outside the alphabet, "=" and line breaks included, are
// skipped), decodes the bytes as UTF-8 and applies XorWithKey.
QString UnscramblePassword(const QString& stored, const QString& key);
QString UnscramblePassword(const QString& stored);  // key: passwordKey()

struct LoginParams {
  QString server;
  QString database;
  QString user;
  QString password;
  bool windowsAuth = false;
};

// The name of the credential-store entry that keeps the password of a
// sign-in, e.g. "sa@.\SQLEXPRESS/QuorixDemo".
QString passwordStoreKey(const QString& server, const QString& database, const QString& user);

// Writes Server, Database, User (each trimmed), Password (empty) and
// WindowsAuth to the settings file for writing, then keeps the password, as
// typed, in `store` (an empty password removes the entry). Answers false when
// there was a password and the store did not keep it (no store on this
// computer, or it refused): the rest is saved all the same, and the caller
// tells the user. Throws platform::FileError when the settings file cannot be
// written.
[[nodiscard]] bool SaveLoginParams(const LoginParams& params, PasswordStore& store);

// The saved sign-in from the settings file for reading; nullopt when there is
// no file (the sign-in dialog then keeps its own defaults and leaves "save"
// unticked). A missing key gives an empty field. The password is the legacy
// scrambled value when Password is not blank, else the entry in `store`
// (empty when there is none). WindowsAuth is ticked when it reads as a
// nonzero integer.
std::optional<LoginParams> LoadLoginParams(PasswordStore& store);

}  // namespace app
