#include "reports/icalendar.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdlib>
#include <libical/ical.h>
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

icaltimetype dateValue(const QDate& d) {
  icaltimetype t = icaltime_null_date();
  t.year = d.year();
  t.month = d.month();
  t.day = d.day();
  return t;
}

icaltimetype utcValue(const QDateTime& moment) {
  return icaltime_from_timet_with_zone(time_t(moment.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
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
  if (!e.date.isValid() || e.date.year() < 1 || e.date.year() > 9999)
    fail(QStringLiteral("event %1 has no valid date").arg(e.uid));
  Component v(icalcomponent_new_vevent());
  add(v.get(), icalproperty_new_uid(utf8(e.uid).constData()), "UID");
  const QDateTime changed = e.lastModified.isValid() ? e.lastModified : stamp;
  add(v.get(), icalproperty_new_dtstamp(utcValue(changed)), "DTSTAMP");
  if (e.lastModified.isValid()) add(v.get(), icalproperty_new_lastmodified(utcValue(e.lastModified)), "LAST-MODIFIED");
  add(v.get(), icalproperty_new_dtstart(dateValue(e.date)), "DTSTART");
  add(v.get(), icalproperty_new_dtend(dateValue(e.date.addDays(1))), "DTEND");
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
