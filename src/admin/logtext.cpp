#include "admin/logtext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "lang/language.h"

namespace admin {
namespace {

QString valueText(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
      const double d = v.toDouble();
      if (d == qint64(d)) return QString::number(qint64(d));
      return QString::number(d, 'g', 15);
    }
    case QJsonValue::String: return v.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
  }
  return {};
}

// The fields of one side in their order; a text that is no object is one
// field without a name.
QList<std::pair<QString, QString>> fieldsOf(const QString& text) {
  if (text.trimmed().isEmpty()) return {};
  QJsonParseError error;
  QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (doc.isArray() && doc.array().size() == 1 && doc.array().first().isObject())
    doc = QJsonDocument(doc.array().first().toObject());
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return {{QString(), text}};
  // QJsonObject sorts its keys; the text's own order is the order written.
  QList<std::pair<QString, QString>> fields;
  const QJsonObject object = doc.object();
  QStringList keys = object.keys();
  std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
    return text.indexOf(u'"' + a + u'"') < text.indexOf(u'"' + b + u'"');
  });
  for (const QString& key : keys) fields.append({key, valueText(object.value(key))});
  return fields;
}

}  // namespace

QList<LogChange> logChanges(const QString& oldValues, const QString& newValues) {
  QList<LogChange> changes;
  for (const auto& [field, value] : fieldsOf(oldValues)) changes.append({field, value, std::nullopt});
  for (const auto& [field, value] : fieldsOf(newValues)) {
    auto same = std::find_if(changes.begin(), changes.end(), [&](const LogChange& c) { return c.field == field; });
    if (same != changes.end() && !field.isEmpty())
      same->after = value;
    else
      changes.append({field, std::nullopt, value});
  }
  return changes;
}

QStringList changeLines(const QList<LogChange>& changes, const std::function<QString(const QString&)>& title) {
  auto shown = [](const QString& v) { return v.isEmpty() ? lang::TranslateText(lang::kLogEmptyValue) : v; };
  QStringList lines;
  for (const LogChange& c : changes) {
    QString value;
    if (c.before && c.after)
      value = shown(*c.before) + QStringLiteral(" → ") + shown(*c.after);
    else
      value = shown(c.before ? *c.before : c.after.value_or(QString()));
    lines.append(c.field.isEmpty() ? value : title(c.field) + QStringLiteral(": ") + value);
  }
  return lines;
}

QString fieldTitle(const QString& field) {
  if (const lang::LanguageFile* file = lang::currentLanguageFile())
    if (const std::optional<QString> title = file->value(QStringLiteral("Fields"), field); title && !title->isEmpty())
      return *title;
  return field;
}

QString actionTitle(const QString& stored) {
  const std::pair<const char*, const lang::Text*> actions[] = {{"INSERT", &lang::kLogActionInsert},
                                                               {"UPDATE", &lang::kLogActionUpdate},
                                                               {"DELETE", &lang::kLogActionDelete},
                                                               {"RENEW", &lang::kLogActionRenew}};
  for (const auto& [name, text] : actions)
    if (stored.trimmed().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return lang::TranslateText(*text);
  return stored;
}

QString commentTitle(const QString& stored) {
  for (const lang::Text* text : {&lang::kLogCommentDeleted, &lang::kLogCommentRestored, &lang::kLogCommentRemoved,
                                 &lang::kLogCommentRenewed, &lang::kLogCommentAutoRenewed})
    if (stored == QString::fromUtf8(text->builtIn)) return lang::TranslateText(*text);
  return stored;
}

}  // namespace admin
