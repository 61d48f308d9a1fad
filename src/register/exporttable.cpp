#include "register/exporttable.h"

#include <QDate>

#include "db/dataset.h"
#include "db/datasetmodel.h"
#include "register/recordschema.h"

namespace registry {
namespace {

// A cell's text as the grid shows it, the common kinds without the general
// conversion: a list of a hundred thousand records has two million cells.
QString cellText(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::LongLong: return QString::number(v.toLongLong());
    case QMetaType::QDate: {
      int y = 0, m = 0, d = 0;
      v.toDate().getDate(&y, &m, &d);
      if (y < 1000 || y > 9999) break;
      const char16_t text[10] = {char16_t(u'0' + y / 1000),
                                 char16_t(u'0' + y / 100 % 10),
                                 char16_t(u'0' + y / 10 % 10),
                                 char16_t(u'0' + y % 10),
                                 u'-',
                                 char16_t(u'0' + m / 10),
                                 char16_t(u'0' + m % 10),
                                 u'-',
                                 char16_t(u'0' + d / 10),
                                 char16_t(u'0' + d % 10)};
      return QString(reinterpret_cast<const QChar*>(text), 10);
    }
    default: break;
  }
  return db::DatasetModel::displayText(v);
}

}  // namespace

int exportWidth(int column) {
  const std::span<const RecordField> fields = recordFields();
  return column >= 0 && column < int(fields.size()) ? fields[column].exportWidth : 20;
}

reports::Table exportTable(const db::Dataset& list, int gridColumns) {
  reports::Table table;
  const int columns = qMin(gridColumns + 1, list.fieldCount());
  for (int i = 0; i < columns; ++i) {
    table.titles.append(list.fieldName(i));
    table.widths.append(exportWidth(i));
    table.flags.append(i < int(recordFields().size()) && recordFields()[i].kind == FieldKind::Flag);
  }
  const int daysField = list.fieldIndex(QStringLiteral("Осталось дней"));
  const int skipped = list.state() == db::Dataset::State::Insert ? list.recNo() : -1;
  table.reserve(list.recordCount());
  QStringList cells;
  cells.reserve(columns);
  for (int r = 0; r < list.recordCount(); ++r) {
    if (r == skipped) continue;
    cells.clear();
    for (int i = 0; i < columns; ++i) {
      const QVariant v = list.storedValue(r, i);
      cells.append(table.flags[i] ? reports::Table::flagText(v.toBool()) : cellText(v));
    }
    const QVariant days = daysField >= 0 ? list.storedValue(r, daysField) : QVariant();
    table.appendRow(cells, days.isNull() ? std::nullopt : std::optional<int>(days.toInt()));
  }
  return table;
}

}  // namespace registry
