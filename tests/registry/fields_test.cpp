// The editor's texts: date texts, the link test, the conversion of typed
// text, and the longest text each field takes, as the database scripts make
// its column.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include "db/error.h"
#include "db/script.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "register/editorfields.h"
#include "register/fieldtext.h"
#include "register/listquery.h"
#include "register/weblink.h"
#include "registry/mainwindow.h"
#include "testsupport.h"

namespace {

// Passes literal strings to the conversion and link functions and compares the results, with no
// database behind them. A refused text arrives as a db::Error, and the last test compares its
// message word for word. The helper decodes UTF-8, which the Cyrillic literals need.
QString q(const char* s) { return QString::fromUtf8(s); }

TEST(FieldText, DateTexts) {
  EXPECT_EQ(registry::dateText(QDate(2024, 3, 5)), q("2024-03-05"));
  EXPECT_EQ(registry::dateFromText(q("2024-03-05")), QDate(2024, 3, 5));
  // The first has the right form but names no real day; "2024-3-5" lacks the leading zeros.
  for (const char* bad : {"2024-02-30", "05.03.2024", "2024-3-5", "abc"})
    EXPECT_THROW(registry::dateFromText(q(bad)), db::Error) << bad;
}

TEST(FieldText, LinkButtonTest) {
  struct Case {
    const char* text;
    bool link;
  };
  // This test is looser than isWebAddress below: an address in the middle of a sentence counts,
  // but the scheme must be in small letters.
  const Case cases[] = {
      {"https://example.com", true},
      {"see the site http://example.com", true},
      {"HTTPS://EXAMPLE.COM", false},  // scheme in capitals
      {"http example.com", false},     // no "://"
      {"ftp://example.com", false},    // another scheme
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(registry::looksLikeLink(q(c.text)), c.link) << c.text;

  // What may be handed to the desktop: web addresses only.
  for (const char* ok : {"https://example.com/a?b=1", "http://host", " https://example.com "})
    EXPECT_TRUE(registry::isWebAddress(q(ok))) << ok;
  for (const char* no : {"file:///etc/passwd?http", "/usr/bin/xterm http://", "C:\\tools\\run.exe http://x",
                         "see http://example.com", "javascript://http", "https://"})
    EXPECT_FALSE(registry::isWebAddress(q(no))) << no;
}

TEST(FieldText, TypedTextBecomesTheFieldsValueOrAMessageNamingTheField) {
  lang::resetLanguage();
  EXPECT_EQ(registry::valueFromText(q("1500,50"), QMetaType(QMetaType::Double), q("Стоимость")).toDouble(), 1500.5);
  EXPECT_EQ(registry::valueFromText(q("12"), QMetaType(QMetaType::LongLong), q("Количество")).toLongLong(), 12);
  EXPECT_EQ(registry::valueFromText(q("2024-03-05"), QMetaType(QMetaType::QDate), q("Дата начала")).toDate(),
            QDate(2024, 3, 5));
  EXPECT_TRUE(registry::valueFromText(q("  "), QMetaType(QMetaType::Double), q("Стоимость")).isNull());
  // An amount reads as the language writes it, grouping included, and with
  // either sign as the decimal point otherwise.
  const struct {
    QLocale::Language language;
    const char* text;
    double value;
  } amounts[] = {
      {QLocale::German, "40.000", 40000},    {QLocale::German, "1.234,50", 1234.5},
      {QLocale::German, "2.5", 2.5},         {QLocale::English, "40,000", 40000},
      {QLocale::English, "2,5", 2.5},        {QLocale::English, "1,234.50", 1234.5},
      {QLocale::Russian, "1 234,5", 1234.5}, {QLocale::Russian, "2.5", 2.5},
  };
  const QLocale before;
  for (const auto& a : amounts) {
    QLocale::setDefault(QLocale(a.language));
    EXPECT_EQ(registry::valueFromText(q(a.text), QMetaType(QMetaType::Double), q("Стоимость")).toDouble(), a.value)
        << QLocale().name().toStdString() << " " << a.text;
  }
  QLocale::setDefault(before);
  EXPECT_EQ(registry::valueFromText(q("O'Brien"), QMetaType(QMetaType::QString), q("Наименование")).toString(),
            q("O'Brien"));

  struct Bad {
    const char* text;
    QMetaType::Type type;
    const char* message;
  };
  const Bad cases[] = {
      {"дорого", QMetaType::Double, "Поле «Стоимость»: «дорого» не является числом."},
      {"12.5", QMetaType::LongLong, "Поле «Стоимость»: «12.5» не является целым числом."},
      {"31.02.2024", QMetaType::QDate,
       "Поле «Стоимость»: «31.02.2024» не является датой. Укажите дату в виде ГГГГ-ММ-ДД."},
  };
  for (const Bad& c : cases) {
    try {
      registry::valueFromText(q(c.text), QMetaType(c.type), q("Стоимость"));
      ADD_FAILURE() << c.text;
    } catch (const lang::Refusal& e) {
      EXPECT_EQ(e.message(), q(c.message));
    }
  }
}

// The text columns of licenses and their lengths, as a script makes them.
QHash<QString, int> textColumns(const char* script) {
  const QString text = db::decodeScript(testsupport::readFile(testsupport::sourceDir() + u'/' + q(script)));
  const qsizetype start = text.indexOf(QRegularExpression(QStringLiteral(R"(CREATE TABLE (dbo\.)?licenses \()")));
  const QString table = text.mid(start, text.indexOf(QStringLiteral(");"), start) - start);
  QHash<QString, int> columns;
  static const QRegularExpression column(
      QStringLiteral(R"(^\s+\[?(\w+)\]?\s+nvarchar\((\d+)\))"),
      QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
  for (auto m = column.globalMatch(table); m.hasNext();) {
    const QRegularExpressionMatch c = m.next();
    columns.insert(c.captured(1).toLower(), c.captured(2).toInt());
  }
  return columns;
}

// Every field the editor, a grid cell or an import writes takes as much text
// as its column and no more, in both scripts; the editors and their bulk-edit
// twins cannot be typed longer, and a longer text is refused naming the field
// and its limit before any server sees it.
TEST(FieldText, TextsTakeWhatTheirColumnsTake) {
  lang::resetLanguage();
  const QHash<QString, int> server = textColumns("sql/CreateQuorixDemo.sql");
  const QHash<QString, int> embedded = textColumns("sql/embedded/CreateQuorixDemo.sql");
  ASSERT_EQ(server.size(), 10)
      << "name, url, notes, type, docName, agentName, lastChangeUser, currency, decisionNote, decisionBy";
  EXPECT_EQ(server, embedded);
  registry::MainWindow w;
  int texts = 0;
  for (const auto& [field, columnName] : registry::listFieldColumns()) {
    SCOPED_TRACE(field.toStdString());
    const int length = server.value(columnName.toLower());
    EXPECT_EQ(registry::textLength(field), length);
    if (length == 0) continue;
    ++texts;
    EXPECT_NO_THROW(registry::requireTextFits(field, QString(length, u'ж'), q("Поле")));
    EXPECT_EQ(testsupport::errorOf([&] { registry::requireTextFits(field, QString(length + 1, u'ж'), q("Поле")); }),
              QStringLiteral("Поле «Поле»: текст длиннее %1 знаков.").arg(length));
    for (const registry::EditorField& f : registry::editorFields()) {
      if (f.field != field) continue;
      for (const QString& name : {f.editor, f.twin}) {
        QWidget* editor = w.findChild<QWidget*>(name);
        ASSERT_NE(editor, nullptr) << name.toStdString();
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (auto* box = qobject_cast<QComboBox*>(editor)) line = box->lineEdit();
        if (!line) continue;  // a list of fixed choices
        line->setText(QString(length + 10, u'ж'));
        EXPECT_EQ(line->text().size(), length) << name.toStdString();
      }
    }
  }
  EXPECT_EQ(texts, 10);
}

}  // namespace
