#include "notify/notices.h"

#include <algorithm>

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
  return QStringLiteral(
             "SELECT l.id, l.name, l.docName, l.DTexpire, l.noticeDays, l.autoRenew, l.renewMonths, "
             "l.decision, l.decisionFor, l.DeptID, ") +
         flags + QStringLiteral(R"(
       l.responsible, w.FIO, w.Email, w.DigestDay
  FROM licenses l
  LEFT JOIN licworkersContacts w ON w.workerID = l.responsible
 WHERE l.active = 1 AND l.dtdelete IS NULL AND l.DTexpire IS NOT NULL
   AND (l.DTexpire <= :horizon OR l.noticeDays > 0)
   AND )") +
         registry::anyNoticeFlag() + QStringLiteral(R"(
 ORDER BY l.DTexpire, l.name, l.id)");
}

// Whether a notice (window >= 0) or an escalation was sent for the record's
// current expiry in a window no wider than `window`.
bool alreadySent(const QList<SentNotice>& sent, const Candidate& c, int window) {
  for (const SentNotice& s : sent) {
    if (s.recordId != c.recordId || s.expires != c.expires) continue;
    if (window == kEscalationWindow ? s.window == kEscalationWindow : s.window >= 0 && s.window <= window) return true;
  }
  return false;
}

}  // namespace

QList<DueNotice> dueNotices(const QList<Candidate>& candidates, const QList<SentNotice>& sent, QDate today) {
  QList<DueNotice> due;
  for (const Candidate& c : candidates) {
    if (!c.expires.isValid() || c.decision != registry::Decision::Undecided) continue;
    const QDate deadline = c.deadline.isValid() ? c.deadline : c.expires;
    const int toDeadline = int(today.daysTo(deadline));
    const std::optional<int> window = registry::dueWindow(c.windowsOn, toDeadline);
    if (!window || alreadySent(sent, c, *window)) continue;
    due.append({c, *window, int(today.daysTo(c.expires)), toDeadline});
  }
  return due;
}

QList<DueNotice> dueEscalations(const QList<Candidate>& candidates, const QList<SentNotice>& sent, QDate today,
                                int escalationDays) {
  QList<DueNotice> due;
  if (escalationDays <= 0) return due;
  for (const Candidate& c : candidates) {
    // An expired record has nothing left to decide: it rolls over or ends.
    if (!c.expires.isValid() || c.expires < today || c.decision != registry::Decision::Undecided) continue;
    const QDate deadline = c.deadline.isValid() ? c.deadline : c.expires;
    const int toDeadline = int(today.daysTo(deadline));
    if (toDeadline > escalationDays || alreadySent(sent, c, kEscalationWindow)) continue;
    due.append({c, kEscalationWindow, int(today.daysTo(c.expires)), toDeadline});
  }
  return due;
}

bool digestDue(const std::optional<int>& personDay, int runDay, QDate today) {
  const int day = personDay.value_or(runDay);
  if (day < 1 || day > 7) return true;
  return today.dayOfWeek() == day;
}

// An empty address fails the first test. composeMessage writes the address unencoded between angle
// brackets, so brackets, separators, blanks and control characters are refused here.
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
    const QVariant noticeDays = r.value(i, "noticeDays");
    k.cancelBy = registry::cancelByDate(k.expires, noticeDays);
    k.deadline = registry::deadline(k.expires, noticeDays);
    k.autoRenew = r.value(i, "autoRenew").toBool();
    k.renewMonths = std::max(0, r.value(i, "renewMonths").toInt());
    k.decision = registry::currentDecision(r.value(i, "decision"), r.value(i, "decisionFor"), r.value(i, "DTexpire"));
    k.deptId = r.value(i, "DeptID").toInt();
    for (const registry::NoticeWindow& w : registry::noticeWindows()) k.windowsOn.append(r.value(i, w.column).toBool());
    k.personId = r.value(i, "responsible").toInt();
    k.personName = r.value(i, "FIO").toString();
    k.email = r.value(i, "Email").toString().trimmed();
    if (k.personName.isEmpty()) k.personId = 0;  // 0 or a number nobody has
    if (const QVariant d = r.value(i, "DigestDay"); !d.isNull()) k.digestDay = d.toInt();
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

// All notices of one mail are written in one transaction, and commit is reached after the last
// insert. The window stored is the one dueNotices later compares with, so it has to be the window
// the notice was sent for.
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

QList<Contact> loadEscalationContacts(db::Connection& c) {
  const db::Result r = c.query(rights::withRoleNumbers(
      QStringLiteral("SELECT workerID, FIO, Email, RoleID, DeptID FROM licworkersContacts "
                     "WHERE RoleID IN ({head}, {administrator}) AND Email IS NOT NULL ORDER BY workerID")));
  QList<Contact> out;
  for (int i = 0; i < r.rows.size(); ++i) {
    Contact k;
    k.id = r.value(i, "workerID").toInt();
    k.name = r.value(i, "FIO").toString();
    k.email = r.value(i, "Email").toString().trimmed();
    k.role = rights::roleFromId(r.value(i, "RoleID").toInt());
    k.deptId = r.value(i, "DeptID").toInt();
    if (isUsableAddress(k.email)) out.append(k);
  }
  return out;
}

QList<Rollover> loadRollovers(db::Connection& c, QDate today, const QString& rowCondition) {
  // The row rule names the columns of licenses without a table, as
  // registry::rollOverDue applies it.
  const QString rule = rowCondition.isEmpty()
                           ? QString()
                           : QStringLiteral("\n   AND l.id IN (SELECT id FROM licenses WHERE %1)").arg(rowCondition);
  const db::Result r =
      c.query(QStringLiteral(R"(SELECT l.id, l.name, l.DTexpire, l.renewMonths, l.decision, l.decisionFor
  FROM licenses l
 WHERE l.active = 1 AND l.dtdelete IS NULL AND l.autoRenew = 1 AND l.renewMonths > 0
   AND l.DTexpire IS NOT NULL AND l.DTexpire <= :today%1
 ORDER BY l.DTexpire, l.name, l.id)")
                  .arg(rule),
              {{QStringLiteral("today"), today}});
  QList<Rollover> out;
  for (int i = 0; i < r.rows.size(); ++i) {
    if (registry::currentDecision(r.value(i, "decision"), r.value(i, "decisionFor"), r.value(i, "DTexpire")) ==
        registry::Decision::Cancel)
      continue;
    const QDate expires = r.value(i, "DTexpire").toDate();
    const int months = r.value(i, "renewMonths").toInt();
    const bool behind =
        months > registry::kMaxRenewMonths || expires.addMonths(months * registry::kMaxRenewMonths) <= today;
    out.append({r.value(i, "id").toInt(), r.value(i, "name").toString(), expires, behind});
  }
  return out;
}

}  // namespace notify
