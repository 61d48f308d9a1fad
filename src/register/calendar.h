#pragma once
// The register's dates as a calendar: an all-day event on the last day to
// cancel and one on the expiry of every active, live record with an expiry
// (the records the list shows; every role reads the whole register), each
// with a UID that stays the same from one export to the next, so that a
// calendar program importing the file again updates its events rather than
// adding them twice. The alarms are the record's notice windows that are on
// (15, 30, 90 days before), on the cancel-by event when the record has one,
// else on the expiry event.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "db/statement.h"
#include "reports/icalendar.h"

namespace db {
class Connection;
}

namespace registry {

// One record as the calendar reads it.
struct CalendarRecord {
  int id = 0;
  QString name;
  QString docName;    // the contract number
  QString agentName;  // the counterparty
  QString responsible;
  QDate expires;
  QVariant noticeDays;  // null or 0: no notice period
  bool autoRenew = false;
  QVariant renewMonths;     // null: none
  QList<bool> windowFlags;  // noticeWindows()[i]'s flag
  QDateTime lastChange{};   // invalid: none
};

enum class CalendarDate { Expiry, CancelBy };

// "quorix-<database>-<id>-expiry@quorix-desk" (or "-cancelby"), the
// database's name in small letters: the same for the same record and date in
// every export of the same register, however its name was typed.
QString calendarUid(const QString& database, int id, CalendarDate kind);

// The events of one record, in the current language: none without an
// expiry; the cancel-by event first when there is one. The description
// names the contract number, the counterparty, the responsible person, the
// expiry and the auto-renewal.
QList<reports::CalendarEvent> recordEvents(const CalendarRecord& record, const QString& database);

// The active, live records with an expiry, with the responsible person's
// name: id, name, docName, agentName, FIO, DTexpire, noticeDays, autoRenew,
// renewMonths, the window flags, lastChange; in the order of the ids.
const db::Statement& qCalendar();

// The events of every record qCalendar() reads, for the connection's
// database. Throws db::Error.
QList<reports::CalendarEvent> registerCalendar(db::Connection& connection);

// Writes registerCalendar() to `path` (reports::writeCalendar) and answers
// the number of events. Throws db::Error or reports::Error.
int writeRegisterCalendar(db::Connection& connection, const QString& path);

}  // namespace registry
