#pragma once
// Dates and times written as text, in the forms the embedded engine stores
// and the data layer reads from typed text: "YYYY-MM-DD" and
// "YYYY-MM-DD HH:MM:SS.SSS".

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {

// Reads "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS.SSS"; a "T" in place of the
// blank, no seconds, and fewer or more fraction digits are read too.
std::optional<QDateTime> parseDateTime(const QString& text);
QString formatDate(QDate d);
QString formatDateTime(const QDateTime& dt);  // midnight gives the date alone

}  // namespace db
