#pragma once
// An exact amount of money: a whole number of hundredths (kopecks, cents) in
// a 64-bit integer, so that sums over a whole register stay exact to the
// hundredth. No floating point takes part in arithmetic; a double enters
// only where the embedded engine hands DECIMAL columns over as one, and
// becomes the hundredth its shortest decimal text names.
//
// The range, about ±92 thousand trillion units, holds every cost the register
// stores (DECIMAL(18,2)) and any sum a real register reaches; arithmetic that
// would leave it throws reports::Error rather than wrapping.

#include <QLocale>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>

namespace reports {

class Amount {
 public:
  using Hundredths = qint64;

  // Zero.
  constexpr Amount() = default;
  static constexpr Amount fromHundredths(Hundredths hundredths) { return Amount(hundredths); }

  // A value as a database driver returns a DECIMAL column: null gives none;
  // a whole number (of any integer type) is whole units; a double is rounded
  // to the nearest hundredth by its shortest decimal text (1.005 stored as
  // 1.00499999999999989... is 1.01, as the text the engine shows says); a
  // text or byte string is read by parse(). Throws reports::Error for a
  // value of another kind, a double that is not finite, a text that is no
  // amount, or a value out of range.
  static std::optional<Amount> fromValue(const QVariant& value);

  // A decimal number with '.' as its point: an optional sign, digits with at
  // most one point ("12", "-0.5", ".75", "1234.5600"), blanks around it
  // allowed. Digits past the hundredths are rounded half away from zero.
  // Throws reports::Error naming the text when it is no such number or
  // beyond the range.
  static Amount parse(QStringView text);

  constexpr Hundredths hundredths() const { return hundredths_; }

  // Throw reports::Error on overflow.
  Amount operator*(qint64 factor) const;
  Amount operator+(Amount other) const;
  Amount& operator+=(Amount other) { return *this = *this + other; }

  constexpr auto operator<=>(const Amount&) const = default;

  // "-1234.56": the sign when negative, the whole units without grouping,
  // '.', exactly two decimals. What the workbook writer takes as a number.
  QString toString() const;
  // The same number as the locale writes it: its group separator every
  // three digits (unless the locale omits them), its decimal point and minus
  // sign, two decimals ("1 234 567,89" in Russian).
  QString toLocalString(const QLocale& locale = QLocale()) const;

 private:
  constexpr explicit Amount(Hundredths hundredths) : hundredths_(hundredths) {}

  Hundredths hundredths_ = 0;
};

// A whole number, a count, as the locale writes it, grouped as
// Amount::toLocalString() groups its units ("1 234" in French), so that a
// count beside an amount reads alike. (QLocale::toString() of Qt 6.4 drops
// separators in some locales: "1234.567" in Spanish.)
QString toLocalWhole(qint64 value, const QLocale& locale = QLocale());

// An amount's text as the grid shows it: the locale's grouping and decimal
// sign, a whole amount without its decimals; a text that is no amount as it
// is.
QString toLocalAmountText(const QString& text, const QLocale& locale = QLocale());

}  // namespace reports
