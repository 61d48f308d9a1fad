/*
 * Maps the name of a date part, in its long or abbreviated spellings, to a DatePart by searching a
 * fixed table.
 */
#include "db/datepart.h"

#include <QString>
#include <utility>

namespace db {

std::optional<DatePart> datePartOf(QStringView name) {
  // DAYOFYEAR counts as DAY: adding or counting days of the year is adding
  // or counting days.
  using enum DatePart;
  static const std::pair<const char*, DatePart> kNames[] = {
      {"YEAR", Year},      {"YY", Year},       {"YYYY", Year}, {"MONTH", Month},
      {"MM", Month},       {"M", Month},       {"WEEK", Week}, {"WK", Week},
      {"WW", Week},        {"DAY", Day},       {"DD", Day},    {"D", Day},
      {"DAYOFYEAR", Day},  {"DY", Day},        {"Y", Day},     {"HOUR", Hour},
      {"HH", Hour},        {"MINUTE", Minute}, {"MI", Minute}, {"N", Minute},
      {"SECOND", Second},  {"SS", Second},     {"S", Second},  {"MILLISECOND", Millisecond},
      {"MS", Millisecond},
  };
  // The table holds capitals only, so " mi " becomes "MI" and gives Minute, while "mm" gives
  // Month.
  const QString upper = name.trimmed().toString().toUpper();
  for (const auto& [n, part] : kNames)
    if (upper == QLatin1String(n)) return part;
  // An unknown or empty name gives no value, which the caller has to check for.
  return std::nullopt;
}

}  // namespace db
