#pragma once
// The records whose notice window has opened for the signed-in person: what
// the list "Истекают" shows, and whether it opens by itself at sign-in.
//
// A record is due when it is active and not deleted and one of its notice
// flags is on with the days left inside that window (За 15 дней: at most
// 15, За 30 дней: at most 30, За 90 дней: at most 90) counted to its
// deadline (the cancel-by date, else the expiry); a record past it stays
// due. It is due for the person responsible for it, whatever their
// role, and besides for whoever may change it: the administrator every
// record, a head of department the records of the department.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "db/connection.h"
#include "register/renewal.h"
#include "rights/rights.h"

namespace registry {

struct DueRecord {
  int id = 0;
  QString name;
  QString docName;
  QVariant expires;   // DTexpire as stored
  QVariant daysLeft;  // as the list shows it: 0 once expired
  QString responsible;
  // The last day to cancel (invalid without a notice period) and the days
  // to it, 0 once it has passed (null without one).
  QDate cancelBy;
  QVariant daysToCancelBy;
  // The decision on the current term (Undecided when the stored one was
  // made for an earlier term), its comment, who recorded it and when.
  Decision decision = Decision::Undecided;
  QString decisionNote;
  QString decisionBy;
  QDateTime decisionAt;
  // Whether the record's row rule lets `user` decide on it (rights::mayDecide).
  bool mayDecide = false;
};

// Whether a due record belongs in `user`'s list, by its department and the
// login of its responsible person.
bool isDueFor(const rights::RoleRecord& user, const QVariant& deptId, const QVariant& login);

// The due records of `user`, fewest days to the deadline first (the
// cancel-by date, else the expiry). A decision stops the reminders of its
// term, never its place in this list.
QList<DueRecord> dueRecords(db::Connection& connection, const rights::RoleRecord& user);

// Whether the list opens by itself after signing in: key ShowAtSignIn of
// section NOTICES in the settings file, on unless it reads 0.
bool showDueAtSignIn();
// Writes that key to the settings file for writing; throws
// platform::FileError when the file cannot be written.
void setShowDueAtSignIn(bool show);

}  // namespace registry
