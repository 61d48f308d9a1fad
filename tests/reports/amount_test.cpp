// Exact amounts of money: what a database value or a text becomes, the two
// ways of writing one, and arithmetic that stays exact or refuses.

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reports/amount.h"
#include "reports/error.h"

namespace {

using reports::Amount;

TEST(AmountTest, ReadsTextsExactly) {
  const struct {
    const char* text;
    const char* plain;  // toString(); nullptr: refused
  } cases[] = {
      {"0", "0.00"},
      {"12", "12.00"},
      {"-1234.56", "-1234.56"},
      {"+3.1", "3.10"},
      {".75", "0.75"},
      {"-.5", "-0.50"},
      {"7.", "7.00"},
      {" 1234.5600 ", "1234.56"},  // a driver's own scale
      {"0.005", "0.01"},           // half away from zero
      {"-0.005", "-0.01"},
      {"0.00499999", "0.00"},
      {"2.675", "2.68"},
      // Beyond what a double holds exactly (2^53 hundredths); the largest
      // cost a DECIMAL(18,2) column holds.
      {"90071992547409.93", "90071992547409.93"},
      {"9999999999999999.99", "9999999999999999.99"},
      {"", nullptr},
      {"  ", nullptr},
      {"-", nullptr},
      {".", nullptr},
      {"1.2.3", nullptr},
      {"1,5", nullptr},
      {"1 000", nullptr},
      {"1e5", nullptr},
      {"--1", nullptr},
      {"12a", nullptr},
      {"abc", nullptr},
      {"NaN", nullptr},
      {"1234567890123456789012345678901234567890", nullptr},  // out of range
      {"92233720368547758.08", nullptr},                      // one hundredth beyond
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (!c.plain) {
      try {
        Amount::parse(QString::fromUtf8(c.text));
        ADD_FAILURE() << "read";
      } catch (const reports::Error& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.text).trimmed())) << e.what();
      }
      continue;
    }
    const Amount a = Amount::parse(QString::fromUtf8(c.text));
    EXPECT_EQ(a.toString(), QString::fromUtf8(c.plain));
    // What toString() writes reads back as the same amount.
    EXPECT_EQ(Amount::parse(a.toString()), a);
  }
}

TEST(AmountTest, ReadsDatabaseValues) {
  const struct {
    const char* what;
    QVariant value;
    const char* plain;  // nullptr: no amount
  } cases[] = {
      {"null", QVariant(), nullptr},
      {"null double", QVariant(QMetaType(QMetaType::Double)), nullptr},
      {"whole number", QVariant(qlonglong(1500)), "1500.00"},
      {"int", QVariant(-7), "-7.00"},
      {"double", QVariant(1234567.89), "1234567.89"},
      {"a tenth", QVariant(0.1), "0.10"},
      // Its double lies below 1.005 and 0.285, and times 100 below the half.
      {"1.005", QVariant(1.005), "1.01"},
      {"0.285", QVariant(0.285), "0.29"},
      {"negative double", QVariant(-0.07), "-0.07"},
      {"large double", QVariant(9999999999999999.0), "10000000000000000.00"},
      {"text", QVariant(QStringLiteral("9999999999999999.99")), "9999999999999999.99"},
      {"bytes", QVariant(QByteArray("-12.30")), "-12.30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Amount> a = Amount::fromValue(c.value);
    ASSERT_EQ(a.has_value(), c.plain != nullptr);
    if (a) {
      EXPECT_EQ(a->toString(), QString::fromUtf8(c.plain));
    }
  }
  for (const QVariant& bad :
       {QVariant(std::nan("")), QVariant(std::numeric_limits<double>::infinity()), QVariant(QStringLiteral("12,5")),
        QVariant(QDate(2024, 1, 1)), QVariant(true), QVariant(1e20), QVariant(std::numeric_limits<qulonglong>::max())})
    EXPECT_THROW(Amount::fromValue(bad), reports::Error) << bad.toString().toStdString();
}

TEST(AmountTest, SumsAndProductsStayExactOrRefuse) {
  // Ten tenths make one; in doubles they make 0.9999999999999999.
  Amount sum;
  for (int i = 0; i < 10; ++i) sum += *Amount::fromValue(0.1);
  EXPECT_EQ(sum.toString(), "1.00");
  EXPECT_EQ((*Amount::fromValue(1234567.89) * 3).toString(), "3703703.67");
  EXPECT_EQ((Amount::parse(u"0.07") * 100).toString(), "7.00");
  EXPECT_EQ((Amount::parse(u"-2.50") * -4).toString(), "10.00");
  EXPECT_LT(Amount::parse(u"-0.01"), Amount());
  EXPECT_GT(Amount::parse(u"9999999999999999.99"), Amount::parse(u"9999999999999999.98"));

  const Amount largest = Amount::fromHundredths(std::numeric_limits<Amount::Hundredths>::max());
  EXPECT_THROW(largest + Amount::parse(u"0.01"), reports::Error);
  EXPECT_THROW(largest * 2, reports::Error);
  EXPECT_THROW(Amount::fromHundredths(-largest.hundredths()) * 2, reports::Error);
  EXPECT_EQ((largest * 1).hundredths(), largest.hundredths());
}

TEST(AmountTest, LocalFormGroupsDigitsTheLocaleWay) {
  const QLocale en(QLocale::English, QLocale::UnitedStates), fr(QLocale::French, QLocale::France),
      de(QLocale::German, QLocale::Germany), ru(QLocale::Russian, QLocale::Russia),
      es(QLocale::Spanish, QLocale::Spain);
  const Amount::Hundredths min = std::numeric_limits<Amount::Hundredths>::min();
  const struct {
    QLocale locale;
    Amount amount;
    const char* text;
  } cases[] = {
      {en, Amount::parse(u"1830000"), "1,830,000.00"},
      {fr, Amount::parse(u"1830000"), "1\u202F830\u202F000,00"},
      {de, Amount::parse(u"1830000"), "1.830.000,00"},
      {ru, Amount::parse(u"1830000"), "1\u00A0830\u00A0000,00"},
      {es, Amount::parse(u"1234567.5"), "1.234.567,50"},
      {en, Amount::parse(u"-1234567.89"), "-1,234,567.89"},
      {fr, Amount::parse(u"-0.07"), "-0,07"},
      {de, Amount::parse(u"-1234567.89"), "-1.234.567,89"},
      {ru, Amount::parse(u"-1234567.89"), "-1\u00A0234\u00A0567,89"},
      {QLocale::c(), Amount::parse(u"-1234567.89"), "-1234567.89"},
      {en, Amount(), "0.00"},
      {fr, Amount(), "0,00"},
      {en, Amount::parse(u"0.5"), "0.50"},
      {de, Amount::parse(u"999"), "999,00"},
      {en, Amount::parse(u"1000"), "1,000.00"},
      {en, Amount::parse(u"12345678901234567.89"), "12,345,678,901,234,567.89"},
      {en, Amount::fromHundredths(min), "-92,233,720,368,547,758.08"},
      {fr, Amount::fromHundredths(min), "-92\u202F233\u202F720\u202F368\u202F547\u202F758,08"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + " " + c.amount.toString().toStdString());
    EXPECT_EQ(c.amount.toLocalString(c.locale), QString::fromUtf8(c.text));
  }
  // The default locale, which follows the chosen language.
  const QLocale before;
  QLocale::setDefault(de);
  EXPECT_EQ(Amount::parse(u"1830000").toLocalString(), QStringLiteral("1.830.000,00"));
  EXPECT_EQ(reports::toLocalWhole(1830000), QStringLiteral("1.830.000"));
  QLocale::setDefault(before);
}

// Counts beside amounts, grouped alike.
TEST(AmountTest, LocalWholeNumbersGroupAsAmountsDo) {
  const struct {
    QLocale locale;
    qint64 value;
    const char* text;
  } cases[] = {
      {QLocale(QLocale::English), 0, "0"},
      {QLocale(QLocale::English), 999, "999"},
      {QLocale(QLocale::English), 1234567, "1,234,567"},
      {QLocale(QLocale::French, QLocale::France), 1234567, "1\u202F234\u202F567"},
      {QLocale(QLocale::German, QLocale::Germany), -1000, "-1.000"},
      {QLocale(QLocale::Spanish, QLocale::Spain), 1234567, "1.234.567"},  // Qt's own: "1234.567"
      {QLocale(QLocale::English), std::numeric_limits<qint64>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + " " + std::to_string(c.value));
    EXPECT_EQ(reports::toLocalWhole(c.value, c.locale), QString::fromUtf8(c.text));
  }
}

}  // namespace
