#pragma once
// A calendar file (iCalendar, RFC 5545) of all-day events, written with
// libical: the client's "Export calendar" and quorix-notify --calendar hand
// it their events as plain values; it knows nothing of the register.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace reports {

struct CalendarEvent {
  QString uid{};  // stable across exports, so that a calendar updates the event instead of adding another
  QDate date{};   // the day of the all-day event
  QString summary{};
  QString description{};     // may hold line breaks
  QDateTime lastModified{};  // invalid: not known
  // An alarm (shown at the start of the day) so many days before the date,
  // one per entry; 0 is the day itself.
  QList<int> alarmDays{};
};

// The calendar's text: VERSION 2.0, CALSCALE GREGORIAN and the program's
// PRODID, then one VEVENT per event with DTSTART;VALUE=DATE on its date,
// DTEND on the next day (none on 9999-12-31: an event on a date lasts that
// day), TRANSP TRANSPARENT, DTSTAMP and LAST-MODIFIED from lastModified
// (DTSTAMP `stamp` when that is not known), SEQUENCE calendarSequence() and
// a VALARM (ACTION DISPLAY, TRIGGER -P<n>D) per alarm day. Every date from
// year 1 to 9999 is written as it is. libical escapes the texts
// (commas, semicolons, backslashes, line breaks) and folds the lines at 75
// octets. Throws reports::Error for an event without a UID or a valid date,
// or when libical refuses a value.
// The SEQUENCE of an event last changed at `lastModified`: its whole
// minutes since 2000-01-01 00:00 UTC, so that it grows with every change and
// a calendar program takes the event imported again as the newer one; 0
// when the change is not known (or before 2000).
int calendarSequence(const QDateTime& lastModified);

QByteArray calendarText(const QList<CalendarEvent>& events, const QDateTime& stamp);

// Writes calendarText() to `path`, replacing a file that is there: under a
// temporary name in the same folder, which takes the name only once the
// whole file is written, so that a failure leaves the file at `path` as it
// was. A new file is its user's alone (0600); a file replaced keeps its
// permissions. Throws reports::Error naming the path.
void writeCalendar(const QList<CalendarEvent>& events, const QString& path,
                   const QDateTime& stamp = QDateTime::currentDateTimeUtc());

}  // namespace reports
