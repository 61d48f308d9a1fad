#include "app/settings.h"

#include "platform/ini.h"
#include "platform/settingspath.h"

#include <QByteArray>
#include <QFileInfo>

namespace app {
namespace {

const QString kLogin = QStringLiteral("LOGIN");

QString readPasswordKey(const QString& settingsPath) {
  return platform::readIniString(settingsPath, kLogin, QStringLiteral("PasswordKey"), kDefaultPasswordKey);
}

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

QString passwordKey() { return readPasswordKey(platform::GetSettingsPath(false)); }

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
  platform::writeIniString(path, kLogin, QStringLiteral("Server"), server);
  platform::writeIniString(path, kLogin, QStringLiteral("Database"), database);
  platform::writeIniString(path, kLogin, QStringLiteral("User"), user);
  platform::writeIniString(path, kLogin, QStringLiteral("Password"), QString());
  platform::writeIniString(path, kLogin, QStringLiteral("WindowsAuth"),
                           params.windowsAuth ? QStringLiteral("1") : QStringLiteral("0"));

  const QString key = passwordStoreKey(server, database, user);
  if (!params.password.isEmpty() && store.store(key, params.password)) return true;
  // A store that refuses the new password must not keep handing out an old one.
  store.remove(key);
  return params.password.isEmpty();
}

std::optional<LoginParams> LoadLoginParams(PasswordStore& store) {
  const QString path = platform::GetSettingsPath(false);
  if (!QFileInfo(path).isFile()) return std::nullopt;
  auto read = [&](const char* key) { return platform::readIniString(path, kLogin, QString::fromLatin1(key)); };
  LoginParams p;
  p.server = read("Server");
  p.database = read("Database");
  p.user = read("User");
  const QString legacy = read("Password");
  if (!legacy.trimmed().isEmpty())
    p.password = UnscramblePassword(legacy, readPasswordKey(path));
  else
    p.password = store.load(passwordStoreKey(p.server, p.database, p.user)).value_or(QString());
  bool ok = false;
  const int auth = read("WindowsAuth").toInt(&ok);
  p.windowsAuth = ok && auth != 0;
  return p;
}

}  // namespace app
