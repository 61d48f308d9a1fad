// The register list's search, sorting and the texts of its panel: the
// search fields and their inputs, find and return-all, the order of a title
// click, and the type filter's and search field's items in the current
// language.

#include <QSignalBlocker>

#include "db/connection.h"
#include "lang/formtranslation.h"
#include "lang/language.h"
#include "register/recordschema.h"
#include "register/search.h"
#include "registry/listmodel.h"
#include "registry/lookups.h"
#include "registry/registergrid.h"
#include "registry/registerlist.h"
#include "reports/amount.h"
#include "reports/error.h"
#include "ui_registerlist.h"

namespace registry {
namespace {

// Refills a list with the texts of the keys, keeping the selected index,
// without running the list's change handlers.
void relocalizeList(QComboBox* box, const QList<const lang::Text*>& items) {
  const int selected = box->currentIndex();
  const QSignalBlocker block(box);
  box->clear();
  for (const lang::Text* item : items) box->addItem(lang::TranslateText(*item));
  box->setCurrentIndex(selected < 0 || selected >= box->count() ? 0 : selected);
}

}  // namespace

void RegisterList::localize() {
  lang::TranslateGridColumns(grid_);
  // Amounts as the language writes numbers (its grouping and decimal sign;
  // whole amounts without decimals); the cell's editor keeps the plain
  // number. Set again at each change of language, so that the grid repaints.
  for (const RecordField& f : recordFields())
    if (model_ && f.kind == FieldKind::Money && f.gridOrder >= 0)
      model_->setTextGetter(QString::fromUtf8(f.field),
                            [](int, const QString& text) { return reports::toLocalAmountText(text); });
  fitGridColumns();
  relocalizeList(ui->ComboBox3, {&lang::kTypeAll, &lang::kTypeContract, &lang::kTypeLicense});
  QList<const lang::Text*> captions;
  for (const SearchField& f : searchFields()) captions.append(f.caption);
  relocalizeList(ui->ComboBox1, captions);
  ui->Button3->setText(lang::TranslateText(lang::kButtonFind));
  ui->Button9->setText(lang::TranslateText(lang::kButtonReturnAll));
}

void RegisterList::ComboBox1Change() {
  const SearchField* f = searchField(ui->ComboBox1->currentIndex());
  const SearchInput input = f ? f->input : SearchInput::Text;
  ui->Edit1->setVisible(f && (input == SearchInput::Text || input == SearchInput::Number));
  ui->ComboBox2->setVisible(f && input == SearchInput::Name);
  ui->DateTimePicker3->setVisible(f && input == SearchInput::Date);
  if (!f || input != SearchInput::Name) return;
  const db::Dataset& list = f->lookup == SearchLookup::Contacts     ? lookups_->qContacts
                            : f->lookup == SearchLookup::Categories ? lookups_->qCat
                                                                    : lookups_->qDepts;
  const int field = list.isOpen() ? list.field(QString::fromUtf8(f->lookupField)) : -1;
  ui->ComboBox2->clear();
  if (list.isOpen())
    for (int r = 0; r < list.recordCount(); ++r) ui->ComboBox2->addItem(list.value(r, field).toString());
  ui->ComboBox2->setCurrentIndex(-1);
  ui->ComboBox2->setEditText(QString());
}

void RegisterList::reloadSearchNames() {
  const SearchField* f = searchField(ui->ComboBox1->currentIndex());
  if (!f || f->input != SearchInput::Name) return;
  const QString text = ui->ComboBox2->currentText();
  ComboBox1Change();
  ui->ComboBox2->setEditText(text);
}

void RegisterList::Button3Click() {
  const int index = ui->ComboBox1->currentIndex();
  const SearchField* f = searchField(index);
  const QString text = f && f->input == SearchInput::Name ? ui->ComboBox2->currentText() : ui->Edit1->text();
  // Checked before anything changes: a refused entry leaves the list as it is.
  listQuery_.setSearch(
      searchCondition(index, text, ui->DateTimePicker3->date(), index >= 0 ? ui->ComboBox1->currentText() : QString()));
  qLicListRefresh();
}

void RegisterList::Button9Click() {
  listQuery_.clearSearch();
  qLicListRefresh();
}

void RegisterList::DBGrid1TitleClick(int column) {
  if (column < 0 || column >= model_->columnCount() || model_->fieldOf(column) < 0) return;
  if (!listQuery_.sortBy(model_->headerData(column, Qt::Horizontal, lang::kFieldNameRole).toString())) return;
  qLicListRefresh();
}

}  // namespace registry
