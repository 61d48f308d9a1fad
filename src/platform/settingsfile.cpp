#include "platform/settingsfile.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/ini.h"
#include "platform/settingspath.h"

namespace platform {
namespace {

namespace keys = settingskeys;

const QByteArray kBom("\xEF\xBB\xBF");

// One line of the file as bytes, with its own end ("\r\n", "\n", "\r", or
// nothing for a last line without one).
struct RawLine {
  QByteArray text;
  QByteArray end;
};

IniLine classify(const QByteArray& raw) { return classifyIniLine(QString::fromUtf8(raw)); }

// The file's lines, edited a key at a time and given back byte for byte
// where nothing changed.
class IniBytes {
 public:
  explicit IniBytes(QByteArray bytes) {
    if (bytes.startsWith(kBom)) {
      bom_ = true;
      bytes.remove(0, kBom.size());
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c != '\n' && c != '\r') continue;
      const qsizetype endLength = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
      lines_.push_back({bytes.mid(start, i - start), bytes.mid(i, endLength)});
      i += endLength - 1;
      start = i + 1;
    }
    if (start < bytes.size()) lines_.push_back({bytes.mid(start), {}});
    const auto ended = std::find_if(lines_.begin(), lines_.end(), [](const RawLine& l) { return !l.end.isEmpty(); });
    newline_ = ended == lines_.end() ? QByteArray("\r\n") : ended->end;
  }

  QByteArray bytes() const {
    QByteArray out = bom_ ? kBom : QByteArray();
    for (const RawLine& line : lines_) out += line.text + line.end;
    return out;
  }

  // The value of the key as the client reads it; nullopt when it is absent.
  std::optional<QString> value(const SettingsKey& key) const {
    const std::optional<qsizetype> at = keyLine(key);
    if (!at) return std::nullopt;
    return unquoteIniValue(classify(lines_[static_cast<std::size_t>(*at)].text).value);
  }

  void set(const SettingsKey& key, const QString& value) { set(key.section, key.key, value); }

  void set(const QString& section, const QString& key, const QString& value) {
    const QByteArray stored = quoteIniValue(value).toUtf8();
    const std::optional<qsizetype> header = sectionLine(section);
    if (!header) {
      insert(static_cast<qsizetype>(lines_.size()), QLatin1Char('[') + section + QLatin1Char(']'));
      insert(static_cast<qsizetype>(lines_.size()), key + QLatin1Char('=') + QString::fromUtf8(stored));
      return;
    }
    if (const std::optional<qsizetype> at = keyLine(section, key)) {
      // The key's spelling and the blanks up to the value stay.
      QByteArray& text = lines_[static_cast<std::size_t>(*at)].text;
      qsizetype valueStart = text.indexOf('=') + 1;
      while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t')) ++valueStart;
      text = text.left(valueStart) + stored;
      return;
    }
    qsizetype insertAt = *header + 1;
    for (qsizetype i = *header + 1; i < static_cast<qsizetype>(lines_.size()); ++i) {
      const IniLine l = classify(lines_[static_cast<std::size_t>(i)].text);
      if (l.kind == IniLine::Section) break;
      if (l.kind == IniLine::Entry) insertAt = i + 1;
    }
    insert(insertAt, key + QLatin1Char('=') + QString::fromUtf8(stored));
  }

 private:
  // The header of the section's first occurrence.
  std::optional<qsizetype> sectionLine(const QString& section) const {
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines_.size()); ++i) {
      const IniLine l = classify(lines_[static_cast<std::size_t>(i)].text);
      if (l.kind == IniLine::Section && sameIniName(l.name, section)) return i;
    }
    return std::nullopt;
  }

  std::optional<qsizetype> keyLine(const SettingsKey& key) const { return keyLine(key.section, key.key); }

  // The key's first occurrence in the section's first occurrence.
  std::optional<qsizetype> keyLine(const QString& section, const QString& key) const {
    const std::optional<qsizetype> header = sectionLine(section);
    if (!header) return std::nullopt;
    for (qsizetype i = *header + 1; i < static_cast<qsizetype>(lines_.size()); ++i) {
      const IniLine l = classify(lines_[static_cast<std::size_t>(i)].text);
      if (l.kind == IniLine::Section) break;
      if (l.kind == IniLine::Entry && sameIniName(l.name, key)) return i;
    }
    return std::nullopt;
  }

  // A new line before line `at`; a last line without an end gets one when a
  // line follows it.
  void insert(qsizetype at, const QString& text) {
    if (at == static_cast<qsizetype>(lines_.size()) && !lines_.empty() && lines_.back().end.isEmpty())
      lines_.back().end = newline_;
    lines_.insert(lines_.begin() + at, RawLine{text.toUtf8(), newline_});
  }

  std::vector<RawLine> lines_;
  QByteArray newline_;
  bool bom_ = false;
};

bool hasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

void checkValues(const FirstSignIn& signIn) {
  if (hasLineBreak(signIn.server))
    throw std::invalid_argument("The server name holds a line break and cannot be written.");
  if (hasLineBreak(signIn.database) || hasLineBreak(signIn.sqlLogin))
    throw std::invalid_argument("The database or login name holds a line break and cannot be written.");
  if (!settingsLanguageCodes().contains(signIn.languageCode))
    throw std::invalid_argument(
        QStringLiteral("'%1' is not a language code of the settings file.").arg(signIn.languageCode).toStdString());
}

QString line(const SettingsKey& key, const QString& value) { return key.key + QLatin1Char('=') + value; }

}  // namespace

QString readSetting(const QString& path, const SettingsKey& key) {
  return readIniString(path, key.section, key.key, key.defaultValue);
}

QString readSetting(const SettingsKey& key) { return readSetting(GetSettingsPath(false), key); }

void writeSetting(const QString& path, const SettingsKey& key, const QString& value) {
  writeIniString(path, key.section, key.key, value);
}

void writeSetting(const SettingsKey& key, const QString& value) { writeSetting(GetSettingsPath(true), key, value); }

SavedSignIn readSavedSignIn(const QString& path) {
  SavedSignIn s;
  s.server = readSetting(path, keys::kLoginServer);
  s.database = readSetting(path, keys::kLoginDatabase);
  s.user = readSetting(path, keys::kLoginUser);
  s.password = readSetting(path, keys::kLoginPassword);
  bool ok = false;
  const int auth = readSetting(path, keys::kLoginWindowsAuth).toInt(&ok);
  s.windowsAuth = ok && auth != 0;
  s.passwordKey = readSetting(path, keys::kLoginPasswordKey);
  return s;
}

void writeSavedSignIn(const QString& path, const QString& server, const QString& database, const QString& user,
                      bool windowsAuth) {
  writeSetting(path, keys::kLoginServer, server);
  writeSetting(path, keys::kLoginDatabase, database);
  writeSetting(path, keys::kLoginUser, user);
  writeSetting(path, keys::kLoginPassword, QString());
  writeSetting(path, keys::kLoginWindowsAuth, windowsAuth ? QStringLiteral("1") : QStringLiteral("0"));
}

QString readLanguageCode(const QString& path, const QString& whenBlank) {
  const QString code = readSetting(path, keys::kLanguageCode);
  return code.isEmpty() ? whenBlank : code;
}

QString readLanguageCode() { return readLanguageCode(GetSettingsPath(false)); }

void writeLanguageCode(const QString& code) { writeSetting(keys::kLanguageCode, code); }

bool readShowDueAtSignIn() { return readSetting(keys::kNoticesShowAtSignIn).trimmed() != QStringLiteral("0"); }

void writeShowDueAtSignIn(bool show) {
  writeSetting(keys::kNoticesShowAtSignIn, show ? QStringLiteral("1") : QStringLiteral("0"));
}

QString readExportFolder() { return readSetting(keys::kExportFolder).trimmed(); }

void writeExportFolder(const QString& folder) { writeSetting(keys::kExportFolder, folder); }

bool readDemoLoginsNoticeShown(const QString& key) {
  return readIniString(GetSettingsPath(false), keys::kDemoLogins, key).trimmed() == QLatin1String("1");
}

void writeDemoLoginsNoticeShown(const QString& key) {
  writeIniString(GetSettingsPath(true), keys::kDemoLogins, key, QStringLiteral("1"));
}

QStringList settingsLanguageCodes() {
  QStringList codes;
  for (const char* code : kSettingsLanguageCodes) codes.append(QString::fromLatin1(code));
  return codes;
}

QByteArray firstSettingsText(const FirstSignIn& signIn) {
  checkValues(signIn);
  const bool windowsAuth = signIn.sqlLogin.isEmpty();
  const QStringList lines = {
      QLatin1Char('[') + keys::kLogin + QLatin1Char(']'),
      line(keys::kLoginServer, signIn.server),
      line(keys::kLoginDatabase, signIn.database),
      line(keys::kLoginUser, quoteIniValue(signIn.sqlLogin)),
      line(keys::kLoginPassword, QString()),
      line(keys::kLoginWindowsAuth, windowsAuth ? QStringLiteral("1") : QStringLiteral("0")),
      QLatin1Char('[') + keys::kLanguage + QLatin1Char(']'),
      // Written in lower case, as first files have always been.
      keys::kLanguageCode.key.toString().toLower() + QLatin1Char('=') + signIn.languageCode,
  };
  QByteArray text;
  for (const QString& l : lines) text += l.toUtf8() + "\r\n";
  return text;
}

QByteArray mergedSettingsText(const QByteArray& existing, const FirstSignIn& signIn) {
  checkValues(signIn);
  IniBytes ini(existing);
  const auto read = [&](const SettingsKey& key) { return ini.value(key).value_or(QString()).trimmed(); };
  const bool hasUser = !read(keys::kLoginUser).isEmpty();
  const QString auth = read(keys::kLoginWindowsAuth);
  ini.set(keys::kLoginServer, signIn.server);
  ini.set(keys::kLoginDatabase, signIn.database);
  if (signIn.replaceSignIn) {
    // The register chosen is signed in to as the first start signs in.
    if (hasUser || !signIn.sqlLogin.isEmpty()) ini.set(keys::kLoginUser, signIn.sqlLogin);
    if (!read(keys::kLoginPassword).isEmpty()) ini.set(keys::kLoginPassword, QString());
    ini.set(keys::kLoginWindowsAuth, signIn.sqlLogin.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
  } else if (signIn.sqlLogin.isEmpty()) {
    // A saved user name or authentication choice is the user's own sign-in.
    if (!hasUser && auth.isEmpty()) ini.set(keys::kLoginWindowsAuth, QStringLiteral("1"));
  } else {
    // A user name that the client signs in with as a SQL login is the user's
    // own; Windows authentication, which did not serve the first start,
    // gives way to its login. The client reads WindowsAuth as ticked when it
    // is a nonzero number.
    bool number = false;
    const bool windowsAuth = auth.toInt(&number) != 0 && number;
    if (!hasUser || windowsAuth) {
      ini.set(keys::kLoginUser, signIn.sqlLogin);
      if (!read(keys::kLoginPassword).isEmpty()) ini.set(keys::kLoginPassword, QString());
      ini.set(keys::kLoginWindowsAuth, QStringLiteral("0"));
    }
  }
  // Added as "code", like the first file; an existing key keeps its spelling.
  ini.set(keys::kLanguage, keys::kLanguageCode.key.toString().toLower(), signIn.languageCode);
  return ini.bytes();
}

}  // namespace platform
