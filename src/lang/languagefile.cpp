#include "lang/languagefile.h"

#include "platform/ini.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace lang {

LanguageFile LanguageFile::parse(const QByteArray& bytes) {
  QByteArrayView text(bytes);
  if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));

  LanguageFile file;
  Section* current = nullptr;  // null before the first section and in a repeated one
  for (const QString& raw : QString::fromUtf8(text).split(lineEnd)) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      const QString name = line.mid(1, line.size() - 2).trimmed();
      const QString folded = name.toCaseFolded();
      if (file.index_.contains(folded)) {
        current = nullptr;  // the first occurrence counts
      } else {
        file.index_.insert(folded, file.sections_.size());
        file.sections_.append(Section{name, {}, {}});
        current = &file.sections_.last();
      }
      continue;
    }
    if (!current) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed();
    const QString folded = key.toCaseFolded();
    if (current->values.contains(folded)) continue;
    current->values.insert(folded, line.mid(eq + 1).trimmed());
    current->keyOrder.append(key);
  }
  return file;
}

std::optional<LanguageFile> LanguageFile::load(const QString& path) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw platform::FileError(QStringLiteral("Unable to read %1").arg(path), path);
  return parse(f.readAll());
}

const LanguageFile::Section* LanguageFile::find(const QString& section) const {
  const auto it = index_.constFind(section.toCaseFolded());
  return it == index_.constEnd() ? nullptr : &sections_[*it];
}

std::optional<QString> LanguageFile::value(const QString& section, const QString& key) const {
  const Section* s = find(section);
  if (!s) return std::nullopt;
  const auto it = s->values.constFind(key.toCaseFolded());
  if (it == s->values.constEnd()) return std::nullopt;
  return *it;
}

QString LanguageFile::value(const QString& section, const QString& key, const QString& defaultText) const {
  return value(section, key).value_or(defaultText);
}

bool LanguageFile::hasSection(const QString& section) const { return find(section) != nullptr; }

QStringList LanguageFile::sections() const {
  QStringList names;
  for (const Section& s : sections_) names << s.name;
  return names;
}

QStringList LanguageFile::keys(const QString& section) const {
  const Section* s = find(section);
  return s ? s->keyOrder : QStringList();
}

}  // namespace lang
