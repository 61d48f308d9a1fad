#include "db/odbc/odbccall.h"

#include <QStringList>
#include <vector>

namespace db::odbc {
namespace {

// "[unixODBC][FreeTDS][SQL Server]Login failed..." -> "Login failed...": the
// bracketed names say which layer spoke, the rest is its message.
QString withoutLayerNames(QString m) {
  while (m.startsWith(u'[')) {
    const qsizetype close = m.indexOf(u']');
    if (close < 0) break;
    m = m.mid(close + 1);
  }
  return m.trimmed();
}

}  // namespace

QList<DiagnosticRecord> diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  QList<DiagnosticRecord> records;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::vector<SQLWCHAR> text(1024);
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, text.data(), SQLSMALLINT(text.size()), &length);
    if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(text.size())) {
      text.resize(size_t(length) + 1);
      rc = SQLGetDiagRecW(type, handle, i, state, &native, text.data(), SQLSMALLINT(text.size()), &length);
    }
    if (!SQL_SUCCEEDED(rc)) break;
    records.append({fromWide(state, 5), int(native),
                    withoutLayerNames(fromWide(text.data(), qMin<qsizetype>(length, text.size() - 1)))});
  }
  return records;
}

QString messageOf(const QList<DiagnosticRecord>& records) {
  QStringList messages;
  for (const DiagnosticRecord& r : records)
    if (!r.message.isEmpty() && !messages.contains(r.message)) messages.append(r.message);
  return messages.join(u'\n');
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what) {
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
  const QList<DiagnosticRecord> records = handle ? diagnostics(type, handle) : QList<DiagnosticRecord>();
  const QString m = messageOf(records);
  throw Error(m.isEmpty() ? QStringLiteral("The ODBC call %1 failed.").arg(QLatin1String(what)) : m,
              errorKind(records));
}

Error::Kind errorKind(const QList<DiagnosticRecord>& records) {
  // SQL Server's numbers: 4060 "Cannot open database ... requested by the
  // login", 911 "Database ... does not exist", 18456 "Login failed". A
  // missing database is told first: the server follows its 4060 with 18456.
  for (const DiagnosticRecord& r : records)
    if (r.native == 4060 || r.native == 911) return Error::Kind::DatabaseMissing;
  for (const DiagnosticRecord& r : records)
    if (r.native == 18456 || r.state == u"28000") return Error::Kind::LoginFailed;
  return Error::Kind::Other;
}

}  // namespace db::odbc
