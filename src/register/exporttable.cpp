#include "register/exporttable.h"

#include <QDate>

#include "db/dataset.h"
#include "db/datasetmodel.h"
#include "register/recordschema.h"
#include "reports/amount.h"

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

// How the workbook stores a field's cells: as numbers, dates or texts.
enum class CellKind { Text, Flag, Number, Amount, Date };

CellKind cellKind(int column) {
  const std::span<const RecordField> fields = recordFields();
  if (column < 0 || column >= int(fields.size())) return CellKind::Text;
  switch (fields[column].kind) {
    case FieldKind::Flag: return CellKind::Flag;
    case FieldKind::Key:
    case FieldKind::Days:
    case FieldKind::Whole: return CellKind::Number;
    case FieldKind::Money: return CellKind::Amount;
    case FieldKind::Date: return CellKind::Date;
    default: return CellKind::Text;
  }
}

// A cell's text as the table takes it for its kind: a whole number without
// grouping, an amount as reports::Amount writes it, a date as yyyy-MM-dd.
QString typedText(const QVariant& v, CellKind kind) {
  if (v.isNull()) return {};
  switch (kind) {
    case CellKind::Flag: return reports::Table::flagText(v.toBool());
    case CellKind::Amount:
      if (const std::optional<reports::Amount> amount = reports::Amount::fromValue(v)) return amount->toString();
      return {};
    case CellKind::Number:
      if (v.typeId() == QMetaType::Double && v.toDouble() == double(qlonglong(v.toDouble())))
        return QString::number(qlonglong(v.toDouble()));
      if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::ULongLong)
        return QString::number(v.toLongLong());
      break;
    case CellKind::Date:
      if (v.typeId() == QMetaType::QDateTime) return cellText(v.toDateTime().date());
      // A date the engine computed and handed over as text, with a time of
      // day after it: the day.
      if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        if (text.size() > 10 && (text[10] == u' ' || text[10] == u'T')) return text.left(10);
      }
      break;
    case CellKind::Text: break;
  }
  return cellText(v);
}

}  // namespace

int exportWidth(int column) {
  const std::span<const RecordField> fields = recordFields();
  return column >= 0 && column < int(fields.size()) ? fields[column].exportWidth : 20;
}

reports::Table exportTable(const db::Dataset& list, int gridColumns) {
  reports::Table table;
  const int columns = qMin(gridColumns + 1, list.fieldCount());
  QList<CellKind> kinds;
  for (int i = 0; i < columns; ++i) {
    table.titles.append(list.fieldName(i));
    table.widths.append(exportWidth(i));
    const CellKind kind = cellKind(i);
    table.flags.append(kind == CellKind::Flag);
    table.numbers.append(kind == CellKind::Number || kind == CellKind::Amount);
    table.dates.append(kind == CellKind::Date);
    kinds.append(kind);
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
      cells.append(typedText(v, kinds[i]));
    }
    const QVariant days = daysField >= 0 ? list.storedValue(r, daysField) : QVariant();
    table.appendRow(cells, days.isNull() ? std::nullopt : std::optional<int>(days.toInt()));
  }
  return table;
}

}  // namespace registry
