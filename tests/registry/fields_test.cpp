// The editor's texts without a window: date texts, the link test and the
// conversion of typed text.

#include <gtest/gtest.h>

#include "db/error.h"
#include "lang/language.h"
#include "registry/fieldtext.h"
#include "registry/weblink.h"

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
  // The messages below are compared in Russian, so a language left set by another test must not
  // leak in.
  lang::resetLanguage();
  // A decimal comma is accepted: "1500,50" gives 1500.5.
  EXPECT_EQ(registry::valueFromText(q("1500,50"), QMetaType(QMetaType::Double), q("Стоимость")).toDouble(), 1500.5);
  EXPECT_EQ(registry::valueFromText(q("12"), QMetaType(QMetaType::LongLong), q("Количество")).toLongLong(), 12);
  EXPECT_EQ(registry::valueFromText(q("2024-03-05"), QMetaType(QMetaType::QDate), q("Дата начала")).toDate(),
            QDate(2024, 3, 5));
  // Blank text becomes null, not zero and not an error.
  EXPECT_TRUE(registry::valueFromText(q("  "), QMetaType(QMetaType::Double), q("Стоимость")).isNull());
  EXPECT_EQ(registry::valueFromText(q("O'Brien"), QMetaType(QMetaType::QString), q("Наименование")).toString(),
            q("O'Brien"));

  struct Bad {
    const char* text;
    QMetaType::Type type;
    const char* message;
  };
  // The title passed is the same in all cases, whatever the type, as it only has to reappear in
  // the message. "12.5" is a number but is refused for a whole-number field.
  const Bad cases[] = {
      {"дорого", QMetaType::Double, "Поле «Стоимость»: «дорого» не является числом."},
      {"12.5", QMetaType::LongLong, "Поле «Стоимость»: «12.5» не является целым числом."},
      {"31.02.2024", QMetaType::QDate,
       "Поле «Стоимость»: «31.02.2024» не является датой. Укажите дату в виде ГГГГ-ММ-ДД."},
  };
  for (const Bad& c : cases) {
    try {
      registry::valueFromText(q(c.text), QMetaType(c.type), q("Стоимость"));
      // Reached only when nothing was thrown; without it, an accepted bad text would pass
      // unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const db::Error& e) {
      EXPECT_EQ(e.message(), q(c.message));
    }
  }
}

}  // namespace
