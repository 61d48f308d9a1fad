#pragma once
// The date parts of DATEADD and DATEDIFF as the server names them: the full
// names and their short forms, in any letter case.

#include <QStringView>
#include <optional>

namespace db {

enum class DatePart { Year, Month, Week, Day, Hour, Minute, Second, Millisecond };

// The part a name stands for ("DAY", "dd", "d", ...; outer blanks do not
// count); nullopt for a name that is no date part.
std::optional<DatePart> datePartOf(QStringView name);

}  // namespace db
