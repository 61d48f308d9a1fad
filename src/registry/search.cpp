#include "registry/search.h"

#include "registry/editing.h"

namespace registry {

SearchCondition searchCondition(int index, const QString& text, const QDate& date, const QString& title) {
  const QString p = u':' + QLatin1String(kSearchParam);
  auto partial = [&](const char* column) {
    return SearchCondition{QStringLiteral(" and %1 like ").arg(QLatin1String(column)) + p,
                           QString(u'%' + text + u'%')};
  };
  auto whole = [&](const char* column) {
    return SearchCondition{QStringLiteral(" and %1 = ").arg(QLatin1String(column)) + p, text};
  };
  switch (index) {
    case 0: return partial("l.name");
    case 1: return {QStringLiteral(" and l.dtstart = ") + p, date};
    case 2: return {QStringLiteral(" and l.dtexpire = ") + p, date};
    case 3: {
      bool ok = false;
      const qlonglong days = text.trimmed().toLongLong(&ok);
      if (!ok) refuseText(QMetaType(QMetaType::LongLong), text, title);
      return {QStringLiteral(" and l.daysleft = ") + p, days};
    }
    case 4: return partial("l.notes");
    case 5: return whole("wc.FIO");
    case 6: return whole("c.catname");
    case 7: return partial("docName ");  // two blanks before like, as the statement was always written
    case 8: return partial("agentName");
    case 9: return whole("d.deptname");
    default: return {};
  }
}

}  // namespace registry
