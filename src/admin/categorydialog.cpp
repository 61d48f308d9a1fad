#include "admin/categorydialog.h"

#include <QBoxLayout>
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
  // The designed arrangement, kept when the dialog is made larger or its
  // captions longer: the name under its label, the buttons centred below.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ui->Button1);
  buttons->addSpacing(10);
  buttons->addWidget(ui->Button2);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, 10, 22, 12);
  layout->setSpacing(3);
  layout->addWidget(ui->Label1);
  layout->addWidget(ui->Edit1);
  layout->addStretch();
  layout->addLayout(buttons);
  for (QPushButton* b : {ui->Button1, ui->Button2}) b->setMinimumSize(80, 25);
  resize(286, 107);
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
