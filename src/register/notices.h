#pragma once
// The notice windows of a record, once: a record whose window flag is on
// comes due when its days left reach the window (15, 30 or 90 days), and
// stays due once expired. The due list, its statement and the notice mail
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
// that the days left have reached, kExpiredWindow once the date has passed,
// or nothing: no flag on, or not yet in any window that is on.
std::optional<int> dueWindow(std::span<const bool> flags, int daysLeft);

// The condition, in the columns of l (licenses, with its daysleft), that a
// record is inside a window that is on: "(l.exp15days = 1 and l.daysleft
// <= 15 or ...)". An expired record has 0 or fewer days left, inside every
// window.
QString dueCondition();
// The condition that any notice flag of l is on: "(l.exp15days = 1 or ...)".
QString anyNoticeFlag();

}  // namespace registry
