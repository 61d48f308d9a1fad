#include "registry/termsdialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidgetItem>

#include "db/dataset.h"
#include "db/datasetmodel.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/strings.h"
#include "register/fieldtext.h"
#include "reports/amount.h"
#include "reports/error.h"
#include "ui_termsdialog.h"

namespace registry {
namespace {

QString shown(const QVariant& v) { return db::DatasetModel::displayText(v); }
QString shownDate(const QDate& d) { return d.isValid() ? dateText(d) : QString(); }
// A cost as the register's grid writes it.
QString shownCost(const QVariant& v) { return reports::toLocalAmountText(shown(v)); }

}  // namespace

TermsDialog::TermsDialog(db::Connection& connection, const rights::RoleRecord& user, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TermsDialog>()), connection_(connection), user_(user) {
  ui->setupUi(this);
  // The record's name is shown as typed, never read as markup.
  ui->NameLabel->setTextFormat(Qt::PlainText);
  QFont bold = ui->NameLabel->font();
  bold.setBold(true);
  ui->NameLabel->setFont(bold);
  ui->TermsGrid->verticalHeader()->setVisible(false);
  ui->TermsGrid->verticalHeader()->setDefaultSectionSize(ui->TermsGrid->fontMetrics().height() + 8);
  ui->TermsGrid->horizontalHeader()->setStretchLastSection(true);
  ui->TermsGrid->setColumnCount(9);
  connect(ui->RenewButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { RenewButtonClick(); }); });
  connect(ui->CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  localize();
}

TermsDialog::~TermsDialog() = default;

void TermsDialog::load(int recordId) {
  current_ = readCurrentTerm(connection_, recordId);
  terms_ = readTerms(connection_, recordId);
  mayRenew_ = rights::mayChangeRecords(user_.role) && rights::mayChangeRow(user_, current_.deptId, current_.login);
  const NewTerm next = nextTermDefaults(current_, QDate::currentDate());
  ui->StartEdit->setDate(next.start);
  ui->ExpiryEdit->setDate(next.expires);
  ui->CostEdit->setText(next.cost.isNull() ? QString() : shown(next.cost));
  ui->CurrencyEdit->setText(next.currency);
  ui->QtyEdit->setText(next.qty.isNull() ? QString() : next.qty.toString());
  ui->DocNameEdit->setText(next.docName);
  ui->NewTermBox->setVisible(mayRenew_);
  ui->RenewButton->setVisible(mayRenew_);
  // Enter renews where the next term is offered, else closes.
  ui->RenewButton->setDefault(mayRenew_);
  ui->CloseButton->setDefault(!mayRenew_);
  localize();
  fitWidth();
  if (mayRenew_) ui->StartEdit->setFocus();
}

void TermsDialog::fitWidth() {
  // Wide enough for every column, where the screen leaves room for it.
  QTableWidget* grid = ui->TermsGrid;
  int wanted = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The last column's own width, not what its stretching gives it.
  grid->horizontalHeader()->setStretchLastSection(false);
  grid->resizeColumnsToContents();
  for (int c = 0; c < grid->columnCount(); ++c) wanted += grid->columnWidth(c);
  grid->horizontalHeader()->setStretchLastSection(true);
  const QMargins margins = layout()->contentsMargins();
  wanted += margins.left() + margins.right();
  const QScreen* display = parentWidget() ? parentWidget()->screen() : screen();
  const int room = display ? display->availableGeometry().width() - 40 : wanted;
  if (wanted > width()) resize(qMin(wanted, qMax(room, width())), height());
}

NewTerm TermsDialog::typedTerm() const {
  NewTerm t;
  t.start = ui->StartEdit->date();
  t.expires = ui->ExpiryEdit->date();
  t.cost = valueFromText(ui->CostEdit->text().trimmed(), QMetaType(QMetaType::Double),
                         lang::TranslateText(lang::kTermsCost));
  t.qty = valueFromText(ui->QtyEdit->text().trimmed(), QMetaType(QMetaType::LongLong),
                        lang::TranslateText(lang::kTermsQty));
  t.currency = ui->CurrencyEdit->text();
  t.docName = ui->DocNameEdit->text();
  return t;
}

void TermsDialog::fillGrid(const QList<Term>& terms) {
  const auto put = [this](int row, int column, const QString& text, bool number = false) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->TermsGrid->setItem(row, column, item);
  };
  ui->TermsGrid->setRowCount(int(terms.size()) + 1);
  int row = 0;
  for (const Term& t : terms) {
    put(row, 0, shownDate(t.start));
    put(row, 1, shownDate(t.expires));
    put(row, 2, shownCost(t.cost), true);
    put(row, 3, t.currency);
    put(row, 4, shown(t.qty), true);
    put(row, 5, t.docName);
    put(row, 6, lang::TranslateText(t.renewal == u"auto" ? lang::kTermsAuto : lang::kTermsManual));
    put(row, 7, shown(t.closedAt));
    put(row, 8, t.closedBy);
    ++row;
  }
  const NewTerm& now = current_.term;
  put(row, 0, shownDate(now.start));
  put(row, 1, shownDate(now.expires));
  put(row, 2, shownCost(now.cost), true);
  put(row, 3, now.currency);
  put(row, 4, shown(now.qty), true);
  put(row, 5, now.docName);
  put(row, 6, lang::TranslateText(lang::kTermsCurrent));
  put(row, 7, QString());
  put(row, 8, QString());
  QFont bold = ui->TermsGrid->font();
  bold.setBold(true);
  for (int c = 0; c < ui->TermsGrid->columnCount(); ++c) ui->TermsGrid->item(row, c)->setFont(bold);
  ui->TermsGrid->resizeColumnsToContents();
  ui->TermsGrid->scrollToBottom();
}

void TermsDialog::localize() {
  lang::TranslateForm(this);
  setWindowTitle(lang::TranslateText(lang::kTermsTitle).arg(current_.name));
  ui->NameLabel->setText(current_.name);
  ui->TermsGrid->setHorizontalHeaderLabels(
      {lang::TranslateText(lang::kTermsStart), lang::TranslateText(lang::kTermsExpiry),
       lang::TranslateText(lang::kTermsCost), lang::TranslateText(lang::kTermsCurrency),
       lang::TranslateText(lang::kTermsQty), lang::TranslateText(lang::kTermsDocName),
       lang::TranslateText(lang::kTermsHow), lang::TranslateText(lang::kTermsClosedAt),
       lang::TranslateText(lang::kTermsClosedBy)});
  fillGrid(terms_);
}

void TermsDialog::RenewButtonClick() {
  if (!mayRenew_) return;
  try {
    renewRecord(connection_, user_, current_.id, current_.lastChange, typedTerm());
  } catch (const db::ConflictError&) {
    // What another user wrote is shown; what was typed for the next term
    // stays.
    const NewTerm typed{ui->StartEdit->date(), ui->ExpiryEdit->date(), {}, {}, {}, {}};
    const QStringList texts{ui->CostEdit->text(), ui->CurrencyEdit->text(), ui->QtyEdit->text(),
                            ui->DocNameEdit->text()};
    try {
      load(current_.id);
    } catch (const db::Error&) {
      // Deleted meanwhile: the conflict says so.
    }
    ui->StartEdit->setDate(typed.start);
    ui->ExpiryEdit->setDate(typed.expires);
    ui->CostEdit->setText(texts[0]);
    ui->CurrencyEdit->setText(texts[1]);
    ui->QtyEdit->setText(texts[2]);
    ui->DocNameEdit->setText(texts[3]);
    throw;
  }
  renewed_ = true;
  accept();
}

}  // namespace registry
