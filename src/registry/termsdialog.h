#pragma once
// The terms of a record (TermsDialog): the terms it has had, oldest first,
// and the current one; for a user who may change the record, the next
// term's fields, filled with what a renewal would give (registry::
// nextTermDefaults). "Renew" closes the current term and opens the next
// (registry::renewRecord); the dialog closes once the renewal is written and
// stays open, with what was typed, when it is refused.

#include <QDialog>
#include <memory>

#include "register/renewal.h"
#include "rights/rights.h"

namespace Ui {
class TermsDialog;
}

namespace db {
class Connection;
}

namespace registry {

class TermsDialog : public QDialog {
  Q_OBJECT

 public:
  TermsDialog(db::Connection& connection, const rights::RoleRecord& user, QWidget* parent = nullptr);
  ~TermsDialog() override;

  // Reads the record and its terms as stored now and shows them. Throws
  // db::ConflictError when the record is deleted, db::Error.
  void load(int recordId);
  const CurrentTerm& current() const { return current_; }
  // Whether the next term's fields are offered (the user may change it).
  bool mayRenew() const { return mayRenew_; }
  // The next term as typed. Throws lang::Refusal for a cost or quantity
  // that is no number.
  NewTerm typedTerm() const;
  // Whether a renewal was written.
  bool renewed() const { return renewed_; }

  // Texts in the current language.
  void localize();

 private:
  void RenewButtonClick();
  void fillGrid(const QList<Term>& terms);
  void fitWidth();

  std::unique_ptr<Ui::TermsDialog> ui;
  db::Connection& connection_;
  const rights::RoleRecord& user_;
  CurrentTerm current_;
  QList<Term> terms_;
  bool mayRenew_ = false;
  bool renewed_ = false;
};

}  // namespace registry
