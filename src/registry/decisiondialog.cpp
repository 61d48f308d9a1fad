#include "registry/decisiondialog.h"

#include <QPushButton>

#include "db/datasetmodel.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "lang/strings.h"
#include "ui_decisiondialog.h"

namespace registry {

DecisionDialog::DecisionDialog(db::Connection& connection, const rights::RoleRecord& user, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::DecisionDialog>()), connection_(connection), user_(user) {
  ui->setupUi(this);
  QFont bold = ui->NameLabel->font();
  bold.setBold(true);
  ui->NameLabel->setFont(bold);
  connect(ui->SaveButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { SaveButtonClick(); }); });
  connect(ui->CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  localize();
}

DecisionDialog::~DecisionDialog() = default;

void DecisionDialog::load(int recordId) {
  shown_ = readTermDecision(connection_, recordId);
  if (!shown_.expires.isValid()) throw lang::Refusal(lang::TranslateText(lang::kMsgDecisionNoExpiry).arg(shown_.name));
  QRadioButton* choice = shown_.decision == Decision::Renew    ? ui->RenewButton
                         : shown_.decision == Decision::Cancel ? ui->CancelButton
                                                               : ui->UndecidedButton;
  choice->setChecked(true);
  ui->CommentEdit->setText(shown_.note);
  ui->CommentEdit->setCursorPosition(0);
  localize();
  // The keys start at the choice: arrows change it, Tab leads to the
  // comment, Enter saves, Esc closes.
  choice->setFocus();
}

Decision DecisionDialog::choice() const {
  if (ui->RenewButton->isChecked()) return Decision::Renew;
  if (ui->CancelButton->isChecked()) return Decision::Cancel;
  return Decision::Undecided;
}

void DecisionDialog::localize() {
  setWindowTitle(lang::TranslateText(lang::kDecisionTitle));
  ui->NameLabel->setText(shown_.name);
  ui->ExpiresLabel->setText(
      lang::TranslateText(lang::kDecisionExpires)
          .arg(db::DatasetModel::displayText(shown_.expires.isValid() ? QVariant(shown_.expires) : QVariant())));
  ui->CancelByLabel->setText(
      shown_.cancelBy.isValid()
          ? lang::TranslateText(lang::kDecisionCancelBy).arg(db::DatasetModel::displayText(shown_.cancelBy))
          : lang::TranslateText(lang::kDecisionNoNotice));
  ui->ChoiceBox->setTitle(lang::TranslateText(lang::kDecisionColumn));
  ui->RenewButton->setText(lang::TranslateText(lang::kDecisionChoiceRenew));
  ui->CancelButton->setText(lang::TranslateText(lang::kDecisionChoiceCancel));
  ui->UndecidedButton->setText(lang::TranslateText(lang::kDecisionChoiceUndecided));
  ui->CommentLabel->setText(lang::TranslateText(lang::kDecisionComment));
  ui->RecordedLabel->setText(
      shown_.decision == Decision::Undecided
          ? lang::TranslateText(lang::kDecisionNone)
          : lang::TranslateText(lang::kDecisionRecorded).arg(shown_.by, db::DatasetModel::displayText(shown_.at)));
  ui->SaveButton->setText(lang::TranslateText(lang::kButtonSave));
  ui->CloseButton->setText(lang::TranslateText(lang::kDecisionClose));
}

void DecisionDialog::SaveButtonClick() {
  // For the term shown: one renewed meanwhile is another term.
  recordDecision(connection_, user_, shown_.id, choice(), ui->CommentEdit->text(), shown_.expires);
  written_ = true;
  accept();
}

}  // namespace registry
