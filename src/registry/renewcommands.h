#pragma once
// The commands "Продлить…" (Command::Renew) and "Сроки…" (Command::Terms):
// the terms window on the current record, with the next term offered to a
// user who may change the record; and the rollover of the auto-renewing
// records the user may change, which the sign-in runs before the list is
// read.

#include <QDate>

namespace registry {

class Commands;
class MainWindow;

// Gives both commands their handlers and rules. Renew is enabled when one
// saved record is current, no record is being worked on, and the user may
// change it; Terms for any user on one saved record.
void installRenewCommands(MainWindow& window, Commands& commands);

// Opens the terms window on the record with this id; after a renewal the
// list is read again, the record stays current and a message says until
// when it runs. Returns whether the record was renewed.
bool showTerms(MainWindow& window, int id);

// Rolls over the auto-renewing records the signed-in user may change whose
// expiry has come (registry::rollOverDue); a warning names the records too
// many terms behind to be rolled over. A failure is shown and stops
// nothing. Returns the number of records rolled over.
int rollOverAtSignIn(MainWindow& window, const QDate& today = QDate::currentDate());

}  // namespace registry
