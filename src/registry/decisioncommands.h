#pragma once
// The command "Решение…" (Command::Decision): the decision on the current
// record's term, through the decision dialog, from the main window or from
// the due list's chosen row. Enabled when one saved record with an expiry is
// current, no record is being worked on, and the user may decide on it
// (rights::mayDecide).

namespace registry {

class Commands;
class MainWindow;

// Gives the command its handler and its rule.
void installDecisionCommand(MainWindow& window, Commands& commands);

// Opens the decision dialog on the record with this id and, once a decision
// is written, reads the register (and so the due list) anew. Refuses, with a
// message, while a record is being created or edited. Returns whether a
// decision was written.
bool decideOnRecord(MainWindow& window, int id);

}  // namespace registry
