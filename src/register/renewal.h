#pragma once
// Renewals of a record: its last day to cancel, the decision on its current
// term, the terms it has had (table LicTerms), a renewal by hand and the
// rollover of an auto-renewing contract whose expiry has come.
//
// The last day to cancel (the cancel-by date) is the expiry less the notice
// period, when the record has a notice period of at least one day. A
// decision (renew, cancel) holds for the term it was made for, the one
// whose expiry is decisionFor: a new term starts undecided.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "rights/rights.h"

namespace db {
class Connection;
}

namespace registry {

// As stored in licenses.decision.
enum class Decision { Undecided = 0, Renew = 1, Cancel = 2 };

// The decision that holds for the term that expires on `expires`: the
// stored one when it was made for that expiry, else Undecided.
Decision currentDecision(const QVariant& decision, const QVariant& decisionFor, const QVariant& expires);

// The cancel-by date; an invalid date without a notice period or expiry.
QDate cancelByDate(const QDate& expires, const QVariant& noticeDays);
// The day the notice windows count to: the cancel-by date when there is
// one, else the expiry.
QDate deadline(const QDate& expires, const QVariant& noticeDays);

// The expiry `months` months after `expires`. A term that ends on the last
// day of its month ends on the last day of the month it reaches (31 Jan + 1
// month: 28 or 29 Feb; 28 Feb 2027 + 1 month: 31 Mar; 29 Feb 2028 + 12
// months: 28 Feb 2029); any other day is kept where the month has it, else
// the month's last day. A run of renewals counts each expiry from the
// expiry it started from (RenewalAnchor), never from the one before: a day
// that a short month cut comes back (30 Jan, 28 Feb, 30 Mar), and a last day
// of the month stays one (31 Jan, 28 Feb, 31 Mar; 29 Feb 2028, 28 Feb 2029,
// ..., 29 Feb 2032).
QDate nextExpiry(const QDate& expires, int months);

// Where the expiries of a run of renewals by the same term count from: the
// current expiry is nextExpiry(expires, months), the k-th after it
// nextExpiry(expires, months + k * term).
struct RenewalAnchor {
  QDate expires;
  int months = 0;
};
// The anchor of a record's current expiry `expires` for renewals by `term`
// months: the expiry of the term that started the unbroken run of automatic
// renewals that led to it, given `autoExpiries`, the expiries of the
// record's trailing "auto" terms (those after its last renewal by hand),
// oldest first. A term of another length, or an expiry changed by hand,
// ends the run; without one the anchor is the current expiry itself.
RenewalAnchor renewalAnchor(const QDate& expires, const QList<QDate>& autoExpiries, int term);

// The most months a renewal term may have (100 years).
inline constexpr int kMaxRenewMonths = 1200;

// A closed term of a record, as LicTerms keeps it.
struct Term {
  int id = 0;
  QDate start;
  QDate expires;
  QVariant cost;  // decimal as stored; null when none
  QString currency;
  QVariant qty;  // null when none
  QString docName;
  QString renewal;  // "manual" (Renew...) or "auto" (rollover)
  QDateTime closedAt;
  QString closedBy;
};

// The closed terms of a record, oldest first. Throws db::Error.
QList<Term> readTerms(db::Connection& connection, int recordId);

// The values of the next term that a renewal gives the record.
struct NewTerm {
  QDate start;
  QDate expires;
  QVariant cost;  // null: none
  QString currency;
  QVariant qty;  // null: none
  QString docName;
};

// A record's current term, with what a renewal of it needs.
struct CurrentTerm {
  int id = 0;
  QString name;
  NewTerm term;
  int renewMonths = 0;  // 0: none
  QVariant deptId;
  QVariant login;       // of the responsible person
  QVariant lastChange;  // as stored (to the millisecond), for renewRecord
  // The expiries of its trailing automatic terms, oldest first (see
  // renewalAnchor).
  QList<QDate> autoExpiries;
};

// Reads a live record's current term. Throws db::ConflictError when the
// record is deleted or gone, db::Error.
CurrentTerm readCurrentTerm(db::Connection& connection, int recordId);

// What Renew... offers for the next term: it starts the day after the
// current expiry and lasts the record's renewal term (else 12 months),
// counted as the rollover counts it (renewalAnchor), with
// the current cost, currency, quantity and contract number. A record with
// no expiry offers a term from `today`.
NewTerm nextTermDefaults(const CurrentTerm& current, const QDate& today);

// Renews a record by hand: keeps its current term as a LicTerms row
// ("manual") and gives the record the new term, in one transaction; the
// record is stamped (lastChange, lastChangeUser) and its new term starts
// undecided. The rights are checked as for every write of a record: `user`
// (the sign-in) and the role the register gives the login now must both
// change the stored row, and the UPDATE carries the row rule and the
// lastChange the caller read. The next term follows the current one: it
// starts after the current one started (it may overlap the current one's
// end, for a contract renegotiated early) and ends after it ended. Throws
// lang::Refusal (no right, a date missing, a term that ends before it
// starts, starts or ends too early, a currency that is no ISO code, a
// negative cost or quantity, a number or contract number larger than its
// column takes), db::ConflictError (changed, deleted or moved meanwhile) or
// db::Error. A cost without a currency takes the register's default
// currency.
void renewRecord(db::Connection& connection, const rights::RoleRecord& user, int recordId, const QVariant& lastChange,
                 const NewTerm& term);

// A record the rollover left as it was: more than kMaxRenewMonths terms
// would have to be added to reach `today`.
struct NotRolledOver {
  int id = 0;
  QString name;
  QDate expires;
};

// Rolls over every active, live, auto-renewing record with a renewal term
// whose expiry is `today` or earlier and whose current term is not decided
// "cancel": each term that has come to its end is kept as a LicTerms row
// ("auto") and the record takes the next (start: the day after the old
// expiry; expiry: counted from the record's renewalAnchor), as often as
// needed to reach an expiry after `today`, at most kMaxRenewMonths terms: a
// record further behind is left as it is and added to `tooFarBehind` (when
// given). `rowCondition` (in the columns of licenses; empty: every record)
// limits it to the records a user may change. One transaction; returns the
// number of records rolled over. Throws db::Error.
int rollOverDue(db::Connection& connection, const QDate& today, const QString& rowCondition = {},
                QList<NotRolledOver>* tooFarBehind = nullptr);

// The longest comment of a decision (licenses.decisionNote).
inline constexpr int kMaxDecisionNote = 500;

// Records a decision on the current term of a record, with its comment
// (trimmed, at most kMaxDecisionNote characters), the login and the time;
// Undecided clears it. Allowed to whoever may change the row and to the
// record's responsible person (rights::mayDecide), for the sign-in and for
// the role the register gives the login now. `forExpiry`, when valid, is the
// expiry of the term the caller showed: a record renewed since is another
// term. Throws lang::Refusal (no right, a deleted record, one without
// expiry, a comment too long), db::ConflictError (renewed, deleted or moved
// meanwhile) or db::Error.
void recordDecision(db::Connection& connection, const rights::RoleRecord& user, int recordId, Decision decision,
                    const QString& comment, const QDate& forExpiry = {});

}  // namespace registry
