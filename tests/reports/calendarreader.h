#pragma once
// What a calendar file holds, read by an independent parser: the icalendar
// package of /usr/bin/python3 (Debian python3-icalendar), through
// readcalendar.py beside this file, so that the tests of our calendar check
// its files with none of our own code or libical's.

#include <QJsonObject>
#include <QList>
#include <QString>

namespace reportstest {

struct CalendarAlarm {
  QString action;
  QString related;  // START unless the trigger says END
  int days = 0;     // the trigger in whole days (negative: before)
  QString description;
};

struct ParsedEvent {
  QString uid;
  QString start, end;  // ISO dates; empty when absent
  bool startIsDate = false, endIsDate = false;
  QString summary, description;
  QString dtstamp, lastModified;  // ISO date-times; empty when absent
  QString transp;
  int sequence = -1;  // -1 when absent
  QList<CalendarAlarm> alarms;
};

struct ParsedCalendar {
  QString prodid, version, calscale;
  QStringList errors;  // what the parser noted as wrong
  QList<ParsedEvent> events;
  const ParsedEvent* event(const QString& uid) const;  // nullptr when none has it
};

// Why the parser cannot run (no /usr/bin/python3 with icalendar), for a
// GTEST_SKIP; empty when it can.
QString calendarReaderMissing();

// Throws std::runtime_error when the parser refuses the file.
ParsedCalendar readCalendar(const QString& path);

}  // namespace reportstest
