#include "register/fieldtext.h"

#include "db/dataset.h"
#include "db/error.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "register/recordschema.h"
#include "register/registersettings.h"
#include "register/renewal.h"

namespace registry {

QString dateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QDate dateFromText(const QString& text) {
  bool y = false, m = false, d = false;
  const QDate date(text.mid(0, 4).toInt(&y), text.mid(5, 2).toInt(&m), text.mid(8, 2).toInt(&d));
  if (!y || !m || !d || !date.isValid()) throw db::Error(QStringLiteral("'%1' is not a valid date.").arg(text));
  return date;
}

void refuseText(QMetaType type, const QString& text, const QString& title) {
  QString message;
  switch (type.id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: message = lang::TranslateText(lang::kMsgNotADate); break;
    case QMetaType::Int:
    case QMetaType::LongLong: message = lang::TranslateText(lang::kMsgNotAWholeNumber); break;
    default: message = lang::TranslateText(lang::kMsgNotANumber);
  }
  throw lang::Refusal(message.arg(title, text));
}

QVariant valueFromText(const QString& text, QMetaType type, const QString& title) {
  if (text.trimmed().isEmpty()) return QVariant(type);
  try {
    return db::convertForField(text, type, title);
  } catch (const db::Error&) {
    refuseText(type, text, title);
  }
}

QString recordTypeTitle(const QString& stored) {
  if (stored == QString::fromUtf8(kStoredLicense)) return lang::TranslateText(lang::kTypeLicenseRecord);
  if (stored == QString::fromUtf8(kStoredContract)) return lang::TranslateText(lang::kTypeContractRecord);
  return stored;
}

int textLength(const QString& field) {
  const RecordField* f = recordField(field);
  return f ? f->length : 0;
}

void requireTextFits(const QString& field, const QString& text, const QString& title) {
  const int length = textLength(field);
  if (length > 0 && text.size() > length)
    throw lang::Refusal(lang::TranslateText(lang::kMsgImportTooLong).arg(title).arg(length));
}

QDate storedDate(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  if (v.typeId() == QMetaType::QString) return QDate::fromString(v.toString().left(10), Qt::ISODate);
  return v.toDate();
}

QVariant checkedValue(const QString& field, const QVariant& value, const QString& title) {
  const RecordField* f = recordField(field);
  if (!f || value.isNull() || !value.isValid()) return value;
  if (f->kind == FieldKind::Currency) {
    const QString code = normalizedCurrency(value.toString());
    if (code.isEmpty()) return QVariant(QMetaType(QMetaType::QString));
    if (!isCurrencyCode(code))
      throw lang::Refusal(lang::TranslateText(lang::kMsgNotACurrency).arg(title, value.toString()));
    return code;
  }
  struct Range {
    const char* column;
    qlonglong low, high;
  };
  // The quantity is an int column on both servers.
  static constexpr Range kRanges[] = {
      {"noticeDays", 1, kMaxNoticeDays}, {"renewMonths", 1, kMaxRenewMonths}, {"Qty", 0, 2147483647}};
  for (const Range& r : kRanges) {
    if (!f->column || qstrcmp(f->column, r.column) != 0) continue;
    bool whole = false;
    const qlonglong n = value.toLongLong(&whole);
    if (!whole) refuseText(QMetaType(QMetaType::LongLong), value.toString(), title);
    if (n < r.low || n > r.high)
      throw lang::Refusal(lang::TranslateText(lang::kMsgNumberOutOfRange).arg(title).arg(n).arg(r.low).arg(r.high));
  }
  return value;
}

void requireRenewalTerm(const QVariant& autoRenew, const QVariant& renewMonths, const QString& termTitle) {
  if (autoRenew.toBool() && (renewMonths.isNull() || renewMonths.toLongLong() < 1))
    throw lang::Refusal(lang::TranslateText(lang::kMsgAutoRenewNeedsTerm).arg(termTitle));
}

}  // namespace registry
