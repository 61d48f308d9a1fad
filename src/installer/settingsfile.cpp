#include "installer/settingsfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "installer/deploy.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/safewrite.h"
#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/system.h"

namespace installer {
namespace {

const QString kFileName = QStringLiteral("quorix.ini");
const QByteArray kBom("\xEF\xBB\xBF");

// One line of the file as bytes, with its own end ("\r\n", "\n", "\r", or
// nothing for a last line without one).
struct RawLine {
  QByteArray text;
  QByteArray end;
};

using platform::IniLine;

IniLine classify(const QByteArray& raw) { return platform::classifyIniLine(QString::fromUtf8(raw)); }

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
  std::optional<QString> value(const QString& section, const QString& key) const {
    const std::optional<qsizetype> at = keyLine(section, key);
    if (!at) return std::nullopt;
    return platform::unquoteIniValue(classify(lines_[static_cast<std::size_t>(*at)].text).value);
  }

  void set(const QString& section, const QString& key, const QString& value) {
    const QByteArray stored = platform::quoteIniValue(value).toUtf8();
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
      if (l.kind == IniLine::Section && platform::sameIniName(l.name, section)) return i;
    }
    return std::nullopt;
  }

  // The key's first occurrence in the section's first occurrence.
  std::optional<qsizetype> keyLine(const QString& section, const QString& key) const {
    const std::optional<qsizetype> header = sectionLine(section);
    if (!header) return std::nullopt;
    for (qsizetype i = *header + 1; i < static_cast<qsizetype>(lines_.size()); ++i) {
      const IniLine l = classify(lines_[static_cast<std::size_t>(i)].text);
      if (l.kind == IniLine::Section) break;
      if (l.kind == IniLine::Entry && platform::sameIniName(l.name, key)) return i;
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

void checkValues(const QString& dataSource, const QString& languageCode, const ClientSignIn& signIn) {
  if (hasLineBreak(dataSource))
    throw InstallError(QStringLiteral("The server name holds a line break and cannot be written."));
  if (hasLineBreak(signIn.database) || hasLineBreak(signIn.sqlLogin))
    throw InstallError(QStringLiteral("The database or login name holds a line break and cannot be written."));
  if (!std::any_of(std::begin(kLanguageCodes), std::end(kLanguageCodes),
                   [&](const char* code) { return languageCode == QLatin1String(code); }))
    throw InstallError(QStringLiteral("'%1' is not a language code of the installer.").arg(languageCode));
}

// A settings file and the folder below which nothing on its way may be a
// link.
struct Place {
  QString root;
  QString path;
};

QString cleaned(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

// The per-user file, below the per-user settings folder (the user's own,
// however it is reached); its folder QuorixDesk counts as the user's own too
// when it is a link the user made to a folder of theirs. Nullopt when there
// is no per-user settings folder.
std::optional<Place> perUserPlace() {
  const QString path = platform::perUserSettingsPath();
  if (path.isEmpty()) return std::nullopt;
  Place place{cleaned(platform::appDataDir()), cleaned(path)};
  const QString folder = QFileInfo(place.path).path();
  if (isOwnFolderLink(folder)) place.root = folder;
  return place;
}

Place besidePlace(const QString& target) {
  const QString root = absoluteTarget(target);
  return {root, QDir(root).filePath(kFileName)};
}

void writeSettings(const Place& place, const QString& dataSource, const QString& languageCode,
                   const ClientSignIn& signIn) {
  const std::optional<QByteArray> existing = readFileBelow(place.root, place.path);
  const QByteArray text = existing && !existing->isEmpty()
                              ? mergedSettingsText(*existing, dataSource, languageCode, signIn)
                              : settingsFileText(dataSource, languageCode, signIn);
  FileBelow file(place.root, place.path);
  file.write(text);
  file.commit();
}

}  // namespace

QByteArray settingsFileText(const QString& dataSource, const QString& languageCode, const ClientSignIn& signIn) {
  checkValues(dataSource, languageCode, signIn);
  const bool windowsAuth = signIn.sqlLogin.isEmpty();
  const QStringList lines = {
      QStringLiteral("[LOGIN]"),
      QStringLiteral("Server=") + dataSource,
      QStringLiteral("Database=") + signIn.database,
      QStringLiteral("User=") + platform::quoteIniValue(signIn.sqlLogin),
      QStringLiteral("Password="),
      windowsAuth ? QStringLiteral("WindowsAuth=1") : QStringLiteral("WindowsAuth=0"),
      QStringLiteral("[LANGUAGE]"),
      QStringLiteral("code=") + languageCode,
  };
  QByteArray text;
  for (const QString& line : lines) text += line.toUtf8() + "\r\n";
  return text;
}

QByteArray mergedSettingsText(const QByteArray& existing, const QString& dataSource, const QString& languageCode,
                              const ClientSignIn& signIn) {
  checkValues(dataSource, languageCode, signIn);
  const QString login = QStringLiteral("LOGIN");
  IniBytes ini(existing);
  const auto read = [&](const char* key) {
    return ini.value(login, QString::fromLatin1(key)).value_or(QString()).trimmed();
  };
  const bool hasUser = !read("User").isEmpty();
  const QString auth = read("WindowsAuth");
  ini.set(login, QStringLiteral("Server"), dataSource);
  ini.set(login, QStringLiteral("Database"), signIn.database);
  if (signIn.sqlLogin.isEmpty()) {
    // A saved user name or authentication choice is the user's own sign-in.
    if (!hasUser && auth.isEmpty()) ini.set(login, QStringLiteral("WindowsAuth"), QStringLiteral("1"));
  } else {
    // A user name that the client signs in with as a SQL login is the user's
    // own; Windows authentication, which did not serve the installation,
    // gives way to the installation's login. The client reads WindowsAuth
    // as ticked when it is a nonzero number.
    bool number = false;
    const bool windowsAuth = auth.toInt(&number) != 0 && number;
    if (!hasUser || windowsAuth) {
      ini.set(login, QStringLiteral("User"), signIn.sqlLogin);
      if (!read("Password").isEmpty()) ini.set(login, QStringLiteral("Password"), QString());
      ini.set(login, QStringLiteral("WindowsAuth"), QStringLiteral("0"));
    }
  }
  ini.set(QStringLiteral("LANGUAGE"), QStringLiteral("code"), languageCode);
  return ini.bytes();
}

void checkSettingsFilePaths(const QString& target) {
  if (const std::optional<Place> perUser = perUserPlace()) refuseLinksBelow(perUser->root, perUser->path);
  const Place beside = besidePlace(target);
  refuseLinksBelow(beside.root, beside.path);
}

QStringList WriteSettingsFile(const QString& target, const QString& dataSource, const QString& languageCode,
                              const ClientSignIn& signIn) {
  checkValues(dataSource, languageCode, signIn);
  const std::optional<Place> perUser = perUserPlace();
  if (!perUser) throw InstallError(messageText(QStringLiteral("AppDataFail"), languageCode));
  const Place beside = besidePlace(target);
  writeSettings(*perUser, dataSource, languageCode, signIn);
  writeSettings(beside, dataSource, languageCode, signIn);
  return {perUser->path, beside.path};
}

}  // namespace installer
