#pragma once
// Which records are due for a notice, which go up to the head of their
// department, and the table LicNotices that remembers the notices already
// sent, so that nobody gets one twice.
//
// A record has notices when it is active, not deleted, has an expiry date and
// at least one of its notice flags is on. Its windows count to its deadline
// (registry::deadline: the last day to cancel when it has a notice period,
// else the expiry); its due window is the one of registry::dueWindow (the
// narrowest window with its flag on that the days to the deadline have
// reached, or kExpiredWindow once the deadline has passed). A notice is due
// when none was sent for that record, that expiry date and that window or a
// narrower one: moving the date later makes the record due again, and a
// wider window never follows a narrower one. A record decided (renew or
// cancel) for its current term gets no notice for that term.
//
// An escalation goes once per record and expiry date, when the record is
// still undecided and its deadline is EscalationDays (a register setting)
// or fewer days away: to the heads of its department, else to the
// administrators, else to [MAIL] AdminAddress. It is kept in LicNotices as
// window kEscalationWindow, which the notices themselves ignore.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "register/notices.h"
#include "register/renewal.h"
#include "rights/rights.h"

namespace db {
class Connection;
}

namespace notify {

using registry::kExpiredWindow;

// LicNotices.NoticeWindow of an escalation.
inline constexpr int kEscalationWindow = -1;

// A record that may need a notice, with its responsible person.
struct Candidate {
  int recordId = 0;
  QString name;
  QString contract;  // docName
  QDate expires;
  QDate cancelBy;  // invalid without a notice period
  QDate deadline;  // cancelBy when valid, else expires
  bool autoRenew = false;
  int renewMonths = 0;                                          // 0: none
  registry::Decision decision = registry::Decision::Undecided;  // for the current term
  int deptId = 0;                                               // 0: none
  // Which notice windows are on, one flag per registry::noticeWindows().
  QList<bool> windowsOn;
  int personId = 0;  // 0: no responsible person
  QString personName;
  QString email;  // trimmed; empty when the person has none
  // The person's digest day (licworkersContacts.DigestDay): nothing as the
  // run says, 0 daily, 1 to 7 weekly on that ISO weekday.
  std::optional<int> digestDay;
};

// A notice already sent.
struct SentNotice {
  int recordId = 0;
  int window = 0;
  QDate expires;
};

// A notice due now (or an escalation: window kEscalationWindow).
struct DueNotice {
  Candidate record;
  int window = 0;
  int daysLeft = 0;        // to the expiry
  int daysToDeadline = 0;  // to the cancel-by date, else the expiry
};

// The candidates whose window is due on `today` and not yet notified, in the
// order of the candidates.
QList<DueNotice> dueNotices(const QList<Candidate>& candidates, const QList<SentNotice>& sent, QDate today);

// The candidates to escalate on `today`: undecided, not expired, their
// deadline at most `escalationDays` days away (or passed), not yet escalated
// for their expiry.
// None when escalationDays is 0 or less.
QList<DueNotice> dueEscalations(const QList<Candidate>& candidates, const QList<SentNotice>& sent, QDate today,
                                int escalationDays);

// Whether a person's digest goes out on `today`: `personDay` when set, else
// `runDay` (0 daily, 1 to 7 weekly on that ISO weekday; any other number
// counts as daily).
bool digestDue(const std::optional<int>& personDay, int runDay, QDate today);

// Whether the address can be handed to the mail server: one "@", no blanks,
// no angle brackets or line breaks.
bool isUsableAddress(const QString& address);

// A person who may receive escalations: a head of department or an
// administrator with a usable address.
struct Contact {
  int id = 0;
  QString name;
  QString email;
  rights::Role role = rights::Role::Observer;
  int deptId = 0;
};

// The database side. Statement texts are fixed; values are bound.
bool noticeTableExists(db::Connection& c);
// Creates LicNotices, as the demo scripts make it, when the database lacks
// it (a database made before it), in one transaction.
void ensureNoticeTable(db::Connection& c);
// Active, undeleted records with a flag on whose expiry is no later than
// `horizon` or that have a notice period (their deadline is earlier).
QList<Candidate> loadCandidates(db::Connection& c, QDate horizon);
// The notices sent so far; none when the table is missing.
QList<SentNotice> loadSentNotices(db::Connection& c);
// Records the notices as sent to `sentTo` at `sentAt`, in one transaction.
void markSent(db::Connection& c, const QList<DueNotice>& notices, const QString& sentTo, const QDateTime& sentAt);
// The heads of department and administrators that have a usable address.
QList<Contact> loadEscalationContacts(db::Connection& c);

// A record that an auto-renewal would roll over on a day.
struct Rollover {
  int recordId = 0;
  QString name;
  QDate expires;
  // More terms behind than registry::rollOverDue takes in one go: it leaves
  // the record as it is and names it.
  bool tooFarBehind = false;
};
// What registry::rollOverDue would roll over on `today`, read without
// writing: active, live, auto-renewing with a term, expired on or before
// `today`, not decided "cancel" for the current term, and meeting
// `rowCondition` (registry::changeableRowCondition; empty: every record).
QList<Rollover> loadRollovers(db::Connection& c, QDate today, const QString& rowCondition = {});

}  // namespace notify
