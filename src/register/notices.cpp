#include "register/notices.h"

#include <QStringList>

namespace registry {
namespace {

constexpr NoticeWindow kWindows[] = {
    {15, "exp15days", "За 15 дней"},
    {30, "exp30days", "За 30 дней"},
    {90, "exp90days", "За 90 дней"},
};

}  // namespace

std::span<const NoticeWindow> noticeWindows() { return kWindows; }

bool isNoticeFlag(const QString& field) {
  for (const NoticeWindow& w : kWindows)
    if (field == QString::fromUtf8(w.field)) return true;
  return false;
}

std::optional<int> dueWindow(std::span<const bool> flags, int daysLeft) {
  bool any = false;
  for (size_t i = 0; i < flags.size() && i < std::size(kWindows); ++i) any = any || flags[i];
  if (!any) return std::nullopt;
  if (daysLeft < 0) return kExpiredWindow;
  for (size_t i = 0; i < flags.size() && i < std::size(kWindows); ++i)
    if (flags[i] && daysLeft <= kWindows[i].days) return kWindows[i].days;
  return std::nullopt;
}

QString dueCondition() {
  QStringList parts;
  for (const NoticeWindow& w : kWindows)
    parts.append(QStringLiteral("l.%1 = 1 and %2 <= %3").arg(QLatin1String(w.column), daysToDeadline()).arg(w.days));
  return u'(' + parts.join(QStringLiteral("\r\n  or ")) + u')';
}

QString daysToDeadline() {
  return QStringLiteral("l.daysleft - case when l.noticeDays > 0 then l.noticeDays else 0 end");
}

QString anyNoticeFlag() {
  QStringList parts;
  for (const NoticeWindow& w : kWindows) parts.append(QStringLiteral("l.%1 = 1").arg(QLatin1String(w.column)));
  return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

}  // namespace registry
