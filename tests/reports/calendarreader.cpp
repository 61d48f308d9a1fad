#include "calendarreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <stdexcept>

namespace reportstest {
namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

QString text(const QJsonObject& o, const char* key) { return o[QLatin1String(key)].toString(); }

}  // namespace

const ParsedEvent* ParsedCalendar::event(const QString& uid) const {
  for (const ParsedEvent& e : events)
    if (e.uid == uid) return &e;
  return nullptr;
}

QString calendarReaderMissing() {
  static const QString missing = [] {
    QProcess probe;
    probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import icalendar")});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
      return QStringLiteral("no icalendar for %1 (Debian package python3-icalendar)").arg(kPython);
    return QString();
  }();
  return missing;
}

ParsedCalendar readCalendar(const QString& path) {
  QProcess reader;
  reader.start(kPython, {QStringLiteral(QUORIX_CALENDAR_SCRIPT), path});
  if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
    throw std::runtime_error((path + QStringLiteral(": icalendar did not read it: ") + reader.errorString() + u'\n' +
                              QString::fromUtf8(reader.readAllStandardError()))
                                 .toStdString());
  QJsonParseError error;
  const QJsonObject doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &error).object();
  if (error.error != QJsonParseError::NoError)
    throw std::runtime_error("readcalendar.py: " + error.errorString().toStdString());
  ParsedCalendar cal;
  cal.prodid = text(doc, "prodid");
  cal.version = text(doc, "version");
  cal.calscale = text(doc, "calscale");
  for (const QJsonValue& e : doc[QLatin1String("errors")].toArray()) cal.errors << e.toString();
  for (const QJsonValue& value : doc[QLatin1String("events")].toArray()) {
    const QJsonObject o = value.toObject();
    ParsedEvent e;
    e.uid = text(o, "uid");
    const QJsonObject start = o[QLatin1String("start")].toObject(), end = o[QLatin1String("end")].toObject();
    e.start = text(start, "value");
    e.startIsDate = start[QLatin1String("date")].toBool();
    e.end = text(end, "value");
    e.endIsDate = end[QLatin1String("date")].toBool();
    e.summary = text(o, "summary");
    e.description = text(o, "description");
    e.dtstamp = text(o, "dtstamp");
    e.lastModified = text(o, "lastModified");
    e.transp = text(o, "transp");
    e.sequence = o[QLatin1String("sequence")].toInt(-1);
    for (const QJsonValue& a : o[QLatin1String("alarms")].toArray()) {
      const QJsonObject ao = a.toObject();
      e.alarms.append({.action = text(ao, "action"),
                       .related = text(ao, "related"),
                       .days = ao[QLatin1String("days")].toInt(9999),
                       .description = text(ao, "description")});
    }
    cal.events.append(e);
  }
  return cal;
}

}  // namespace reportstest
