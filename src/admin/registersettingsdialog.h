#pragma once
// The register settings dialog: the currency a new record takes and how many
// days before its last day to cancel an undecided record goes to the head of
// its department. An administrator changes them; OK checks the values and
// writes both (admin::saveRegisterSettings, which checks the right again as
// it writes), Cancel leaves them as they were. A refused value keeps the
// dialog open with what was typed.
//
// Made for one showing by whoever opens it, on that window's connection.

#include <QDialog>
#include <memory>

#include "db/registersettings.h"
#include "rights/rights.h"

namespace Ui {
class RegisterSettingsDialog;
}

namespace db {
class Connection;
}

namespace admin {

class RegisterSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  RegisterSettingsDialog(db::Connection* connection, const rights::RoleRecord* user, QWidget* parent = nullptr);
  ~RegisterSettingsDialog() override;

  // Texts in the user's language and the settings as the register holds
  // them now.
  void FormShow();
  // Checks and writes what the dialog shows, then closes it accepted.
  void okButtonClick();
  // What OK wrote.
  const db::RegisterSettings& saved() const { return saved_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  db::Connection& requireConnection() const;

  std::unique_ptr<Ui::RegisterSettingsDialog> ui;
  db::Connection* connection_;
  const rights::RoleRecord* user_;
  db::RegisterSettings saved_;
  bool placed_ = false;
};

}  // namespace admin
