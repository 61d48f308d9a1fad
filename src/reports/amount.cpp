#include "reports/amount.h"

#include <QtNumeric>
#include <cmath>
#include <limits>

#include "reports/error.h"

namespace reports {
namespace {

using Hundredths = Amount::Hundredths;
using Unsigned = quint64;

[[noreturn]] void noAmount(QStringView text, const char* why) {
  throw Error(QStringLiteral("\"%1\" is no amount of money: %2").arg(text.toString(), QString::fromUtf8(why)));
}

[[noreturn]] void outOfRange(const char* operation) {
  throw Error(QStringLiteral("An amount of money out of range in %1").arg(QString::fromUtf8(operation)));
}

// The decimal digits of a magnitude, most significant first.
QString digitsOf(Unsigned value) {
  char16_t buffer[24];
  int at = 24;
  do {
    buffer[--at] = char16_t(u'0' + int(value % 10));
    value /= 10;
  } while (value != 0);
  return QString(reinterpret_cast<const QChar*>(buffer + at), 24 - at);
}

Unsigned magnitude(Hundredths h) { return h < 0 ? Unsigned(0) - Unsigned(h) : Unsigned(h); }

}  // namespace

Amount Amount::parse(QStringView text) {
  const QStringView trimmed = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < trimmed.size() && (trimmed[i] == u'-' || trimmed[i] == u'+')) negative = trimmed[i++] == u'-';

  // The magnitude in hundredths, built digit by digit; the first digit past
  // the hundredths decides the rounding, the rest only whether they are
  // digits.
  Hundredths h = 0;
  int digits = 0, decimals = -1;  // decimals: -1 before the point
  bool roundUp = false;
  for (; i < trimmed.size(); ++i) {
    const QChar c = trimmed[i];
    if (c == u'.') {
      if (decimals >= 0) noAmount(text, "a second decimal point");
      decimals = 0;
      continue;
    }
    if (c < u'0' || c > u'9') noAmount(text, "not a decimal number with '.' as its point");
    ++digits;
    const int digit = c.unicode() - u'0';
    if (decimals >= 2) {
      if (decimals == 2) roundUp = digit >= 5;
      ++decimals;
      continue;
    }
    if (decimals >= 0) ++decimals;
    if (qMulOverflow(h, Hundredths(10), &h) || qAddOverflow(h, Hundredths(digit), &h)) noAmount(text, "too large");
  }
  if (digits == 0) noAmount(text, "no digits");
  for (int d = qMax(decimals, 0); d < 2; ++d)
    if (qMulOverflow(h, Hundredths(10), &h)) noAmount(text, "too large");
  if (roundUp && qAddOverflow(h, Hundredths(1), &h)) noAmount(text, "too large");
  return Amount(negative ? -h : h);
}

std::optional<Amount> Amount::fromValue(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: return Amount(value.toLongLong()) * 100;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong units = value.toULongLong();
      if (units > qulonglong(std::numeric_limits<Hundredths>::max())) outOfRange("a conversion");
      return Amount(Hundredths(units)) * 100;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = value.toDouble();
      if (!std::isfinite(d)) throw Error(QStringLiteral("%1 is no amount of money").arg(d));
      // The shortest text that reads back as the same double, without an
      // exponent: the decimal the engine was given, as far as a double
      // can tell.
      return parse(QString::number(d, 'f', QLocale::FloatingPointShortest));
    }
    case QMetaType::QString: return parse(value.toString());
    case QMetaType::QByteArray: return parse(QString::fromLatin1(value.toByteArray()));
    default:
      throw Error(QStringLiteral("A value of type %1 is no amount of money").arg(QString::fromUtf8(value.typeName())));
  }
}

Amount Amount::operator*(qint64 factor) const {
  Hundredths product = 0;
  if (qMulOverflow(hundredths_, Hundredths(factor), &product)) outOfRange("a multiplication");
  return Amount(product);
}

Amount Amount::operator+(Amount other) const {
  Hundredths sum = 0;
  if (qAddOverflow(hundredths_, other.hundredths_, &sum)) outOfRange("a sum");
  return Amount(sum);
}

QString Amount::toString() const {
  const Unsigned m = magnitude(hundredths_);
  const QString cents = digitsOf(m % 100).rightJustified(2, u'0');
  return (hundredths_ < 0 ? QStringLiteral("-") : QString()) + digitsOf(m / 100) + u'.' + cents;
}

namespace {

// The sign and the whole units with the locale's separators, its decimal
// point and `decimals` digits when there are any, in the locale's own
// digits where it has others than 0 to 9.
QString localForm(bool negative, Unsigned units, const QString& decimals, const QLocale& locale) {
  const QString digits = digitsOf(units);
  const bool grouped = !locale.numberOptions().testFlag(QLocale::OmitGroupSeparator);
  const QString separator = locale.groupSeparator();
  QString text;
  if (negative) text += locale.negativeSign();
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (grouped && i > 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  if (!decimals.isEmpty()) text += locale.decimalPoint() + decimals;
  if (locale.zeroDigit() != QStringLiteral("0")) {
    QString native;
    for (const QChar c : text)
      native += c.isDigit() && c.unicode() < 128 ? locale.toString(c.unicode() - u'0') : QString(c);
    return native;
  }
  return text;
}

}  // namespace

QString Amount::toLocalString(const QLocale& locale) const {
  const Unsigned m = magnitude(hundredths_);
  return localForm(hundredths_ < 0, m / 100, digitsOf(m % 100).rightJustified(2, u'0'), locale);
}

QString toLocalWhole(qint64 value, const QLocale& locale) {
  return localForm(value < 0, magnitude(value), QString(), locale);
}

QString toLocalAmountText(const QString& text, const QLocale& locale) {
  if (text.isEmpty()) return text;
  try {
    const Amount a = Amount::parse(text);
    return a.hundredths() % 100 == 0 ? toLocalWhole(a.hundredths() / 100, locale) : a.toLocalString(locale);
  } catch (const Error&) {
    return text;
  }
}

}  // namespace reports
