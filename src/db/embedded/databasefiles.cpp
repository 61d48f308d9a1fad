#include "db/embedded/databasefiles.h"

#include <sqlite3.h>

#include "db/embedded/functions.h"
#include "db/error.h"

namespace db::embedded {

bool isMaster(const QString& name) { return compareCi(name, kMaster) == 0; }

void checkDatabaseName(const QString& name) {
  bool ok = !name.trimmed().isEmpty() && name.size() <= 128 && !name.startsWith(u'.');
  for (const QChar c : name)
    if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) ok = false;
  if (!ok) throw Error(QStringLiteral("'%1' is not a valid database name.").arg(name));
}

bool isEngineFileName(const QString& fileName) {
  return fileName.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive) ||
         fileName.contains(QLatin1String(".sqlite-"), Qt::CaseInsensitive) ||
         fileName.endsWith(QLatin1String(".sqlite") + kRestorePartSuffix, Qt::CaseInsensitive);
}

bool isKeptFileName(const QString& fileName) {
  return fileName.contains(QLatin1String(".sqlite") + kKeptFileInfix, Qt::CaseInsensitive);
}

int databaseAuthorizer(void*, int action, const char*, const char*, const char*, const char*) {
  return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

int masterAuthorizer(void*, int action, const char* a, const char* b, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return SQLITE_OK;
    case SQLITE_READ:
      if (a && b && qstricmp(a, "logins") == 0 && qstricmp(b, "password_hash") == 0) return SQLITE_IGNORE;
      return SQLITE_OK;
    default: return SQLITE_DENY;
  }
}

}  // namespace db::embedded
