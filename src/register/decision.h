#pragma once
// What the decision dialog shows of a record: its name, the term it decides
// on (expiry and last day to cancel) and the decision that holds for it.
// The write is registry::recordDecision (renewal.h).

#include <QDate>
#include <QDateTime>
#include <QString>

#include "register/renewal.h"

namespace db {
class Connection;
}

namespace registry {

struct TermDecision {
  int id = 0;
  QString name;
  QDate expires;   // invalid: the record has no expiry
  QDate cancelBy;  // invalid: no notice period
  Decision decision = Decision::Undecided;
  QString note;
  QString by;
  QDateTime at;
};

// The record as stored now. Throws lang::Refusal when it is deleted or
// gone, db::Error.
TermDecision readTermDecision(db::Connection& connection, int recordId);

}  // namespace registry
