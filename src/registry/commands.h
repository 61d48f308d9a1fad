#pragma once
// The main window's commands: one action each, which holds whether the
// command may run now. Its button, its main-menu item and its popup item
// follow it (enabled and shown as the action is) and run it; none of them
// keeps a state of its own, so enabling is stated once, on the action.

#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QPushButton;
class QWidget;

namespace registry {

enum class Command {
  Create,          // create, then save the new record (Button6)
  Clone,           // clone, then save the copy (Button7)
  CancelCreation,  // Button10
  Edit,            // edit the row or the selected rows, then save (Button4)
  Delete,          // Button5
  CancelEdit,      // Button11
  OpenLink,        // open the record's web address (Button8)
  AddCategory,     // Button1
  DeleteCategory,  // Button2
  RenameCategory,  // the category the list shows (Button15)
  Find,            // Button3
  ReturnAll,       // Button9
  Export,          // the list to a workbook (Button12)
  ExportCalendar,  // the register's dates to a calendar file
  Users,           // users and contacts (Button13)
  Departments,     // the departments window
  Backup,          // Button14
  Restore,
  ViewLogs,
  Import,
  DueList,
  Decision,  // the decision on the current record's term
  Renew,     // closes the current record's term and opens the next
  Terms,     // the current record's terms
  Totals,
  About,
  UserGuide,
  Refresh,           // the list read again (F5)
  MailSettings,      // the notice mail's server
  RegisterSettings,  // the default currency and the escalation days
  Quit,              // closes the window, ending the program (Ctrl+Q)
};

class Commands : public QObject {
  Q_OBJECT

 public:
  // `owner` shows what a failing command says (lang::guarded).
  explicit Commands(QWidget* owner);

  QAction* action(Command c) const;
  bool isOn(Command c) const;
  // Enabled and shown: what its button would run when pressed now.
  bool mayRun(Command c) const;
  void enable(Command c, bool on);
  void show(Command c, bool shown);

  // What the command does when it runs; it runs inside the error guard.
  void setHandler(Command c, std::function<void()> handler);
  // A rule for commands whose state follows from the window's state
  // rather than from a click (the reports, the administration): applied by
  // update(), and before any menu opens.
  void setRule(Command c, std::function<bool()> enabled, std::function<bool()> shown = {});
  void update();

  // The button runs the command when clicked, and is enabled and shown as
  // the command is.
  void bind(Command c, QPushButton* button);
  // A menu item of its own (its own object name and caption), running the
  // command and enabled and shown as it is. It shows the command's keys.
  QAction* addItem(Command c, QWidget* menu, const char* name, const char* caption);

 Q_SIGNALS:
  // A command ran (or failed): the window brings its other commands up to
  // date.
  void ran(Command c);

 private:
  struct Rule {
    std::function<bool()> enabled, shown;
  };
  QWidget* owner_;
  QList<QAction*> actions_;
  QList<std::function<void()>> handlers_;
  QList<Rule> rules_;
};

// A button's own states, whatever its group box says: enabled and not
// hidden.
bool IsButtonActive(const QPushButton* button);

}  // namespace registry
