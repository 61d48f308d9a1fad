#include "db/embedded/authorizer.h"

#include <sqlite3.h>

namespace db::embedded {
namespace {

// Pragmas that only tell something; an argument names an object.
const char* const kTellingPragmas[] = {
    "table_info",      "table_xinfo",      "table_list",        "index_list",      "index_info",
    "index_xinfo",     "foreign_key_list", "foreign_key_check", "collation_list",  "function_list",
    "module_list",     "pragma_list",      "database_list",     "compile_options", "data_version",
    "integrity_check", "quick_check",      "page_count",        "freelist_count",
};
// Pragmas that tell without an argument and change something with one.
const char* const kSettingPragmas[] = {
    "user_version",       "schema_version",     "application_id",     "page_size",      "journal_mode",
    "encoding",           "foreign_keys",       "busy_timeout",       "cache_size",     "synchronous",
    "auto_vacuum",        "recursive_triggers", "query_only",         "locking_mode",   "temp_store",
    "defer_foreign_keys", "wal_autocheckpoint", "journal_size_limit", "max_page_count",
};

bool oneOf(const char* name, const auto& list) {
  if (!name) return false;
  for (const char* n : list)
    if (qstricmp(name, n) == 0) return true;
  return false;
}

bool startsWith(const char* name, const char* prefix) {
  return name && qstrnicmp(name, prefix, uint(qstrlen(prefix))) == 0;
}

// The tables that hold the schema: written by CREATE, DROP and ALTER alone,
// which are checked by their own action codes.
bool isSchemaTable(const char* name) {
  return oneOf(name, std::initializer_list<const char*>{"sqlite_master", "sqlite_schema", "sqlite_temp_master",
                                                        "sqlite_temp_schema"});
}

// The table that an action writes or whose definition it changes; null for
// an action that changes no table.
const char* changedTable(int action, const char* a, const char* b) {
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE: return a;
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER: return b;
    default: return nullptr;
  }
}

int deny(Access& access, int action, const char* object, unsigned permission = 0, bool catalog = false) {
  // The first refusal is the one the statement fails with.
  if (access.denial.action == 0) access.denial = Denial{action, QByteArray(object), permission, catalog};
  return SQLITE_DENY;
}

// Whether a read is the check of a foreign key of a table that the
// statement writes: the key it refers to, or a column that refers to it.
bool checksForeignKey(const Access& access, const char* table, const char* column) {
  if (access.writing.isEmpty() || !column) return false;
  const QString read = foreignKeyColumn(QString::fromUtf8(table), QString::fromUtf8(column));
  for (const QString& written : access.writing)
    if (access.rights.foreignKeyReads.value(written).contains(read)) return true;
  return false;
}

// A read or write of a table by a login that is not the administrator.
int needs(Access& access, int action, unsigned permission, const char* table, const char* inner,
          const char* column = nullptr) {
  if (inner) {
    const QString innerKey = objectKey(QString::fromUtf8(inner));
    // Inside a trigger's body: the trigger's own doing.
    if (!access.rights.views.contains(innerKey)) return SQLITE_OK;
    // Inside a view: its SELECT permission stands for its tables.
    if (access.rights.objects.value(innerKey) & kSelect) return SQLITE_OK;
    return deny(access, SQLITE_READ, inner, kSelect);
  }
  const QString key = objectKey(QString::fromUtf8(table));
  if (access.rights.objects.value(key) & permission) {
    if (action != SQLITE_READ) access.writing.insert(key);
    return SQLITE_OK;
  }
  // A foreign key is checked whatever the user may read, as on the server.
  if (action == SQLITE_READ && checksForeignKey(access, table, column)) return SQLITE_OK;
  return deny(access, action, table, permission);
}

}  // namespace

int databaseAuthorizer(void* data, int action, const char* a, const char* b, const char*, const char* inner) {
  Access& access = *static_cast<Access*>(data);
  if (access.internal > 0) return SQLITE_OK;
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH: return deny(access, action, a);
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    default: break;
  }
  // The catalog changes through the engine's commands alone, whoever asks
  // and from wherever (a trigger's body too).
  if (const char* table = changedTable(action, a, b); isCatalogTable(table))
    return deny(access, action, table, 0, true);
  if (action == SQLITE_PRAGMA && qstricmp(a, "writable_schema") == 0 && b) return deny(access, action, a);
  if (access.administrator) return SQLITE_OK;

  switch (action) {
    case SQLITE_READ:
      if (startsWith(a, "sqlite_") || isCatalogTable(a)) return SQLITE_OK;
      if (startsWith(a, "pragma_") && oneOf(a + 7, kTellingPragmas)) return SQLITE_OK;
      return needs(access, action, kSelect, a, inner, b);
    case SQLITE_INSERT:
      if (isSchemaTable(a)) return SQLITE_OK;
      return needs(access, action, kInsert, a, inner);
    case SQLITE_UPDATE:
      if (isSchemaTable(a)) return SQLITE_OK;
      return needs(access, action, kUpdate, a, inner);
    case SQLITE_DELETE:
      if (isSchemaTable(a)) return SQLITE_OK;
      return needs(access, action, kDelete, a, inner);
    case SQLITE_PRAGMA:
      if (oneOf(a, kTellingPragmas) || (!b && oneOf(a, kSettingPragmas))) return SQLITE_OK;
      return deny(access, action, a);
    default: return deny(access, action, changedTable(action, a, b) ? changedTable(action, a, b) : a);
  }
}

QString deniedMessage(const Access& access) {
  const Denial& d = access.denial;
  const QString object = QString::fromUtf8(d.object);
  const QString database = access.database;
  if (d.action == SQLITE_ATTACH || d.action == SQLITE_DETACH)
    return QStringLiteral("ATTACH and DETACH are not available: a connection works on its own database only.");
  if (d.catalog)
    return QStringLiteral(
               "Ad hoc updates to system catalogs are not allowed: '%1' changes through CREATE ROLE, GRANT, REVOKE, "
               "ALTER ROLE and CREATE, ALTER or DROP USER.")
        .arg(object);
  // The server's words for an object that a login may not change.
  const auto cannot = [&](const char* verb, const char* kind) {
    return QStringLiteral("Cannot %1 the %2 '%3', because it does not exist or you do not have permission.")
        .arg(QLatin1String(verb), QLatin1String(kind), object);
  };
  if (d.permission)
    return QStringLiteral("The %1 permission was denied on the object '%2', database '%3', schema 'dbo'.")
        .arg(permissionName(d.permission), object, database);
  switch (d.action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
      return QStringLiteral("CREATE TABLE permission denied in database '%1'.").arg(database);
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TEMP_VIEW:
      return QStringLiteral("CREATE VIEW permission denied in database '%1'.").arg(database);
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_ALTER_TABLE: return cannot("alter", "table");
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE: return cannot("drop", "table");
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_TEMP_VIEW: return cannot("drop", "view");
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TEMP_INDEX: return cannot("drop", "index");
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER: return cannot("drop", "trigger");
    case SQLITE_PRAGMA:
      return access.administrator
                 ? QStringLiteral("PRAGMA %1 cannot be set: the engine keeps the schema's own tables.").arg(object)
                 : QStringLiteral("User does not have permission to set PRAGMA %1 in database '%2'.")
                       .arg(object, database);
    default:
      return QStringLiteral("User does not have permission to perform this action in database '%1'.").arg(database);
  }
}

}  // namespace db::embedded
