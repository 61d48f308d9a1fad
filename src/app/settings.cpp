#include "app/settings.h"

#include "platform/settingsfile.h"
#include "platform/settingspath.h"

#include <QByteArray>
#include <QFileInfo>

namespace app {
namespace {

// Base64 as the scrambled passwords were written: a CR LF after each full
// 57-byte block (76 characters); a last, shorter block ends without one.
QString encodeBase64Lines(const QByteArray& bytes) {
  constexpr qsizetype kBlock = 57;
  QString out;
  for (qsizetype pos = 0; pos < bytes.size(); pos += kBlock) {
    const QByteArray block = bytes.mid(pos, kBlock);
    out += QString::fromLatin1(block.toBase64());
    if (block.size() == kBlock) out += QStringLiteral("\r\n");
  }
  return out;
}

// Base64 that skips every character outside the alphabet ("=" included).
QByteArray decodeBase64Lenient(const QString& text) {
  QByteArray out;
  quint32 bits = 0;
  int count = 0;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    int v;
    if (u >= 'A' && u <= 'Z')
      v = u - 'A';
    else if (u >= 'a' && u <= 'z')
      v = u - 'a' + 26;
    else if (u >= '0' && u <= '9')
      v = u - '0' + 52;
    else if (u == '+')
      v = 62;
    else if (u == '/')
      v = 63;
    else
      continue;
    bits = (bits << 6) | quint32(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += char((bits >> count) & 0xFF);
    }
  }
  return out;
}

}  // namespace

QString passwordKey() { return platform::readSetting(platform::settingskeys::kLoginPasswordKey); }

QString XorWithKey(const QString& text, const QString& key) {
  if (key.isEmpty()) return text;
  QString out(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i)
    out[i] = QChar(char16_t(text[i].unicode() ^ key[i % key.size()].unicode()));
  return out;
}

QString ScramblePassword(const QString& password, const QString& key) {
  if (password.isEmpty()) return {};
  return encodeBase64Lines(XorWithKey(password, key).toUtf8());
}

QString ScramblePassword(const QString& password) { return ScramblePassword(password, passwordKey()); }

QString UnscramblePassword(const QString& stored, const QString& key) {
  if (stored.trimmed().isEmpty()) return {};
  return XorWithKey(QString::fromUtf8(decodeBase64Lenient(stored)), key);
}

QString UnscramblePassword(const QString& stored) { return UnscramblePassword(stored, passwordKey()); }

QString passwordStoreKey(const QString& server, const QString& database, const QString& user) {
  return QStringLiteral("%1@%2/%3").arg(user, server, database);
}

bool SaveLoginParams(const LoginParams& params, PasswordStore& store) {
  const QString path = platform::GetSettingsPath(true);
  const QString server = params.server.trimmed();
  const QString database = params.database.trimmed();
  const QString user = params.user.trimmed();
  platform::writeSavedSignIn(path, server, database, user, params.windowsAuth);

  const QString key = passwordStoreKey(server, database, user);
  if (!params.password.isEmpty() && store.store(key, params.password)) return true;
  // A store that refuses the new password must not keep handing out an old one.
  store.remove(key);
  return params.password.isEmpty();
}

std::optional<LoginParams> LoadLoginParams(PasswordStore& store) {
  const QString path = platform::GetSettingsPath(false);
  if (!QFileInfo(path).isFile()) return std::nullopt;
  const platform::SavedSignIn saved = platform::readSavedSignIn(path);
  LoginParams p;
  p.server = saved.server;
  p.database = saved.database;
  p.user = saved.user;
  if (!saved.password.trimmed().isEmpty())
    p.password = UnscramblePassword(saved.password, saved.passwordKey);
  else
    p.password = store.load(passwordStoreKey(p.server, p.database, p.user)).value_or(QString());
  p.windowsAuth = saved.windowsAuth;
  return p;
}

}  // namespace app
