#include "register/search.h"

#include <algorithm>

#include "register/fieldtext.h"

namespace registry {
namespace {

const QList<SearchField>& fields() {
  static const QList<SearchField> list = [] {
    QList<SearchField> out;
    for (const RecordField* f : fieldsInOrder(&RecordField::searchOrder))
      out.append(
          {f->searchCaption, f->searchInput, f->searchBy, f->searchPartial, f->searchLookup, f->searchLookupField});
    return out;
  }();
  return list;
}

}  // namespace

std::span<const SearchField> searchFields() { return {fields().constData(), size_t(fields().size())}; }

const SearchField* searchField(int index) { return index >= 0 && index < fields().size() ? &fields()[index] : nullptr; }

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
    case SearchInput::None:
    case SearchInput::Text:
    case SearchInput::Name: break;
  }
  return {clause, f->partial ? QString(u'%' + text + u'%') : text};
}

}  // namespace registry
