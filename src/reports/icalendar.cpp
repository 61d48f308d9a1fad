#include "reports/icalendar.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstdlib>
#include <libical/ical.h>
#include <limits>
#include <memory>

#include "reports/error.h"

namespace reports {
namespace {

constexpr const char* kProdId = "-//Quorix//Quorix Desk//EN";

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

[[noreturn]] void fail(const QString& what) { throw Error(QStringLiteral("calendar: %1").arg(what)); }

QString libicalError() { return QString::fromUtf8(icalerror_strerror(icalerrno)); }

// The date and time values are made from their text: libical's own setters
// refuse a year after 3000 and leave a zero date in its place, while the
// text form holds every year of four digits. A value that does not read
// back as written is an error, never a zero date in the file.
icalproperty* timeProperty(icalproperty_kind kind, icalvalue_kind valueKind, const QByteArray& text, const char* name) {
  icalvalue* value = icalvalue_new_from_string(valueKind, text.constData());
  if (!value || QByteArray(icalvalue_as_ical_string(value)) != text) {
    if (value) icalvalue_free(value);
    fail(QStringLiteral("libical refused the %1 value %2").arg(QLatin1String(name), QLatin1String(text)));
  }
  icalproperty* p = icalproperty_new(kind);
  if (!p) {
    icalvalue_free(value);
    return nullptr;
  }
  icalproperty_set_value(p, value);
  return p;
}

bool writable(const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; }

icalproperty* dateProperty(icalproperty_kind kind, const QDate& d, const char* name) {
  return timeProperty(kind, ICAL_DATE_VALUE, QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day()).toLatin1(),
                      name);
}

icalproperty* utcProperty(icalproperty_kind kind, const QDateTime& moment, const char* name) {
  const QDateTime utc = moment.toUTC();
  if (!writable(utc.date())) fail(QStringLiteral("the %1 value is out of range").arg(QLatin1String(name)));
  const QDate d = utc.date();
  const QTime t = utc.time();
  return timeProperty(
      kind, ICAL_DATETIME_VALUE,
      QString::asprintf("%04d%02d%02dT%02d%02d%02dZ", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second())
          .toLatin1(),
      name);
}

// Adds a property libical made; a null one (a value it refused) is an error.
void add(icalcomponent* to, icalproperty* p, const char* name) {
  if (!p) fail(QStringLiteral("libical refused the %1 value: %2").arg(QLatin1String(name), libicalError()));
  icalcomponent_add_property(to, p);
}

QByteArray utf8(const QString& text) { return text.toUtf8(); }

icalcomponent* alarm(int days, const QString& text) {
  Component a(icalcomponent_new_valarm());
  add(a.get(), icalproperty_new_action(ICAL_ACTION_DISPLAY), "ACTION");
  icaltriggertype trigger;
  trigger.time = icaltime_null_time();
  trigger.duration = icaldurationtype_null_duration();
  trigger.duration.is_neg = days > 0 ? 1 : 0;
  trigger.duration.days = unsigned(days);
  add(a.get(), icalproperty_new_trigger(trigger), "TRIGGER");
  add(a.get(), icalproperty_new_description(utf8(text).constData()), "DESCRIPTION");
  return a.release();
}

icalcomponent* event(const CalendarEvent& e, const QDateTime& stamp) {
  if (e.uid.isEmpty()) fail(QStringLiteral("an event has no UID"));
  if (!writable(e.date)) fail(QStringLiteral("event %1 has no valid date").arg(e.uid));
  Component v(icalcomponent_new_vevent());
  add(v.get(), icalproperty_new_uid(utf8(e.uid).constData()), "UID");
  // DTSTAMP, LAST-MODIFIED and SEQUENCE all say when the event last changed.
  const QDateTime changed = e.lastModified.isValid() ? e.lastModified : stamp;
  add(v.get(), utcProperty(ICAL_DTSTAMP_PROPERTY, changed, "DTSTAMP"), "DTSTAMP");
  if (e.lastModified.isValid())
    add(v.get(), utcProperty(ICAL_LASTMODIFIED_PROPERTY, e.lastModified, "LAST-MODIFIED"), "LAST-MODIFIED");
  add(v.get(), icalproperty_new_sequence(calendarSequence(e.lastModified)), "SEQUENCE");
  add(v.get(), dateProperty(ICAL_DTSTART_PROPERTY, e.date, "DTSTART"), "DTSTART");
  // The last day a date can hold has no next day to end on; without DTEND
  // an event on a date lasts that one day.
  if (const QDate end = e.date.addDays(1); writable(end))
    add(v.get(), dateProperty(ICAL_DTEND_PROPERTY, end, "DTEND"), "DTEND");
  add(v.get(), icalproperty_new_summary(utf8(e.summary).constData()), "SUMMARY");
  if (!e.description.isEmpty())
    add(v.get(), icalproperty_new_description(utf8(e.description).constData()), "DESCRIPTION");
  add(v.get(), icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT), "TRANSP");
  for (int days : e.alarmDays) {
    if (days < 0) fail(QStringLiteral("event %1 has an alarm after its day").arg(e.uid));
    icalcomponent_add_component(v.get(), alarm(days, e.summary));
  }
  return v.release();
}

}  // namespace

int calendarSequence(const QDateTime& lastModified) {
  if (!lastModified.isValid()) return 0;
  static const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
  const qint64 minutes = epoch.secsTo(lastModified) / 60;
  return int(std::clamp<qint64>(minutes, 0, std::numeric_limits<int>::max()));
}

QByteArray calendarText(const QList<CalendarEvent>& events, const QDateTime& stamp) {
  Component cal(icalcomponent_new_vcalendar());
  add(cal.get(), icalproperty_new_prodid(kProdId), "PRODID");
  add(cal.get(), icalproperty_new_version("2.0"), "VERSION");
  add(cal.get(), icalproperty_new_calscale("GREGORIAN"), "CALSCALE");
  for (const CalendarEvent& e : events) icalcomponent_add_component(cal.get(), event(e, stamp));
  char* text = icalcomponent_as_ical_string_r(cal.get());
  if (!text) fail(QStringLiteral("libical could not write the calendar: %1").arg(libicalError()));
  QByteArray out(text);
  icalmemory_free_buffer(text);
  return out;
}

void writeCalendar(const QList<CalendarEvent>& events, const QString& path, const QDateTime& stamp) {
  const QString shown = QDir::toNativeSeparators(path);
  QByteArray text;
  try {
    text = calendarText(events, stamp);
  } catch (const Error& e) {
    throw Error(QStringLiteral("%1: %2").arg(shown, e.message()));
  }
  if (QFileInfo(path).isDir()) throw Error(QStringLiteral("%1: is a folder, not a file").arg(shown));
  // A new file is the user's alone, as every export is; one that is there
  // keeps its permissions.
  const bool isNew = !QFileInfo::exists(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw Error(QStringLiteral("%1: %2").arg(shown, file.errorString()));
  if (isNew && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw Error(QStringLiteral("%1: %2").arg(shown, file.errorString()));
  if (file.write(text) != text.size()) throw Error(QStringLiteral("%1: %2").arg(shown, file.errorString()));
  if (!file.commit()) throw Error(QStringLiteral("%1: %2").arg(shown, file.errorString()));
}

}  // namespace reports
