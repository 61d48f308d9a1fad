#include "platform/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <optional>

namespace platform {

IniLine classifyIniLine(const QString& raw) {
  const QString line = raw.trimmed();
  IniLine r;
  if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) return r;
  if (line.startsWith(QLatin1Char('['))) {
    const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
    if (close > 0) {
      r.kind = IniLine::Section;
      r.name = line.mid(1, close - 1).trimmed();
      return r;
    }
  }
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return r;
  r.kind = IniLine::Entry;
  r.name = line.left(eq).trimmed();
  r.value = line.mid(eq + 1).trimmed();
  return r;
}

bool sameIniName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString unquoteIniValue(const QString& value) {
  if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
      value.back() == value.front())
    return value.mid(1, value.size() - 2);
  return value;
}

QString quoteIniValue(const QString& value) {
  if (value != value.trimmed() || unquoteIniValue(value) != value) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

FileError::FileError(const QString& message, const QString& path)
    : std::runtime_error(message.toStdString()), message_(message), path_(path) {}

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

struct IniText {
  QStringList lines;  // without their line ends
  bool bom = false;
};

// Reads the file; nullopt when it is missing or cannot be read.
std::optional<IniText> load(const QString& path) {
  if (!QFileInfo(path).isFile()) return IniText{};
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = f.readAll();
  IniText t;
  if (bytes.startsWith(kBom)) {
    t.bom = true;
    bytes.remove(0, kBom.size());
  }
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
  t.lines = QString::fromUtf8(bytes).split(lineEnd);
  if (!t.lines.isEmpty() && t.lines.last().isEmpty()) t.lines.removeLast();
  return t;
}

// Index of the header of the first section named `section`, or -1.
qsizetype findSection(const QStringList& lines, const QString& section) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const IniLine l = classifyIniLine(lines[i]);
    if (l.kind == IniLine::Section && sameIniName(l.name, section)) return i;
  }
  return -1;
}

}  // namespace

QString readIniString(const QString& path, const QString& section, const QString& key, const QString& defaultValue) {
  const std::optional<IniText> text = load(path);
  if (!text) return defaultValue;
  const qsizetype header = findSection(text->lines, section);
  if (header < 0) return defaultValue;
  for (qsizetype i = header + 1; i < text->lines.size(); ++i) {
    const IniLine l = classifyIniLine(text->lines[i]);
    if (l.kind == IniLine::Section) break;
    if (l.kind == IniLine::Entry && sameIniName(l.name, key)) return unquoteIniValue(l.value).left(kIniMaxValueLength);
  }
  return defaultValue;
}

void writeIniString(const QString& path, const QString& section, const QString& key, const QString& value) {
  if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
    throw std::invalid_argument("an INI value cannot hold a line break");
  const QString unableToWrite = QStringLiteral("Unable to write to %1").arg(path);

  std::optional<IniText> text = load(path);
  if (!text) throw FileError(unableToWrite, path);
  QStringList& lines = text->lines;

  const QString stored = quoteIniValue(value);
  const qsizetype header = findSection(lines, section);
  if (header < 0) {
    lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + stored;
  } else {
    qsizetype insertAt = header + 1;
    bool replaced = false;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
      const IniLine l = classifyIniLine(lines[i]);
      if (l.kind == IniLine::Section) break;
      if (l.kind != IniLine::Entry) continue;
      if (sameIniName(l.name, key)) {
        lines[i] = l.name + QLatin1Char('=') + stored;
        replaced = true;
        break;
      }
      insertAt = i + 1;
    }
    if (!replaced) lines.insert(insertAt, key + QLatin1Char('=') + stored);
  }

  QByteArray bytes = text->bom ? kBom : QByteArray();
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";

  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
    throw FileError(unableToWrite, path);
}

}  // namespace platform
