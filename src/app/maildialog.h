#pragma once
// The mail settings of the expiry notices: section [MAIL] of the settings
// file, which quorix-notify reads, with the SMTP password in the credential
// store under the key quorix-notify looks it up by (never in the file). The
// fields are checked with quorix-notify's own rules; "Send a test mail"
// sends one mail with the values as typed. Administrators alone may open the
// dialog and save.

#include <QDialog>
#include <memory>
#include <optional>

#include "notify/smtp.h"
#include "rights/rights.h"

namespace Ui {
class MailDialog;
}

namespace app {

class PasswordStore;

class MailDialog : public QDialog {
  Q_OBJECT

 public:
  explicit MailDialog(PasswordStore& store, QWidget* parent = nullptr);
  ~MailDialog() override;

  // The signed-in user, whose role is checked when the dialog saves and
  // when it sends the test mail; none: nobody may.
  void setUser(const rights::RoleRecord* user) { user_ = user; }

  // Fills the fields from the settings file and the credential store.
  void FormShow();
  void saveButtonClick();  // checks, keeps the password, writes [MAIL], closes
  void cancelButtonClick();
  void testButtonClick();  // sends a test mail and says how it went

  // The fields as typed (the port as typed, the security as the file
  // spells it).
  notify::MailFields fields() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void requireAdministrator() const;
  // Shows the first problem of the fields and puts the cursor in its field;
  // true when there is none.
  bool checkFields(const notify::MailFields& fields);
  // The password typed, else the one kept for the settings; nullopt when the
  // user needs one and none is known (after saying so).
  std::optional<QString> password(const notify::MailSettings& settings);
  void showDefaultPort();

  std::unique_ptr<Ui::MailDialog> ui;
  PasswordStore& store_;
  const rights::RoleRecord* user_ = nullptr;
  // The key of the password kept for the settings as loaded; empty when no
  // password was kept for them.
  QString loadedKey_;
};

// Opens the mail settings modally over `owner` for the signed-in `user`; an
// user who is no administrator is told so and nothing opens. True when the
// settings were saved. Shows any error itself.
bool showMailSettings(QWidget* owner, const rights::RoleRecord& user, PasswordStore& store);

}  // namespace app
