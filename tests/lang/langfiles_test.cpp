// The language files shipped in dist/: every one readable, complete and in
// step with the others, so that switching languages never leaves a control
// with the previous language's text.

#include "lang/languagefile.h"
#include "lang/strings.h"

#include "testsupport.h"

#include <QDir>
#include <QMap>
#include <QStringDecoder>
#include <gtest/gtest.h>

using lang::LanguageFile;

namespace {

struct Shipped {
  QString name;  // file name, for the messages
  QByteArray bytes;
  LanguageFile file;
};

QList<Shipped> shippedFiles() {
  const QDir dist(testsupport::sourceDir() + QStringLiteral("/dist"));
  QList<Shipped> files;
  for (const QString& name : dist.entryList({QStringLiteral("lang_*.ini")}, QDir::Files, QDir::Name)) {
    const QByteArray bytes = testsupport::readFile(dist.filePath(name));
    files.append({name, bytes, LanguageFile::parse(bytes)});
  }
  return files;
}

std::string where(const Shipped& f, const QString& section, const QString& key = {}) {
  return QStringLiteral("%1 [%2] %3").arg(f.name, section, key).trimmed().toStdString();
}

TEST(LanguageFiles, EveryFileIsWellFormedAndComplete) {
  const QList<Shipped> files = shippedFiles();
  QStringList names;
  for (const Shipped& f : files) names << f.name;
  // Without a Russian file the language menu offers no way back to Russian.
  EXPECT_TRUE(names.contains(QStringLiteral("lang_ru.ini"))) << names.join(' ').toStdString();

  for (const Shipped& f : files) {
    EXPECT_FALSE(f.bytes.startsWith("\xEF\xBB\xBF")) << f.name.toStdString() << ": byte-order mark";
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(f.bytes);
    EXPECT_FALSE(utf8.hasError()) << f.name.toStdString() << ": not valid UTF-8";

    EXPECT_TRUE(f.file.value(QStringLiteral("Language"), QStringLiteral("Name")).has_value())
        << where(f, QStringLiteral("Language"), QStringLiteral("Name")) << ": missing";
    for (const lang::Text* t : lang::kAllStrings) {
      const auto value = f.file.value(QStringLiteral("Strings"), QString::fromUtf8(t->key));
      EXPECT_TRUE(value.has_value()) << where(f, QStringLiteral("Strings"), QString::fromUtf8(t->key)) << ": missing";
      // The Russian file says what the client says without a file.
      if (f.name == u"lang_ru.ini") {
        EXPECT_EQ(value.value_or(QString()), QString::fromUtf8(t->builtIn))
            << where(f, QStringLiteral("Strings"), QString::fromUtf8(t->key)) << ": not the built-in text";
      }
    }

    for (const QString& section : f.file.sections()) {
      // The type list of the editor and of its bulk-edit twin holds the values
      // written to the database; translated items would store foreign words.
      const bool dataItems = section.endsWith(QStringLiteral("DBCombobox1"), Qt::CaseInsensitive);
      for (const QString& key : f.file.keys(section)) {
        EXPECT_FALSE(f.file.value(section, key).value_or(QString()).isEmpty())
            << where(f, section, key) << ": empty value";
        EXPECT_FALSE(dataItems && key.startsWith(QStringLiteral("Item"), Qt::CaseInsensitive))
            << where(f, section, key) << ": database values must not be translated";
      }
    }
  }
}

TEST(LanguageFiles, AllFilesHaveTheSameKeys) {
  const QList<Shipped> files = shippedFiles();
  // Every (section, key) of any file, by case-folded name, with the file that has it.
  QMap<QString, std::pair<QString, QString>> all;
  QMap<QString, QString> firstFile;
  for (const Shipped& f : files)
    for (const QString& section : f.file.sections())
      for (const QString& key : f.file.keys(section)) {
        const QString id = section.toCaseFolded() + QLatin1Char('\n') + key.toCaseFolded();
        if (!all.contains(id)) {
          all.insert(id, {section, key});
          firstFile.insert(id, f.name);
        }
      }
  for (const Shipped& f : files)
    for (auto it = all.cbegin(); it != all.cend(); ++it)
      EXPECT_TRUE(f.file.value(it->first, it->second).has_value())
          << where(f, it->first, it->second) << ": missing, " << firstFile[it.key()].toStdString() << " has it";
}

}  // namespace
