#pragma once
// The new password of a sign-in, typed twice: OK takes it only when it is
// not empty and both fields agree.

#include <QDialog>
#include <memory>

namespace Ui {
class PasswordDialog;
}

namespace admin {

class PasswordDialog : public QDialog {
  Q_OBJECT

 public:
  // `login`: the sign-in whose password is asked for, shown above the fields.
  explicit PasswordDialog(const QString& login, QWidget* parent = nullptr);
  ~PasswordDialog() override;

  // The password typed; valid once the dialog was accepted.
  QString password() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormShow();
  void Button1Click();

  std::unique_ptr<Ui::PasswordDialog> ui;
  QString login_;
  QString label3Caption_;  // the caption the login is shown after
};

}  // namespace admin
