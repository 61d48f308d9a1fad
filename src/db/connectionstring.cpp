#include "db/connectionstring.h"

#include "db/error.h"

namespace db {
namespace {

[[noreturn]] void malformed(qsizetype pos) {
  throw Error(QStringLiteral("Invalid connection string near position %1.").arg(pos + 1));
}

}  // namespace

ConnectionString ConnectionString::parse(const QString& text) {
  ConnectionString cs;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && (text[i].isSpace() || text[i] == u';')) ++i;
    if (i >= n) break;
    const qsizetype keyStart = i;
    while (i < n && text[i] != u'=' && text[i] != u';') ++i;
    if (i >= n || text[i] != u'=') malformed(keyStart);
    const QString key = text.mid(keyStart, i - keyStart).trimmed();
    if (key.isEmpty()) malformed(keyStart);
    ++i;  // '='
    while (i < n && text[i].isSpace() && text[i] != u';') ++i;
    QString value;
    if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
      const QChar quote = text[i];
      const qsizetype quoteStart = i++;
      bool closed = false;
      while (i < n) {
        if (text[i] == quote) {
          if (i + 1 < n && text[i + 1] == quote) {
            value += quote;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += text[i++];
      }
      if (!closed) malformed(quoteStart);
      while (i < n && text[i].isSpace()) ++i;
      if (i < n && text[i] != u';') malformed(i);
    } else {
      const qsizetype valueStart = i;
      while (i < n && text[i] != u';') ++i;
      value = text.mid(valueStart, i - valueStart).trimmed();
    }
    cs.set(key, value);
  }
  return cs;
}

int ConnectionString::indexOf(const QString& key) const {
  const QString k = key.trimmed();
  for (int i = 0; i < items_.size(); ++i)
    if (items_[i].first.compare(k, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool ConnectionString::contains(const QString& key) const { return indexOf(key) >= 0; }

QString ConnectionString::value(const QString& key) const {
  const int i = indexOf(key);
  return i < 0 ? QString() : items_[i].second;
}

void ConnectionString::set(const QString& key, const QString& value) {
  const int i = indexOf(key);
  if (i >= 0)
    items_[i].second = value;
  else
    items_.append({key.trimmed(), value});
}

void ConnectionString::remove(const QString& key) {
  const int i = indexOf(key);
  if (i >= 0) items_.removeAt(i);
}

QString ConnectionString::quoteValue(const QString& value) {
  bool needs = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
  for (const QChar c : value)
    if (c == u';' || c == u'=' || c == u'"' || c == u'\'') needs = true;
  if (!needs) return value;
  QString quoted = value;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString ConnectionString::toString() const {
  QString s;
  for (const auto& [key, value] : items_) s += key + u'=' + quoteValue(value) + u';';
  return s;
}

bool ConnectionString::integratedSecurity() const {
  const QString v = value(QStringLiteral("Integrated Security")).trimmed();
  return v.compare(u"SSPI", Qt::CaseInsensitive) == 0 || v.compare(u"true", Qt::CaseInsensitive) == 0 ||
         v.compare(u"yes", Qt::CaseInsensitive) == 0;
}

}  // namespace db
