#pragma once
// A language file lang_<code>.ini held in memory.
//
// Format: UTF-8 text (a byte-order mark at the start is skipped). Every line
// is trimmed; empty lines and lines starting with ";" are ignored. A line
// "[name]" starts a section; inside a section a line with "=" holds a key
// (before the first "=") and a value (after it), both trimmed. Lines before
// the first section are ignored. Section and key names are compared without
// regard to letter case, and the first occurrence of a section or a key
// counts. Values are taken as written: no quotes are removed, no length cut.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace lang {

class LanguageFile {
 public:
  LanguageFile() = default;

  // Parses the bytes of a language file.
  static LanguageFile parse(const QByteArray& bytes);

  // Reads and parses the file at `path`; nullopt when there is no file there.
  // Throws platform::FileError when the file exists but cannot be read.
  static std::optional<LanguageFile> load(const QString& path);

  // The value of `key` in `section`; nullopt when either is absent. A key
  // with an empty value gives an empty text.
  std::optional<QString> value(const QString& section, const QString& key) const;
  QString value(const QString& section, const QString& key, const QString& defaultText) const;

  bool hasSection(const QString& section) const;
  // Section names in file order, as first spelled; duplicates left out.
  QStringList sections() const;
  // Key names of a section in file order, as first spelled.
  QStringList keys(const QString& section) const;

 private:
  struct Section {
    QString name;
    QStringList keyOrder;
    QHash<QString, QString> values;  // by case-folded key
  };
  const Section* find(const QString& section) const;

  QVector<Section> sections_;
  QHash<QString, qsizetype> index_;  // case-folded name -> sections_ index
};

}  // namespace lang
