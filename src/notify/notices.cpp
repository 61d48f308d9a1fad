#include "notify/notices.h"

#include "db/connection.h"
#include "db/error.h"
#include "db/sqldialect.h"
#include "register/notices.h"

namespace notify {

namespace {

QString candidatesSql() {
  QString flags;
  for (const registry::NoticeWindow& w : registry::noticeWindows())
    flags += QStringLiteral("l.%1, ").arg(QLatin1String(w.column));
  return QStringLiteral("SELECT l.id, l.name, l.docName, l.DTexpire, ") + flags + QStringLiteral(R"(
       l.responsible, w.FIO, w.Email
  FROM licenses l
  LEFT JOIN licworkersContacts w ON w.workerID = l.responsible
 WHERE l.active = 1 AND l.dtdelete IS NULL AND l.DTexpire IS NOT NULL AND l.DTexpire <= :horizon
   AND )") +
         registry::anyNoticeFlag() + QStringLiteral(R"(
 ORDER BY l.DTexpire, l.name, l.id)");
}

}  // namespace

QList<DueNotice> dueNotices(const QList<Candidate>& candidates, const QList<SentNotice>& sent, QDate today) {
  QList<DueNotice> due;
  for (const Candidate& c : candidates) {
    if (!c.expires.isValid()) continue;
    const int daysLeft = int(today.daysTo(c.expires));
    const std::optional<int> window = registry::dueWindow(c.windowsOn, daysLeft);
    if (!window) continue;
    bool notified = false;
    for (const SentNotice& s : sent)
      notified = notified || (s.recordId == c.recordId && s.expires == c.expires && s.window <= *window);
    if (!notified) due.append({c, *window, daysLeft});
  }
  return due;
}

bool isUsableAddress(const QString& a) {
  if (a.count(u'@') != 1 || a.startsWith(u'@') || a.endsWith(u'@')) return false;
  for (QChar ch : a)
    if (ch.isSpace() || ch == u'<' || ch == u'>' || ch == u',' || ch == u';' || ch.unicode() < 0x20) return false;
  return true;
}

bool noticeTableExists(db::Connection& c) {
  const db::Result r = c.query(db::sqlDialect(c.dialect()).tableExists(QStringLiteral("LicNotices")));
  return r.rows.value(0).value(0).toInt() == 1;
}

void ensureNoticeTable(db::Connection& c) {
  if (noticeTableExists(c)) return;
  db::Transaction t(c);
  for (const QString& sql : db::sqlDialect(c.dialect()).noticeTable()) c.execute(sql);
  t.commit();
}

QList<Candidate> loadCandidates(db::Connection& c, QDate horizon) {
  const db::Result r = c.query(candidatesSql(), {{QStringLiteral("horizon"), horizon}});
  QList<Candidate> out;
  for (int i = 0; i < r.rows.size(); ++i) {
    Candidate k;
    k.recordId = r.value(i, "id").toInt();
    k.name = r.value(i, "name").toString();
    k.contract = r.value(i, "docName").toString();
    k.expires = r.value(i, "DTexpire").toDate();
    for (const registry::NoticeWindow& w : registry::noticeWindows()) k.windowsOn.append(r.value(i, w.column).toBool());
    k.personId = r.value(i, "responsible").toInt();
    k.personName = r.value(i, "FIO").toString();
    k.email = r.value(i, "Email").toString().trimmed();
    if (k.personName.isEmpty()) k.personId = 0;  // 0 or a number nobody has
    out.append(k);
  }
  return out;
}

QList<SentNotice> loadSentNotices(db::Connection& c) {
  if (!noticeTableExists(c)) return {};
  const db::Result r = c.query(QStringLiteral("SELECT RecordID, NoticeWindow, DTexpire FROM LicNotices"));
  QList<SentNotice> out;
  for (int i = 0; i < r.rows.size(); ++i)
    out.append({r.value(i, "RecordID").toInt(), r.value(i, "NoticeWindow").toInt(), r.value(i, "DTexpire").toDate()});
  return out;
}

void markSent(db::Connection& c, const QList<DueNotice>& notices, const QString& sentTo, const QDateTime& sentAt) {
  db::Transaction t(c);
  for (const DueNotice& n : notices)
    c.execute(QStringLiteral("INSERT INTO LicNotices (RecordID, NoticeWindow, DTexpire, SentAt, SentTo) "
                             "VALUES (:record, :window, :expires, :sentAt, :sentTo)"),
              {{QStringLiteral("record"), n.record.recordId},
               {QStringLiteral("window"), n.window},
               {QStringLiteral("expires"), n.record.expires},
               {QStringLiteral("sentAt"), sentAt},
               {QStringLiteral("sentTo"), sentTo}});
  t.commit();
}

}  // namespace notify
