#include "register/renewal.h"

namespace registry {

Decision currentDecision(const QVariant& decision, const QVariant& decisionFor, const QVariant& expires) {
  if (decision.isNull() || decisionFor.isNull() || expires.isNull()) return Decision::Undecided;
  if (decisionFor.toDate() != expires.toDate()) return Decision::Undecided;
  switch (decision.toInt()) {
    case int(Decision::Renew): return Decision::Renew;
    case int(Decision::Cancel): return Decision::Cancel;
    default: return Decision::Undecided;
  }
}

QDate cancelByDate(const QDate& expires, const QVariant& noticeDays) {
  if (!expires.isValid() || noticeDays.isNull()) return {};
  bool ok = false;
  const qlonglong days = noticeDays.toLongLong(&ok);
  if (!ok || days <= 0) return {};
  return expires.addDays(-days);
}

QDate deadline(const QDate& expires, const QVariant& noticeDays) {
  const QDate cancelBy = cancelByDate(expires, noticeDays);
  return cancelBy.isValid() ? cancelBy : expires;
}

QDate nextExpiry(const QDate& expires, int months) {
  if (!expires.isValid()) return {};
  const QDate next = expires.addMonths(months);  // keeps the day, else the month's last
  if (expires.day() != expires.daysInMonth()) return next;
  return QDate(next.year(), next.month(), next.daysInMonth());
}

RenewalAnchor renewalAnchor(const QDate& expires, const QList<QDate>& autoExpiries, int term) {
  const qsizetype n = autoExpiries.size();
  if (!expires.isValid() || term <= 0 || term > kMaxRenewMonths) return {expires, 0};
  // The earliest term from which every later expiry, the current one too,
  // is counted by `term` months; a drifted run (written by hand, or by
  // another way of counting) starts later.
  for (qsizetype start = 0; start < n; ++start) {
    const QDate anchor = autoExpiries[start];
    if (!anchor.isValid()) continue;
    const auto months = [&](qsizetype i) { return int(i - start) * term; };
    bool unbroken = nextExpiry(anchor, months(n)) == expires;
    for (qsizetype i = start + 1; unbroken && i < n; ++i) unbroken = nextExpiry(anchor, months(i)) == autoExpiries[i];
    if (unbroken) return {anchor, months(n)};
  }
  return {expires, 0};
}

}  // namespace registry
