#include "register/calendar.h"

#include <QStringList>

#include "db/connection.h"
#include "lang/language.h"
#include "register/importer.h"
#include "register/notices.h"
#include "register/renewal.h"

namespace registry {
namespace {

QString line(const char* field, const QString& value) {
  return importFieldTitle(QString::fromUtf8(field)) + QStringLiteral(": ") + value;
}

QString description(const CalendarRecord& r) {
  QStringList lines;
  if (!r.docName.isEmpty()) lines.append(line("Номер договора", r.docName));
  if (!r.agentName.isEmpty()) lines.append(line("Наименование контрагента", r.agentName));
  if (!r.responsible.isEmpty()) lines.append(line("Ответственный", r.responsible));
  lines.append(line("Дата окончания", lang::numberLocale().toString(r.expires, QLocale::ShortFormat)));
  const int months = r.renewMonths.toInt();
  lines.append(!r.autoRenew ? lang::TranslateText(lang::kCalendarNoAutoRenew)
               : months > 0 ? lang::TranslateText(lang::kCalendarAutoRenewsFor).arg(months)
                            : lang::TranslateText(lang::kCalendarAutoRenews));
  return lines.join(u'\n');
}

}  // namespace

QString calendarUid(const QString& database, int id, CalendarDate kind) {
  // A server may answer the name in capitals other than typed (Babelfish in
  // small letters): the register is the same, and so are its events.
  return QStringLiteral("quorix-%1-%2-%3@quorix-desk")
      .arg(database.toLower())
      .arg(id)
      .arg(kind == CalendarDate::CancelBy ? QStringLiteral("cancelby") : QStringLiteral("expiry"));
}

QList<reports::CalendarEvent> recordEvents(const CalendarRecord& record, const QString& database) {
  if (!record.expires.isValid()) return {};
  const QString name = record.name.trimmed().isEmpty() ? QStringLiteral("#%1").arg(record.id) : record.name;
  const QString text = description(record);
  QList<int> alarms;
  const std::span<const NoticeWindow> windows = noticeWindows();
  for (size_t i = 0; i < windows.size(); ++i)
    if (qsizetype(i) < record.windowFlags.size() && record.windowFlags[qsizetype(i)]) alarms.append(windows[i].days);

  QList<reports::CalendarEvent> events;
  const QDate cancelBy = cancelByDate(record.expires, record.noticeDays);
  if (cancelBy.isValid())
    events.append({.uid = calendarUid(database, record.id, CalendarDate::CancelBy),
                   .date = cancelBy,
                   .summary = lang::TranslateText(lang::kCalendarCancelBy).arg(name),
                   .description = text,
                   .lastModified = record.lastChange,
                   .alarmDays = alarms});
  events.append({.uid = calendarUid(database, record.id, CalendarDate::Expiry),
                 .date = record.expires,
                 .summary = lang::TranslateText(lang::kCalendarExpires).arg(name),
                 .description = text,
                 .lastModified = record.lastChange,
                 .alarmDays = cancelBy.isValid() ? QList<int>() : alarms});
  return events;
}

const db::Statement& qCalendar() {
  // The same in both dialects: plain columns, no function of one engine.
  static const QString text = [] {
    QStringList flags;
    for (const NoticeWindow& w : noticeWindows()) flags.append(QStringLiteral("l.") + QLatin1String(w.column));
    return db::statementLines({"select l.id, l.name, l.docName, l.agentName, wc.FIO, l.DTexpire, l.noticeDays,"}) +
           QStringLiteral("\r\n       l.autoRenew, l.renewMonths, ") + flags.join(QStringLiteral(", ")) +
           QStringLiteral(", l.lastChange\r\n") +
           db::statementLines({"from licenses l", "left join licworkersContacts wc on l.responsible = wc.workerID",
                               "where l.dtdelete is null and l.active = 1 and l.DTexpire is not null",
                               "order by l.id"});
  }();
  static const db::Statement s{"qCalendar", text, text};
  return s;
}

QList<reports::CalendarEvent> registerCalendar(db::Connection& connection) {
  const db::Result r = connection.query(qCalendar().text(connection.dialect()));
  const QString database = connection.database();
  QList<reports::CalendarEvent> events;
  for (int row = 0; row < r.rows.size(); ++row) {
    auto value = [&](const char* column) { return r.value(row, QString::fromUtf8(column)); };
    CalendarRecord record;
    record.id = value("id").toInt();
    record.name = value("name").toString();
    record.docName = value("docName").toString();
    record.agentName = value("agentName").toString();
    record.responsible = value("FIO").toString();
    record.expires = value("DTexpire").toDate();
    record.noticeDays = value("noticeDays");
    record.autoRenew = value("autoRenew").toInt() != 0;
    record.renewMonths = value("renewMonths");
    for (const NoticeWindow& w : noticeWindows()) record.windowFlags.append(value(w.column).toInt() != 0);
    record.lastChange = value("lastChange").toDateTime();
    events += recordEvents(record, database);
  }
  return events;
}

int writeRegisterCalendar(db::Connection& connection, const QString& path) {
  const QList<reports::CalendarEvent> events = registerCalendar(connection);
  reports::writeCalendar(events, path);
  return int(events.size());
}

}  // namespace registry
