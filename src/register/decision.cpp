// The decision on a record's current term: who may record it, and its write.

#include "register/decision.h"

#include <QDateTime>

#include "db/connection.h"
#include "db/dataset.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "lang/strings.h"
#include "register/renewal.h"
#include "register/statements.h"

namespace registry {
namespace {

// The condition, in the columns of licenses, that `user` may decide on a
// row: the row rule of the rights, or the user is its responsible person
// and their role changes records (rights::mayDecide).
QString decideRowCondition(const rights::RoleRecord& user) {
  if (!rights::mayChangeRecords(user.role)) return QStringLiteral("1 = 0");
  const QString changeable = changeableRowCondition(user);
  if (changeable.isEmpty()) return QStringLiteral("1 = 1");
  return QStringLiteral("(%1 OR responsible IN (SELECT workerID FROM licworkersContacts WHERE login = SUSER_NAME()))")
      .arg(changeable);
}

}  // namespace

TermDecision readTermDecision(db::Connection& connection, int recordId) {
  const db::Result r = connection.query(
      QStringLiteral("SELECT name, DTexpire, noticeDays, decision, decisionNote, decisionBy, decisionAt, decisionFor "
                     "FROM licenses WHERE id = :id AND dtdelete IS NULL"),
      {{QStringLiteral("id"), recordId}});
  if (r.rows.isEmpty()) throw lang::Refusal(lang::TranslateText(lang::kMsgDecisionDeleted));
  TermDecision t;
  t.id = recordId;
  t.name = r.value(0, QStringLiteral("name")).toString();
  const QVariant expires = r.value(0, QStringLiteral("DTexpire"));
  t.expires = expires.toDate();
  t.cancelBy = cancelByDate(t.expires, r.value(0, QStringLiteral("noticeDays")));
  t.decision =
      currentDecision(r.value(0, QStringLiteral("decision")), r.value(0, QStringLiteral("decisionFor")), expires);
  if (t.decision != Decision::Undecided) {
    t.note = r.value(0, QStringLiteral("decisionNote")).toString();
    t.by = r.value(0, QStringLiteral("decisionBy")).toString();
    t.at = r.value(0, QStringLiteral("decisionAt")).toDateTime();
  }
  return t;
}

void recordDecision(db::Connection& connection, const rights::RoleRecord& user, int recordId, Decision decision,
                    const QString& comment, const QDate& forExpiry) {
  const QString note = comment.trimmed();
  if (note.size() > kMaxDecisionNote)
    throw lang::Refusal(lang::TranslateText(lang::kMsgDecisionNoteTooLong).arg(kMaxDecisionNote));
  const db::Result stored = connection.query(
      QStringLiteral("SELECT l.name, l.DeptID, l.DTexpire, l.dtdelete, wc.login FROM licenses l "
                     "LEFT JOIN licworkersContacts wc ON l.responsible = wc.workerID WHERE l.id = :id"),
      {{QStringLiteral("id"), recordId}});
  if (stored.rows.isEmpty() || !stored.value(0, QStringLiteral("dtdelete")).isNull())
    throw lang::Refusal(lang::TranslateText(lang::kMsgDecisionDeleted));
  const QString name = stored.value(0, QStringLiteral("name")).toString();
  const QVariant expires = stored.value(0, QStringLiteral("DTexpire"));
  if (expires.isNull() || !expires.toDate().isValid())
    throw lang::Refusal(lang::TranslateText(lang::kMsgDecisionNoExpiry).arg(name));
  // As the user signed in and as the register gives the role now: a second
  // administrator may have taken a right away since.
  const rights::RoleRecord now = readRole(connection);
  const QVariant dept = stored.value(0, QStringLiteral("DeptID"));
  const QVariant login = stored.value(0, QStringLiteral("login"));
  if (!rights::mayDecide(user, dept, login) || !rights::mayDecide(now, dept, login))
    throw lang::Refusal(lang::TranslateText(lang::kMsgDecisionNoRight).arg(name));
  // A term renewed or rolled over since the caller showed it is another term.
  if (forExpiry.isValid() && forExpiry != expires.toDate()) throw db::ConflictError();

  const bool undecided = decision == Decision::Undecided;
  const QVariant nullInt{QMetaType(QMetaType::Int)};
  const QVariant nullText{QMetaType(QMetaType::QString)};
  // The rule once more in the statement: a record deleted, renewed or moved
  // out of reach since it was read is not written.
  const QString text =
      QStringLiteral(
          "UPDATE licenses SET decision = :decision, decisionNote = :note, %1, "
          "lastChange = :now, lastChangeUser = :author "
          "WHERE id = :id AND dtdelete IS NULL AND DTexpire = :expires AND %2 AND %3")
          .arg(undecided ? QStringLiteral("decisionBy = NULL, decisionAt = NULL, decisionFor = NULL")
                         : QStringLiteral("decisionBy = SUSER_NAME(), decisionAt = GETDATE(), decisionFor = DTexpire"),
               decideRowCondition(user), decideRowCondition(now));
  const db::Params params{
      {QStringLiteral("decision"), undecided ? nullInt : QVariant(int(decision))},
      {QStringLiteral("note"), undecided || note.isEmpty() ? nullText : QVariant(note)},
      // Stamped as every write of a record is, to the millisecond that the
      // list reads back and compares at the next save.
      {QStringLiteral("now"), QDateTime::currentDateTime()},
      {QStringLiteral("author"), connection.login()},
      {QStringLiteral("id"), recordId},
      {QStringLiteral("expires"), expires.toDate()},
  };
  if (connection.execute(text, params) == 0) throw db::ConflictError();
}

}  // namespace registry
