#include "db/datetext.h"

namespace db {

std::optional<QDateTime> parseDateTime(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() < 10) return std::nullopt;
  const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) return std::nullopt;
  if (t.size() == 10) return QDateTime(d, QTime(0, 0));
  if (t[10] != u' ' && t[10] != u'T') return std::nullopt;
  QString rest = t.mid(11);
  QTime tm;
  for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
    tm = QTime::fromString(rest, QLatin1String(f));
    if (tm.isValid()) break;
  }
  if (!tm.isValid()) {
    // More or fewer fraction digits than three.
    const qsizetype dot = rest.indexOf(u'.');
    if (dot == 8) {
      tm = QTime::fromString(rest.left(8), QStringLiteral("HH:mm:ss"));
      if (tm.isValid()) {
        QString frac = rest.mid(9).left(3);
        while (frac.size() < 3) frac += u'0';
        bool ok = false;
        const int ms = frac.toInt(&ok);
        if (!ok) return std::nullopt;
        tm = tm.addMSecs(ms);
      }
    }
  }
  if (!tm.isValid()) return std::nullopt;
  return QDateTime(d, tm);
}

QString formatDate(QDate d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString formatDateTime(const QDateTime& dt) {
  if (dt.time() == QTime(0, 0)) return formatDate(dt.date());
  return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

}  // namespace db
