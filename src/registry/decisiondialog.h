#pragma once
// The decision on a record's current term (DecisionDialog): the record's
// name, its expiry and last day to cancel, the choice of renew, cancel or
// undecided with a comment, and who recorded the decision that holds and
// when. Saving writes it (registry::recordDecision) for the term shown; the
// dialog closes once it is written and stays open, with what was typed,
// when the write is refused.

#include <QDialog>
#include <memory>

#include "register/decision.h"
#include "rights/rights.h"

namespace Ui {
class DecisionDialog;
}

namespace db {
class Connection;
}

namespace registry {

class DecisionDialog : public QDialog {
  Q_OBJECT

 public:
  DecisionDialog(db::Connection& connection, const rights::RoleRecord& user, QWidget* parent = nullptr);
  ~DecisionDialog() override;

  // Reads the record as stored now and shows it. Throws lang::Refusal when
  // it is deleted, db::Error.
  void load(int recordId);
  const TermDecision& shown() const { return shown_; }
  // The choice as the buttons show it.
  Decision choice() const;
  // Whether a decision was written.
  bool written() const { return written_; }

  // Texts in the current language.
  void localize();

 private:
  void SaveButtonClick();

  std::unique_ptr<Ui::DecisionDialog> ui;
  db::Connection& connection_;
  const rights::RoleRecord& user_;
  TermDecision shown_;
  bool written_ = false;
};

}  // namespace registry
