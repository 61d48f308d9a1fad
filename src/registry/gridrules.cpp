#include "registry/gridrules.h"

#include <QHash>

namespace registry {

RowColors rowColors(const QVariant& daysLeft, bool selected) {
  if (selected) return {QColor(0x00, 0x00, 0xFF), Qt::white};
  if (!daysLeft.isNull()) {
    const qlonglong days = daysLeft.toLongLong();
    if (days == 0) return {Qt::black, Qt::white};
    if (days < 15) return {QColor(0xFF, 0x2C, 0x00), Qt::black};
    if (days < 30) return {QColor(0xFF, 0x6C, 0x00), Qt::black};
    if (days < 90) return {QColor(0xFF, 0xBE, 0x00), Qt::black};
  }
  return {Qt::white, Qt::black};
}

bool isFlagField(const QString& field) {
  return field.contains(QStringLiteral("За")) || field == QStringLiteral("Активная");
}

QString sortExpression(const QString& field) {
  static const QHash<QString, QString> expressions{
      {QStringLiteral("№"), QStringLiteral("2")},
      {QStringLiteral("Номер договора"), QStringLiteral("docName")},
      {QStringLiteral("Наименование контрагента"), QStringLiteral("agentName")},
      {QStringLiteral("Наименование"), QStringLiteral("l.name")},
      {QStringLiteral("Дата начала"), QStringLiteral("DTstart")},
      {QStringLiteral("Дата окончания"), QStringLiteral("DTexpire")},
      {QStringLiteral("Осталось дней"), QStringLiteral("daysleft")},
      {QStringLiteral("url"), QStringLiteral("url")},
      {QStringLiteral("Описание"), QStringLiteral("notes")},
      {QStringLiteral("Количество"), QStringLiteral("Qty")},
      {QStringLiteral("Стоимость"), QStringLiteral("cost")},
      {QStringLiteral("Ответственный"), QStringLiteral("wc.FIO")},
      {QStringLiteral("Категория"), QStringLiteral("c.catName")},
      {QStringLiteral("Тип"), QStringLiteral("l.[type]")},
      {QStringLiteral("Отдел"), QStringLiteral("d.DeptName")},
  };
  return expressions.value(field);
}

}  // namespace registry
