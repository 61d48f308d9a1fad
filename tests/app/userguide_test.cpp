// The user guides the build makes beside the client from docs/guide/*.md:
// each a sound .docx whose text, title, language and pictures are all there.
// Read straight from the document's zip entries.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include "../reports/workbookreader.h"
#include "testsupport.h"

namespace {

// The texts of the document's headings, in order.
QStringList headings(const QByteArray& documentXml) {
  QStringList found;
  QXmlStreamReader xml(documentXml);
  QString text;
  bool heading = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"p") {
      text.clear();
      heading = false;
    } else if (xml.isStartElement() && xml.name() == u"pStyle") {
      heading = xml.attributes().value(QLatin1String("w:val")).startsWith(u"Heading");
    } else if (xml.isStartElement() && xml.name() == u"t") {
      text += xml.readElementText();
    } else if (xml.isEndElement() && xml.name() == u"p" && heading) {
      found.append(text);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return found;
}

// The text of a Dublin Core element of docProps/core.xml.
QString coreProperty(const QByteArray& coreXml, QStringView name) {
  QXmlStreamReader xml(coreXml);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == name) return xml.readElementText();
  }
  return {};
}

TEST(UserGuide, EachLanguageBuiltBesideTheClient) {
  if (!QUORIX_USER_GUIDES) {
    GTEST_SKIP() << "this build makes no user guides: pandoc was not found when it was configured";
  }
  struct Case {
    const char* source;    // docs/guide/...
    const char* docx;      // beside the client
    const char* language;  // the document's language
    const char* heading;   // one heading it must have
  };
  const Case cases[] = {
      {"guide_ru.md", "Quorix_User_Guide.docx", "ru-RU", "Вход в программу"},
      {"guide_en.md", "Quorix_User_Guide_EN.docx", "en-GB", "Signing in"},
      {"guide_de.md", "Quorix_User_Guide_DE.docx", "de-DE", "Anmelden"},
      {"guide_fr.md", "Quorix_User_Guide_FR.docx", "fr-FR", "Se connecter"},
      {"guide_es.md", "Quorix_User_Guide_ES.docx", "es-ES", "Acceder al programa"},
      {"guide_it.md", "Quorix_User_Guide_IT.docx", "it-IT", "Accedere al programma"},
      {"guide_pt.md", "Quorix_User_Guide_PT.docx", "pt-BR", "Entrar no programa"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.docx);
    const QString docx = QDir(testsupport::binDir()).filePath(QString::fromUtf8(k.docx));
    const QString source =
        QString::fromUtf8(testsupport::readFile(testsupport::sourceDir() + "/docs/guide/" + k.source));
    try {
      const QByteArray core = reportstest::readZipEntry(docx, "docProps/core.xml");
      EXPECT_EQ(coreProperty(core, u"language"), k.language);
      EXPECT_TRUE(coreProperty(core, u"title").startsWith(u"Quorix Desk"));

      // Every section of the source, in its order.
      QStringList expected;
      static const QRegularExpression sourceHeading(QStringLiteral("^#+ +(.+)$"), QRegularExpression::MultilineOption);
      for (auto m = sourceHeading.globalMatch(source); m.hasNext();) expected.append(m.next().captured(1).trimmed());
      const QStringList built = headings(reportstest::readZipEntry(docx, "word/document.xml"));
      EXPECT_EQ(built, expected);
      EXPECT_TRUE(built.contains(QString::fromUtf8(k.heading)));

      // Every picture embedded, none left out as its caption only.
      QStringList pictures;
      static const QRegularExpression picture(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
      for (auto m = picture.globalMatch(source); m.hasNext();) pictures.append(m.next().captured(1));
      pictures.removeDuplicates();
      const QStringList media =
          reportstest::zipEntries(docx).filter(QRegularExpression(QStringLiteral("^word/media/")));
      EXPECT_FALSE(pictures.isEmpty());
      EXPECT_EQ(media.size(), pictures.size());
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
