#pragma once
// Which records are due for an expiry notice, and the table LicNotices that
// remembers the notices already sent, so that nobody gets one twice.
//
// A record has notices when it is active, not deleted, has an expiry date and
// at least one of its notice flags is on. Its due window is the one of
// registry::dueWindow (the narrowest window with its flag on that its days
// left have reached, or kExpiredWindow once its date has passed). A
// notice is due when none was sent for that record, that expiry date and
// that window or a narrower one: moving the date later makes the record due
// again, and a wider window never follows a narrower one.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "register/notices.h"

namespace db {
class Connection;
}

namespace notify {

using registry::kExpiredWindow;

// A record that may need a notice, with its responsible person.
struct Candidate {
  int recordId = 0;
  QString name;
  QString contract;  // docName
  QDate expires;
  // Which notice windows are on, one flag per registry::noticeWindows().
  QList<bool> windowsOn;
  int personId = 0;  // 0: no responsible person
  QString personName;
  QString email;  // trimmed; empty when the person has none
};

// A notice already sent.
struct SentNotice {
  int recordId = 0;
  int window = 0;
  QDate expires;
};

// A notice due now.
struct DueNotice {
  Candidate record;
  int window = 0;
  int daysLeft = 0;
};

// The candidates whose window is due on `today` and not yet notified, in the
// order of the candidates.
QList<DueNotice> dueNotices(const QList<Candidate>& candidates, const QList<SentNotice>& sent, QDate today);

// Whether the address can be handed to the mail server: one "@", no blanks,
// no angle brackets or line breaks.
bool isUsableAddress(const QString& address);

// The database side. Statement texts are fixed; values are bound.
bool noticeTableExists(db::Connection& c);
// Creates LicNotices, as the demo scripts make it, when the database lacks
// it (a database made before it), in one transaction.
void ensureNoticeTable(db::Connection& c);
// Active, undeleted records with a flag on expiring no later than `horizon`.
QList<Candidate> loadCandidates(db::Connection& c, QDate horizon);
// The notices sent so far; none when the table is missing.
QList<SentNotice> loadSentNotices(db::Connection& c);
// Records the notices as sent to `sentTo` at `sentAt`, in one transaction.
void markSent(db::Connection& c, const QList<DueNotice>& notices, const QString& sentTo, const QDateTime& sentAt);

}  // namespace notify
