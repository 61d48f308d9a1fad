#include "admin/registersettingsdialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>

#include "admin/registersettings.h"
#include "db/connection.h"
#include "db/error.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "platform/ui/onscreen.h"
#include "ui_registersettingsdialog.h"

namespace admin {

RegisterSettingsDialog::RegisterSettingsDialog(db::Connection* connection, const rights::RoleRecord* user,
                                               QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::RegisterSettingsDialog>()), connection_(connection), user_(user) {
  ui->setupUi(this);
  ui->escalationBox->setRange(0, db::kMaxEscalationDays);
  connect(ui->okButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { okButtonClick(); }); });
  connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

RegisterSettingsDialog::~RegisterSettingsDialog() = default;

void RegisterSettingsDialog::showEvent(QShowEvent* e) {
  if (!e->spontaneous() && !placed_) {
    lang::TranslateForm(this);
    platform::placeOnScreen(this, sizeHint().expandedTo(QSize(460, 230)), parentWidget());
    placed_ = true;
  }
  QDialog::showEvent(e);
  // Settings that cannot be read are not offered for a change: the error is
  // shown and the dialog closes.
  if (!e->spontaneous() && !lang::guarded(this, [&] { FormShow(); }))
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

db::Connection& RegisterSettingsDialog::requireConnection() const {
  if (!connection_ || !connection_->isOpen())
    throw db::Error(QStringLiteral("The register settings dialog has no open connection."));
  return *connection_;
}

void RegisterSettingsDialog::FormShow() {
  lang::TranslateForm(this);
  const db::RegisterSettings s = db::readRegisterSettings(requireConnection());
  ui->currencyEdit->setText(s.defaultCurrency);
  ui->escalationBox->setValue(s.escalationDays);
  ui->currencyEdit->selectAll();
  ui->currencyEdit->setFocus();
}

void RegisterSettingsDialog::okButtonClick() {
  // A number being typed counts as typed.
  ui->escalationBox->interpretText();
  const db::RegisterSettings s = checkedRegisterSettings(ui->currencyEdit->text(), ui->escalationBox->value());
  saveRegisterSettings(requireConnection(), user_, s);
  saved_ = s;
  accept();
}

}  // namespace admin
