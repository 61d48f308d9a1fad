"""Reads a calendar file with the icalendar package (Debian python3-icalendar),
an independent parser, and prints what it found as JSON: the calendar's
properties and, per event, its UID, dates, texts and alarms, with every
parse error the package noted."""

import datetime
import json
import sys

import icalendar


def day(value):
    return {"value": value.isoformat(), "date": not isinstance(value, datetime.datetime)}


def text(component, name):
    value = component.get(name)
    return None if value is None else str(value)


def moment(component, name):
    value = component.get(name)
    return None if value is None else value.dt.isoformat()


def main(path):
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    errors = [f"{c.name}: {e}" for c in calendar.walk() for e in c.errors]
    events = []
    for event in calendar.walk("VEVENT"):
        alarms = []
        for alarm in event.walk("VALARM"):
            trigger = alarm.get("TRIGGER")
            delta = trigger.dt if trigger is not None else None
            alarms.append({
                "action": text(alarm, "ACTION"),
                "related": str(trigger.params.get("RELATED", "START")) if trigger is not None else None,
                "days": delta.days if isinstance(delta, datetime.timedelta) and delta.seconds == 0 else None,
                "description": text(alarm, "DESCRIPTION"),
            })
        events.append({
            "uid": text(event, "UID"),
            "start": day(event.get("DTSTART").dt) if event.get("DTSTART") is not None else None,
            "end": day(event.get("DTEND").dt) if event.get("DTEND") is not None else None,
            "summary": text(event, "SUMMARY"),
            "description": text(event, "DESCRIPTION"),
            "dtstamp": moment(event, "DTSTAMP"),
            "lastModified": moment(event, "LAST-MODIFIED"),
            "transp": text(event, "TRANSP"),
            "sequence": int(event.get("SEQUENCE")) if event.get("SEQUENCE") is not None else None,
            "alarms": alarms,
        })
    json.dump({
        "prodid": text(calendar, "PRODID"),
        "version": text(calendar, "VERSION"),
        "calscale": text(calendar, "CALSCALE"),
        "errors": errors,
        "events": events,
    }, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
