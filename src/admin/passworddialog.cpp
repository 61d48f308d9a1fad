#include "admin/passworddialog.h"

#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "platform/ui/messagebox.h"
#include "ui_passworddialog.h"

namespace admin {

PasswordDialog::PasswordDialog(const QString& login, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::PasswordDialog>()), login_(login) {
  ui->setupUi(this);
  label3Caption_ = ui->Label3->text();
  ui->Label3->setText(label3Caption_ + u' ' + login_);
  connect(ui->Button1, &QPushButton::clicked, this, &PasswordDialog::Button1Click);
  connect(ui->Button2, &QPushButton::clicked, this, &PasswordDialog::reject);
}

PasswordDialog::~PasswordDialog() = default;

QString PasswordDialog::password() const { return ui->Edit1->text(); }

void PasswordDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void PasswordDialog::FormShow() {
  lang::guarded(this, [&] {
    // The language file gives Label3 its caption alone; the login follows it.
    ui->Label3->setText(label3Caption_);
    lang::TranslateForm(this);
    ui->Label3->setText(ui->Label3->text() + u' ' + login_);
    // The window takes the size of the new captions before it is painted.
    layout()->activate();
  });
}

void PasswordDialog::Button1Click() {
  lang::guarded(this, [&] {
    const bool empty = ui->Edit1->text().isEmpty();
    if (!empty && ui->Edit1->text() == ui->Edit2->text()) {
      accept();
      return;
    }
    platform::MessageBox::show(this, lang::TranslateText(empty ? lang::kMsgPasswordEmpty : lang::kMsgPasswordsDiffer),
                               platform::MessageBox::Icon::Warning);
    // The repetition is typed again; an empty password is typed first.
    ui->Edit2->clear();
    (empty ? ui->Edit1 : ui->Edit2)->setFocus();
  });
}

}  // namespace admin
