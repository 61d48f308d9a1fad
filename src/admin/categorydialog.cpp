#include "admin/categorydialog.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QShowEvent>

#include "admin/roles.h"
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
  addTitle_ = windowTitle();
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

void CategoryDialog::setRenaming(const QVariant& id, const QString& name) {
  if (!renaming()) typedNew_ = ui->Edit1->text();
  renameId_ = id;
  renamed_ = name;
  ui->Edit1->setText(name);
}

void CategoryDialog::setAdding() {
  if (!renaming()) return;
  renameId_ = QVariant();
  renamed_.clear();
  ui->Edit1->setText(typedNew_);
}

void CategoryDialog::FormShow() {
  // The designed title, which the language's caption replaces where it has
  // one; renaming has a title of its own.
  setWindowTitle(addTitle_);
  lang::TranslateForm(this);
  if (renaming()) setWindowTitle(lang::TranslateText(lang::kCategoryRenameTitle));
  // The last name typed (or the name renamed) stays; typing replaces it.
  ui->Edit1->selectAll();
  ui->Edit1->setFocus();
}

void CategoryDialog::Button1Click() {
  const QString name = ui->Edit1->text();
  // A new name as typed, blanks included (an empty one refused); a
  // category is never renamed to blanks.
  if (renaming() ? name.trimmed().isEmpty() : name.isEmpty()) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgCategoryNameRequired),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  requirePrintable(name);
  if (!connection_ || !connection_->isOpen())
    throw db::Error(QStringLiteral("The category dialog has no open connection."));
  requireRole(*connection_, user_, rights::mayManageCategories, lang::kMsgNoRightToCategories);
  // The name exactly as typed, blanks included, as Unicode text.
  if (!renaming()) {
    connection_->execute(ADOQuery1().text(connection_->dialect()), {{QStringLiteral("cn"), name}});
    accept();
    return;
  }
  const qint64 changed = connection_->execute(renameCategory().text(connection_->dialect()),
                                              {{QStringLiteral("cn"), name}, {QStringLiteral("id"), renameId_}});
  if (changed == 0) {
    // Deleted by another user since the list was read: said, and the dialog
    // closes so that the lists are read anew.
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgCategoryGone).arg(renamed_),
                               platform::MessageBox::Icon::Warning);
    reject();
    return;
  }
  accept();
}

void CategoryDialog::Button2Click() { reject(); }

}  // namespace admin
