#include "admin/categorydialog.h"

#include <QPushButton>
#include <QShowEvent>

#include "admin/statements.h"
#include "db/connection.h"
#include "db/error.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ui/messagebox.h"
#include "ui_categorydialog.h"

namespace admin {

CategoryDialog::CategoryDialog(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::CategoryDialog>()) {
  ui->setupUi(this);
  setFixedSize(286, 107);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  connect(ui->Button1, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { Button1Click(); }); });
  connect(ui->Button2, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { Button2Click(); }); });
}

CategoryDialog::~CategoryDialog() = default;

void CategoryDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) lang::guarded(this, [&] { FormShow(); });
}

void CategoryDialog::FormShow() {
  lang::TranslateForm(this);
  // The last name typed stays; typing replaces it.
  ui->Edit1->selectAll();
  ui->Edit1->setFocus();
}

void CategoryDialog::Button1Click() {
  const QString name = ui->Edit1->text();
  if (name.isEmpty()) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgCategoryNameRequired),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  if (!connection_ || !connection_->isOpen())
    throw db::Error(QStringLiteral("The category dialog has no open connection."));
  if (!user_ || !rights::mayManageCategories(user_->role))
    throw lang::Refusal(lang::TranslateText(lang::kMsgNoRightToCategories));
  // The name exactly as typed, blanks included, as Unicode text.
  connection_->execute(ADOQuery1().text(connection_->dialect()), {{QStringLiteral("cn"), name}});
  accept();
}

void CategoryDialog::Button2Click() { reject(); }

}  // namespace admin
