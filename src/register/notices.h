#pragma once
// The notice windows of a record, once: a record whose window flag is on
// comes due when the days to its deadline reach the window (15, 30 or 90
// days), and stays due once the deadline has passed. The deadline is the
// last day to cancel (the expiry less the notice period) when the record has
// a notice period, else the expiry. The due list, its statement and the notice mail
// (quorix-notify) all follow this rule.

#include <QString>
#include <optional>
#include <span>

namespace registry {

struct NoticeWindow {
  int days;
  const char* column;  // the flag's column of licenses
  const char* field;   // the flag's field in the list
};
// From the narrowest window to the widest.
std::span<const NoticeWindow> noticeWindows();

// Whether a list field is the flag of a notice window.
bool isNoticeFlag(const QString& field);

// The window of a record that has expired.
inline constexpr int kExpiredWindow = 0;

// The narrowest window whose flag is on (flags[i] for noticeWindows()[i])
// that the days to the deadline have reached, kExpiredWindow once the
// deadline has passed, or nothing: no flag on, or not yet in any window that
// is on.
std::optional<int> dueWindow(std::span<const bool> flags, int daysToDeadline);

// The days to a record's deadline, in the columns of l (licenses, with its
// daysleft and noticeDays): "l.daysleft - <the notice period, 0 for none>".
QString daysToDeadline();
// The condition, in the columns of l, that a record is inside a window that
// is on: "(l.exp15days = 1 and <days to deadline> <= 15 or ...)". A record
// past its deadline has 0 or fewer days to it, inside every window.
QString dueCondition();
// The condition that any notice flag of l is on: "(l.exp15days = 1 or ...)".
QString anyNoticeFlag();

}  // namespace registry
