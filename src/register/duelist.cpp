#include "register/duelist.h"

#include "platform/settingsfile.h"
#include "register/statements.h"

namespace registry {

bool isDueFor(const rights::RoleRecord& user, const QVariant& deptId, const QVariant& login) {
  if (rights::mayChangeRow(user, deptId, login)) return true;
  // Being responsible for a record is what the rights decide for a
  // responsible person; any other role is warned of its own records too.
  rights::RoleRecord asResponsible = user;
  asResponsible.role = rights::Role::Responsible;
  return rights::mayChangeRow(asResponsible, deptId, login);
}

QList<DueRecord> dueRecords(db::Connection& connection, const rights::RoleRecord& user) {
  const db::Result r = connection.query(qDueList().text(connection.dialect()));
  QList<DueRecord> due;
  for (int row = 0; row < r.rows.size(); ++row) {
    if (!isDueFor(user, r.value(row, QStringLiteral("DeptID")), r.value(row, QStringLiteral("login")))) continue;
    DueRecord d;
    d.id = r.value(row, QStringLiteral("id")).toInt();
    d.name = r.value(row, QStringLiteral("name")).toString();
    d.docName = r.value(row, QStringLiteral("docName")).toString();
    d.expires = r.value(row, QStringLiteral("DTexpire"));
    d.daysLeft = r.value(row, QStringLiteral("daysleft"));
    d.responsible = r.value(row, QStringLiteral("FIO")).toString();
    const QVariant noticeDays = r.value(row, QStringLiteral("noticeDays"));
    d.cancelBy = cancelByDate(d.expires.toDate(), noticeDays);
    if (d.cancelBy.isValid()) d.daysToCancelBy = qMax(0, r.value(row, QStringLiteral("deadlinedays")).toInt());
    d.decision = currentDecision(r.value(row, QStringLiteral("decision")), r.value(row, QStringLiteral("decisionFor")),
                                 d.expires);
    if (d.decision != Decision::Undecided) {
      d.decisionNote = r.value(row, QStringLiteral("decisionNote")).toString();
      d.decisionBy = r.value(row, QStringLiteral("decisionBy")).toString();
      d.decisionAt = r.value(row, QStringLiteral("decisionAt")).toDateTime();
    }
    d.mayDecide =
        rights::mayDecide(user, r.value(row, QStringLiteral("DeptID")), r.value(row, QStringLiteral("login")));
    due.append(d);
  }
  return due;
}

bool showDueAtSignIn() { return platform::readShowDueAtSignIn(); }

void setShowDueAtSignIn(bool show) { platform::writeShowDueAtSignIn(show); }

}  // namespace registry
