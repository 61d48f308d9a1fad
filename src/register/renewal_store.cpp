// The terms of a record in the database: reading them, a renewal by hand and
// the rollover of the auto-renewing contracts whose expiry has come.

#include <QHash>
#include <QStringList>
#include <limits>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/sqldialect.h"
#include "db/statement.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "lang/strings.h"
#include "register/fieldtext.h"
#include "register/registersettings.h"
#include "register/renewal.h"
#include "register/statements.h"

namespace registry {
namespace {

QDate dateOf(const QVariant& v) { return storedDate(v); }

QVariant nullable(const QVariant& v, QMetaType type) { return v.isNull() ? QVariant(type) : v; }

QVariant textOrNull(const QString& text) {
  return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The columns of a record that a term keeps, and what the rules of a renewal
// look at. The T-SQL text reads lastChange to the millisecond, as the list
// does, so that the UPDATE finds the value it read again.
const db::Statement& qTermRecord() {
  static const db::Statement s{
      "qTermRecord",
      db::statementLines(
          {"select l.id, l.name, l.DTstart, l.DTexpire, l.cost, l.currency, l.Qty, l.docName,",
           "       l.DeptID, w.login, l.active, l.autoRenew, l.renewMonths, l.decision, l.decisionFor,",
           "       CAST(l.lastChange AS datetime2(3)) AS lastChange", "from licenses l with (updlock, holdlock)",
           "left join licworkersContacts w on w.workerID = l.responsible", "where l.dtdelete is null and %1"}),
      db::statementLines({"select l.id, l.name, l.DTstart, l.DTexpire, l.cost, l.currency, l.Qty, l.docName,",
                          "       l.DeptID, w.login, l.active, l.autoRenew, l.renewMonths, l.decision, l.decisionFor,",
                          "       l.lastChange", "from licenses l",
                          "left join licworkersContacts w on w.workerID = l.responsible",
                          "where l.dtdelete is null and %1"})};
  return s;
}

// The condition on lastChange as it was read: NULL for a record nobody has
// changed since it was made.
QString sameLastChange(db::Connection& connection, const QVariant& lastChange, db::Params& params) {
  if (lastChange.isNull()) return QStringLiteral("lastChange IS NULL");
  QVariant stamp = lastChange;
  if (stamp.typeId() == QMetaType::QString) stamp = QDateTime::fromString(stamp.toString(), Qt::ISODateWithMs);
  params.insert(QStringLiteral("oldChange"), stamp);
  return db::sqlDialect(connection.dialect())
      .holdsValue(QStringLiteral("lastChange"), QStringLiteral(":oldChange"), QMetaType(QMetaType::QDateTime), stamp);
}

// Gives a record its next term, when it still holds what was read: its
// lastChange, and the row rule of the user. False when it does not.
bool writeNextTerm(db::Connection& connection, int recordId, const QVariant& lastChange, const QString& rowCondition,
                   const NewTerm& term) {
  db::Params params{{QStringLiteral("id"), recordId},
                    {QStringLiteral("start"), term.start},
                    {QStringLiteral("expires"), term.expires},
                    {QStringLiteral("cost"), nullable(term.cost, QMetaType(QMetaType::Double))},
                    {QStringLiteral("currency"), textOrNull(term.currency)},
                    {QStringLiteral("qty"), nullable(term.qty, QMetaType(QMetaType::LongLong))},
                    {QStringLiteral("docName"), textOrNull(term.docName)},
                    {QStringLiteral("now"), QDateTime::currentDateTime()},
                    {QStringLiteral("author"), connection.login()}};
  QString where = QStringLiteral("id = :id AND dtdelete IS NULL AND ") + sameLastChange(connection, lastChange, params);
  if (!rowCondition.isEmpty()) where += QStringLiteral(" AND (") + rowCondition + u')';
  const QString update = QStringLiteral(
                             "UPDATE licenses SET DTstart = :start, DTexpire = :expires, cost = :cost, "
                             "currency = :currency, Qty = :qty, docName = :docName, lastChange = :now, "
                             "lastChangeUser = :author WHERE ") +
                         where;
  return connection.execute(update, params) > 0;
}

// Keeps a term that has come to its end as a LicTerms row.
void keepTerm(db::Connection& connection, int recordId, const NewTerm& closed, const QString& renewal) {
  const db::Params params{{QStringLiteral("id"), recordId},
                          {QStringLiteral("start"),
                           closed.start.isValid() ? QVariant(closed.start) : QVariant(QMetaType(QMetaType::QDate))},
                          {QStringLiteral("expires"),
                           closed.expires.isValid() ? QVariant(closed.expires) : QVariant(QMetaType(QMetaType::QDate))},
                          {QStringLiteral("cost"), nullable(closed.cost, QMetaType(QMetaType::Double))},
                          {QStringLiteral("currency"), textOrNull(closed.currency)},
                          {QStringLiteral("qty"), nullable(closed.qty, QMetaType(QMetaType::LongLong))},
                          {QStringLiteral("docName"), textOrNull(closed.docName)},
                          {QStringLiteral("renewal"), renewal},
                          {QStringLiteral("now"), QDateTime::currentDateTime()}};
  connection.execute(QStringLiteral("INSERT INTO LicTerms (RecordID, DTstart, DTexpire, cost, currency, Qty, docName, "
                                    "Renewal, ClosedAt, ClosedBy) VALUES (:id, :start, :expires, :cost, :currency, "
                                    ":qty, :docName, :renewal, :now, SUSER_NAME())"),
                     params);
}

// A term's values in a row that names them as licenses and LicTerms do.
template <class T>
void readTermColumns(const db::Result& r, int row, T& t) {
  t.start = dateOf(r.value(row, QStringLiteral("DTstart")));
  t.expires = dateOf(r.value(row, QStringLiteral("DTexpire")));
  t.cost = r.value(row, QStringLiteral("cost"));
  t.currency = r.value(row, QStringLiteral("currency")).toString();
  t.qty = r.value(row, QStringLiteral("Qty"));
  t.docName = r.value(row, QStringLiteral("docName")).toString();
}

// The current term of a record as read by qTermRecord.
NewTerm currentTerm(const db::Result& r, int row) {
  NewTerm t;
  readTermColumns(r, row, t);
  return t;
}

lang::Refusal refusal(const lang::Text& text) { return lang::Refusal(lang::TranslateText(text)); }

// The expiries of the trailing automatic terms of the records that
// `recordCondition` (in the columns of licenses l) picks, oldest first, by
// record: a term closed by hand ends a run.
QHash<int, QList<QDate>> trailingAutoExpiries(db::Connection& connection, const QString& recordCondition,
                                              const db::Params& params) {
  const db::Result r = connection.query(
      QStringLiteral("SELECT t.RecordID, t.DTexpire, t.Renewal FROM LicTerms t WHERE t.RecordID IN "
                     "(SELECT l.id FROM licenses l WHERE l.dtdelete IS NULL AND %1) ORDER BY t.RecordID, t.DTexpire, "
                     "t.ID")
          .arg(recordCondition),
      params);
  QHash<int, QList<QDate>> runs;
  for (int i = 0; i < r.rows.size(); ++i) {
    QList<QDate>& run = runs[r.value(i, QStringLiteral("RecordID")).toInt()];
    if (r.value(i, QStringLiteral("Renewal")).toString() == u"auto")
      run.append(dateOf(r.value(i, QStringLiteral("DTexpire"))));
    else
      run.clear();
  }
  return runs;
}

// The largest cost that decimal(18,2) takes, in whole units.
constexpr double kMaxCost = 1e16;

}  // namespace

CurrentTerm readCurrentTerm(db::Connection& connection, int recordId) {
  const db::Result r = connection.query(qTermRecord().text(connection.dialect()).arg(QStringLiteral("l.id = :id")),
                                        {{QStringLiteral("id"), recordId}});
  if (r.rows.isEmpty()) throw db::ConflictError();
  CurrentTerm c;
  c.id = recordId;
  c.name = r.value(0, QStringLiteral("name")).toString();
  c.term = currentTerm(r, 0);
  c.renewMonths = r.value(0, QStringLiteral("renewMonths")).toInt();
  c.deptId = r.value(0, QStringLiteral("DeptID"));
  c.login = r.value(0, QStringLiteral("login"));
  c.lastChange = r.value(0, QStringLiteral("lastChange"));
  c.autoExpiries = trailingAutoExpiries(connection, QStringLiteral("l.id = :id"), {{QStringLiteral("id"), recordId}})
                       .value(recordId);
  return c;
}

NewTerm nextTermDefaults(const CurrentTerm& current, const QDate& today) {
  const int months = current.renewMonths > 0 && current.renewMonths <= kMaxRenewMonths ? current.renewMonths : 12;
  NewTerm next = current.term;
  if (current.term.expires.isValid()) {
    const RenewalAnchor anchor = renewalAnchor(current.term.expires, current.autoExpiries, months);
    next.start = current.term.expires.addDays(1);
    next.expires = nextExpiry(anchor.expires, anchor.months + months);
  } else {
    next.start = today;
    next.expires = today.addMonths(months).addDays(-1);
  }
  return next;
}

QList<Term> readTerms(db::Connection& connection, int recordId) {
  const db::Result r = connection.query(
      QStringLiteral("SELECT ID, DTstart, DTexpire, cost, currency, Qty, docName, Renewal, ClosedAt, ClosedBy "
                     "FROM LicTerms WHERE RecordID = :id ORDER BY DTexpire, ID"),
      {{QStringLiteral("id"), recordId}});
  QList<Term> terms;
  for (int i = 0; i < r.rows.size(); ++i) {
    Term t;
    t.id = r.value(i, QStringLiteral("ID")).toInt();
    readTermColumns(r, i, t);
    t.renewal = r.value(i, QStringLiteral("Renewal")).toString();
    const QVariant closed = r.value(i, QStringLiteral("ClosedAt"));
    t.closedAt = closed.typeId() == QMetaType::QString ? QDateTime::fromString(closed.toString(), Qt::ISODateWithMs)
                                                       : closed.toDateTime();
    t.closedBy = r.value(i, QStringLiteral("ClosedBy")).toString();
    terms.append(t);
  }
  return terms;
}

void renewRecord(db::Connection& connection, const rights::RoleRecord& user, int recordId, const QVariant& lastChange,
                 const NewTerm& term) {
  NewTerm next = term;
  next.currency = normalizedCurrency(term.currency);
  next.docName = term.docName.trimmed();
  if (!next.start.isValid() || !next.expires.isValid()) throw refusal(lang::kMsgRenewDatesMissing);
  if (next.expires < next.start) throw refusal(lang::kMsgRenewEndsBeforeStart);
  if (!next.currency.isEmpty() && !isCurrencyCode(next.currency))
    throw lang::Refusal(lang::TranslateText(lang::kMsgRenewWrongCurrency).arg(term.currency.trimmed()));
  if ((!next.cost.isNull() && next.cost.toDouble() < 0) || (!next.qty.isNull() && next.qty.toLongLong() < 0))
    throw refusal(lang::kMsgRenewNegative);
  // What the columns take, checked as the editor checks them.
  requireTextFits(QStringLiteral("Номер договора"), next.docName, lang::TranslateText(lang::kTermsDocName));
  if (!next.qty.isNull() && next.qty.toLongLong() > std::numeric_limits<int>::max())
    throw lang::Refusal(lang::TranslateText(lang::kMsgNumberOutOfRange)
                            .arg(lang::TranslateText(lang::kTermsQty))
                            .arg(next.qty.toLongLong())
                            .arg(0)
                            .arg(std::numeric_limits<int>::max()));
  if (!next.cost.isNull() && next.cost.toDouble() >= kMaxCost)
    throw lang::Refusal(lang::TranslateText(lang::kMsgNumberOutOfRange)
                            .arg(lang::TranslateText(lang::kTermsCost), QString::number(next.cost.toDouble(), 'f', 2),
                                 QStringLiteral("0"), QString::number(kMaxCost - 0.01, 'f', 2)));

  db::Transaction transaction(connection);
  // A cost is never stored without its currency.
  if (next.currency.isEmpty() && !next.cost.isNull()) next.currency = readRegisterSettings(connection).defaultCurrency;
  const db::Statement& read = qTermRecord();
  const db::Result r = connection.query(read.text(connection.dialect()).arg(QStringLiteral("l.id = :id")),
                                        {{QStringLiteral("id"), recordId}});
  if (r.rows.isEmpty()) throw db::ConflictError();
  // As the user signed in and as the register gives the role now.
  const rights::RoleRecord now = readRole(connection);
  const QVariant dept = r.value(0, QStringLiteral("DeptID"));
  const QVariant login = r.value(0, QStringLiteral("login"));
  const auto mayChange = [&](const rights::RoleRecord& u) {
    return rights::mayChangeRecords(u.role) && rights::mayChangeRow(u, dept, login);
  };
  if (!mayChange(user) || !mayChange(now))
    throw lang::Refusal(
        lang::TranslateText(lang::kMsgNoRightToChange).arg(r.value(0, QStringLiteral("name")).toString()));
  const NewTerm old = currentTerm(r, 0);
  // The next term follows the current one: it starts later and ends later.
  if (old.start.isValid() && next.start <= old.start)
    throw lang::Refusal(lang::TranslateText(lang::kMsgRenewStartsTooEarly).arg(dateText(old.start)));
  if (old.expires.isValid() && next.expires <= old.expires)
    throw lang::Refusal(lang::TranslateText(lang::kMsgRenewEndsTooEarly).arg(dateText(old.expires)));
  if (!writeNextTerm(connection, recordId, lastChange, changeableRowCondition(now), next)) throw db::ConflictError();
  keepTerm(connection, recordId, old, QStringLiteral("manual"));
  transaction.commit();
}

int rollOverDue(db::Connection& connection, const QDate& today, const QString& rowCondition,
                QList<NotRolledOver>* tooFarBehind) {
  db::Transaction transaction(connection);
  QString where = QStringLiteral(
      "l.active = 1 AND l.autoRenew = 1 AND l.renewMonths > 0 AND l.DTexpire IS NOT NULL AND l.DTexpire <= :today");
  if (!rowCondition.isEmpty()) {
    // The row rule names the columns of licenses without a table.
    where += QStringLiteral(" AND l.id IN (SELECT id FROM licenses WHERE ") + rowCondition + u')';
  }
  const db::Params params{{QStringLiteral("today"), today}};
  const db::Result r = connection.query(qTermRecord().text(connection.dialect()).arg(where), params);
  // Read after the records, which the T-SQL text holds locked meanwhile.
  const QHash<int, QList<QDate>> runs = trailingAutoExpiries(connection, where, params);
  int rolled = 0;
  for (int i = 0; i < r.rows.size(); ++i) {
    NewTerm term = currentTerm(r, i);
    if (!term.expires.isValid() || term.expires > today) continue;
    const int months = r.value(i, QStringLiteral("renewMonths")).toInt();
    if (months <= 0 || months > kMaxRenewMonths) continue;
    if (currentDecision(r.value(i, QStringLiteral("decision")), r.value(i, QStringLiteral("decisionFor")),
                        QVariant(term.expires)) == Decision::Cancel)
      continue;
    const int id = r.value(i, QStringLiteral("id")).toInt();
    // Each expiry counted from where the run of renewals started, so that a
    // day of the month a short month cut comes back.
    const RenewalAnchor anchor = renewalAnchor(term.expires, runs.value(id), months);
    // Every term that has come to its end, oldest first.
    QList<NewTerm> closed;
    for (int k = 1; k <= kMaxRenewMonths && term.expires <= today; ++k) {
      closed.append(term);
      term.start = term.expires.addDays(1);
      term.expires = nextExpiry(anchor.expires, anchor.months + k * months);
    }
    if (term.expires <= today) {
      if (tooFarBehind)
        tooFarBehind->append({id, r.value(i, QStringLiteral("name")).toString(), closed.value(0).expires});
      continue;
    }
    // A record changed meanwhile is left for the next run.
    if (!writeNextTerm(connection, id, r.value(i, QStringLiteral("lastChange")), rowCondition, term)) continue;
    for (const NewTerm& t : closed) keepTerm(connection, id, t, QStringLiteral("auto"));
    ++rolled;
  }
  transaction.commit();
  return rolled;
}

}  // namespace registry
