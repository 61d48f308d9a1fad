#include "registry/search.h"

#include "registry/fieldtext.h"

namespace registry {
namespace {

constexpr SearchField kFields[] = {
    {&lang::kSearchName, SearchInput::Text, "l.name", true},
    {&lang::kSearchStartDate, SearchInput::Date, "l.dtstart", false},
    {&lang::kSearchExpireDate, SearchInput::Date, "l.dtexpire", false},
    {&lang::kSearchDaysLeft, SearchInput::Number, "l.daysleft", false},
    {&lang::kSearchDescription, SearchInput::Text, "l.notes", true},
    {&lang::kSearchResponsiblePerson, SearchInput::Name, "wc.FIO", false, SearchLookup::Contacts, "FIO"},
    {&lang::kSearchCategory, SearchInput::Name, "c.catname", false, SearchLookup::Categories, "catName"},
    // Two blanks before "like", as the statement was always written.
    {&lang::kSearchContractNumber, SearchInput::Text, "docName ", true},
    {&lang::kSearchContractorName, SearchInput::Text, "agentName", true},
    {&lang::kSearchDepartment, SearchInput::Name, "d.deptname", false, SearchLookup::Departments, "DeptName"},
};

}  // namespace

std::span<const SearchField> searchFields() { return kFields; }

const SearchField* searchField(int index) {
  return index >= 0 && index < int(std::size(kFields)) ? &kFields[index] : nullptr;
}

SearchCondition searchCondition(int index, const QString& text, const QDate& date, const QString& title) {
  const SearchField* f = searchField(index);
  if (!f) return {};
  const QString clause = QStringLiteral(" and %1 %2 :%3")
                             .arg(QLatin1String(f->column), f->partial ? u"like" : u"=", QLatin1String(kSearchParam));
  switch (f->input) {
    case SearchInput::Date: return {clause, date};
    case SearchInput::Number: {
      bool ok = false;
      const qlonglong number = text.trimmed().toLongLong(&ok);
      if (!ok) refuseText(QMetaType(QMetaType::LongLong), text, title);
      return {clause, number};
    }
    case SearchInput::Text:
    case SearchInput::Name: break;
  }
  return {clause, f->partial ? QString(u'%' + text + u'%') : text};
}

}  // namespace registry
