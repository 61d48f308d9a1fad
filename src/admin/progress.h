#pragma once
// Long work that cannot be cancelled (a backup, a restore) while the user
// watches: a modal dialog with a busy bar, the time elapsed and what runs,
// and the work on a thread of its own, so that the windows repaint.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace admin {

// Runs `work` on a thread of its own while a dialog modal to the whole
// application (so no command can start meanwhile) shows `title`, `text`, a
// busy bar and the time elapsed; the dialog has no Cancel and does not
// close before the work has ended. Answers when it has; rethrows what the
// work threw. Nothing else may use what `work` uses meanwhile: whatever
// the event loop could touch on the same connection (a list still being
// read) is read to its end before.
void runShowingProgress(QWidget* owner, const QString& title, const QString& text, const std::function<void()>& work);

// Test hook: while set, it is called with the dialog once the dialog is
// shown, before the work starts.
void setProgressShownHook(std::function<void(QDialog*)> hook);

}  // namespace admin
