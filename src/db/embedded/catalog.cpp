#include "db/embedded/catalog.h"

#include <sqlite3.h>

#include "db/embedded/functions.h"
#include "db/error.h"

namespace db::embedded {
namespace {

const char* const kCatalogTables[] = {"sys_database_principals", "sys_database_role_members",
                                      "sys_database_permissions"};

// Text columns compare as the register's do; the database's own collation
// CI_AS is registered on every handle of the engine.
const char* const kCreateCatalog =
    "CREATE TABLE IF NOT EXISTS main.sys_database_principals ("
    " principal_id INTEGER PRIMARY KEY,"
    " name NVARCHAR(128) COLLATE CI_AS NOT NULL UNIQUE,"
    " type CHAR(1) NOT NULL CHECK (type IN ('R', 'S')),"
    " login_name NVARCHAR(128) COLLATE CI_AS NULL,"
    " create_date DATETIME NOT NULL,"
    " modify_date DATETIME NOT NULL);"
    "CREATE TABLE IF NOT EXISTS main.sys_database_role_members ("
    " role_principal_id INT NOT NULL,"
    " member_principal_id INT NOT NULL,"
    " PRIMARY KEY (role_principal_id, member_principal_id));"
    "CREATE TABLE IF NOT EXISTS main.sys_database_permissions ("
    " grantee_principal_id INT NOT NULL,"
    " permission_name NVARCHAR(60) NOT NULL,"
    " object_name NVARCHAR(128) COLLATE CI_AS NULL);";

// The register's database roles and what each may do, as the demo script
// grants it (sql/CreateQuorixDemo.sql, "Users and rights"); a zero object
// is the database, whose one permission here is BACKUP DATABASE.
struct RegisterGrant {
  const char* role;
  unsigned permissions;
  const char* object;
};
const RegisterGrant kRegisterGrants[] = {
    {"QuorixReaders", kSelect, "licenses"},
    {"QuorixReaders", kSelect, "licCategories"},
    {"QuorixReaders", kSelect, "licworkersContacts"},
    {"QuorixReaders", kSelect, "licDeparts"},
    {"QuorixReaders", kSelect, "licUserRoles"},
    {"QuorixEditors", kInsert | kUpdate, "licenses"},
    {"QuorixEditors", kInsert | kUpdate, "licCategories"},
    {"QuorixAdmins", kInsert | kUpdate | kDelete, "licworkersContacts"},
    {"QuorixAdmins", kInsert | kAlter, "licUserRoles"},
    {"QuorixAdmins", kSelect, "LicLogs"},
    {"QuorixAdmins", kSelect | kInsert, "LicNotices"},
    {"QuorixAdmins", 0, nullptr},
};

// The persons of the register that each role takes in, by their register
// role (licworkersContacts.RoleID): the rule of admin::syncDatabaseRoles
// (everyone reads, administrators, heads of department and responsible
// persons change records, administrators administer).
struct RegisterMembers {
  const char* role;
  const char* persons;
};
const RegisterMembers kRegisterMembers[] = {
    {"QuorixReaders", "1 = 1"},
    {"QuorixEditors", "w.RoleID IN (1, 2, 3)"},
    {"QuorixAdmins", "w.RoleID = 1"},
};

const char* const kNow = "strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')";

void bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
  if (v.isNull()) {
    sqlite3_bind_null(st, i);
  } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt) {
    sqlite3_bind_int64(st, i, v.toLongLong());
  } else {
    const QByteArray utf8 = v.toString().toUtf8();
    sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  }
}

QString textArg(sqlite3_value* v) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

const Session* sessionOf(sqlite3_context* ctx) { return static_cast<const Session*>(sqlite3_user_data(ctx)); }

void fnDatabasePrincipalId(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (argc == 1 && sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  sqlite3* h = sqlite3_context_db_handle(ctx);
  try {
    const std::optional<Principal> p =
        argc == 1 ? findPrincipal(h, textArg(argv[0])) : userOfLogin(h, sessionOf(ctx)->login);
    if (!p) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, p->id);
  } catch (const Error&) {
    // A database without the catalog (master) knows no principal.
    sqlite3_result_null(ctx);
  }
}

void fnIsRoleMember(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  sqlite3* h = sqlite3_context_db_handle(ctx);
  try {
    const std::optional<Principal> role = findPrincipal(h, textArg(argv[0]));
    if (!role || !role->role) return sqlite3_result_null(ctx);
    const std::optional<Principal> member =
        argc == 2 ? findPrincipal(h, textArg(argv[1])) : userOfLogin(h, sessionOf(ctx)->login);
    if (!member) return argc == 2 ? sqlite3_result_null(ctx) : sqlite3_result_int(ctx, 0);
    const QList<QVariantList> rows = catalogQuery(h,
                                                  "SELECT count(*) FROM main.sys_database_role_members"
                                                  " WHERE role_principal_id = ?1 AND member_principal_id = ?2",
                                                  {role->id, member->id});
    sqlite3_result_int(ctx, rows.value(0).value(0).toInt() > 0 ? 1 : 0);
  } catch (const Error&) {
    sqlite3_result_null(ctx);
  }
}

std::optional<Principal> principalOf(const QList<QVariantList>& rows) {
  if (rows.isEmpty()) return std::nullopt;
  const QVariantList& r = rows.first();
  return Principal{r[0].toLongLong(), r[1].toString(), r[2].toString() == u"R", r[3].toString()};
}

}  // namespace

bool isCatalogTable(const char* name) {
  if (!name) return false;
  for (const char* t : kCatalogTables)
    if (qstricmp(name, t) == 0) return true;
  return false;
}

unsigned permissionOf(const QString& name) {
  static const struct {
    const char* name;
    unsigned bit;
  } names[] = {{"SELECT", kSelect}, {"INSERT", kInsert}, {"UPDATE", kUpdate}, {"DELETE", kDelete}, {"ALTER", kAlter}};
  for (const auto& n : names)
    if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.bit;
  return 0;
}

QString permissionName(unsigned permission) {
  switch (permission) {
    case kSelect: return QStringLiteral("SELECT");
    case kInsert: return QStringLiteral("INSERT");
    case kUpdate: return QStringLiteral("UPDATE");
    case kDelete: return QStringLiteral("DELETE");
    case kAlter: return QStringLiteral("ALTER");
    default: return {};
  }
}

QStringList permissionNames(unsigned permissions, bool backupDatabase) {
  QStringList names;
  if (backupDatabase) names << QStringLiteral("BACKUP DATABASE");
  for (unsigned bit = kSelect; bit <= kAlter; bit <<= 1)
    if (permissions & bit) names << permissionName(bit);
  return names;
}

QString objectKey(const QString& name) { return name.toCaseFolded(); }

QString foreignKeyColumn(const QString& table, const QString& column) {
  return objectKey(table) + u'\n' + objectKey(column);
}

QList<QVariantList> catalogQuery(sqlite3* h, const char* sql, const QVariantList& values) {
  QList<QVariantList> rows;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    for (int i = 0; i < values.size(); ++i) bindValue(st, i + 1, values[i]);
    const int n = sqlite3_column_count(st);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      QVariantList row;
      for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_NULL: row.append(QVariant()); break;
          case SQLITE_INTEGER: row.append(qlonglong(sqlite3_column_int64(st, c))); break;
          default:
            row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                         sqlite3_column_bytes(st, c)));
        }
      }
      rows.append(std::move(row));
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw Error(QString::fromUtf8(sqlite3_errmsg(h)));
  return rows;
}

bool hasCatalog(sqlite3* h) {
  return catalogQuery(h,
                      "SELECT count(*) FROM main.sqlite_schema WHERE type = 'table' AND name IN"
                      " ('sys_database_principals', 'sys_database_role_members', 'sys_database_permissions')")
             .value(0)
             .value(0)
             .toInt() == 3;
}

void createCatalog(sqlite3* h) {
  char* err = nullptr;
  if (sqlite3_exec(h, kCreateCatalog, nullptr, nullptr, &err) != SQLITE_OK) {
    const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(h));
    sqlite3_free(err);
    throw Error(msg);
  }
}

void addRegisterRoles(sqlite3* h) {
  auto tableExists = [&](const char* name) {
    return !catalogQuery(h, "SELECT name FROM main.sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                         {QString::fromLatin1(name)})
                .isEmpty();
  };
  if (!tableExists("licworkersContacts")) return;
  const QString now = QString::fromLatin1(kNow);
  for (const RegisterMembers& m : kRegisterMembers)
    catalogQuery(h,
                 QStringLiteral("INSERT OR IGNORE INTO main.sys_database_principals (name, type, create_date, "
                                "modify_date) VALUES (?1, 'R', %1, %1)")
                     .arg(now)
                     .toUtf8()
                     .constData(),
                 {QString::fromLatin1(m.role)});
  for (const RegisterGrant& g : kRegisterGrants) {
    if (g.object && !tableExists(g.object)) continue;
    const QString role = QString::fromLatin1(g.role);
    const QVariant object = g.object ? QVariant(QString::fromLatin1(g.object)) : QVariant();
    for (const QString& name : permissionNames(g.permissions, !g.object))
      catalogQuery(h,
                   "INSERT INTO main.sys_database_permissions (grantee_principal_id, permission_name, object_name)"
                   " SELECT principal_id, ?2, ?3 FROM main.sys_database_principals WHERE name = ?1",
                   {role, name, object});
  }
  // A user for every login of the register, named as the login.
  catalogQuery(h, QStringLiteral("INSERT OR IGNORE INTO main.sys_database_principals (name, type, login_name, "
                                 "create_date, modify_date) SELECT DISTINCT login, 'S', login, %1, %1 FROM "
                                 "main.licworkersContacts WHERE login IS NOT NULL AND trim(login) <> ''")
                      .arg(now)
                      .toUtf8()
                      .constData());
  for (const RegisterMembers& m : kRegisterMembers)
    catalogQuery(h,
                 QStringLiteral("INSERT OR IGNORE INTO main.sys_database_role_members (role_principal_id, "
                                "member_principal_id) SELECT r.principal_id, u.principal_id FROM "
                                "main.sys_database_principals r, main.licworkersContacts w JOIN "
                                "main.sys_database_principals u ON u.type = 'S' AND u.login_name = w.login "
                                "WHERE r.name = ?1 AND r.type = 'R' AND (%1)")
                     .arg(QLatin1String(m.persons))
                     .toUtf8()
                     .constData(),
                 {QString::fromLatin1(m.role)});
}

Rights loadRights(sqlite3* h, const QString& login) {
  Rights rights;
  const QList<QVariantList> granted = catalogQuery(
      h,
      "WITH me(id) AS (SELECT principal_id FROM main.sys_database_principals"
      "                 WHERE type = 'S' AND login_name = ?1),"
      " grantee(id) AS (SELECT id FROM me UNION SELECT role_principal_id FROM main.sys_database_role_members"
      "                  WHERE member_principal_id IN (SELECT id FROM me))"
      " SELECT permission_name, object_name FROM main.sys_database_permissions"
      " WHERE grantee_principal_id IN (SELECT id FROM grantee)",
      {login});
  for (const QVariantList& row : granted) {
    if (row[1].isNull()) {
      rights.backupDatabase = rights.backupDatabase || row[0].toString() == u"BACKUP DATABASE";
      continue;
    }
    rights.objects[objectKey(row[1].toString())] |= permissionOf(row[0].toString());
  }
  for (const QVariantList& row : catalogQuery(h, "SELECT name FROM main.sqlite_schema WHERE type = 'view'"))
    rights.views.insert(objectKey(row[0].toString()));
  // child, parent, the child's column, the parent's key column (the
  // parent's primary key when the foreign key names none).
  const QList<QVariantList> keys = catalogQuery(
      h,
      "SELECT m.name, f.\"table\", f.\"from\", coalesce(f.\"to\", (SELECT p.name FROM pragma_table_info(f.\"table\") p"
      " WHERE p.pk = f.seq + 1)) FROM main.sqlite_schema m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table'");
  for (const QVariantList& k : keys) {
    const QString child = k[0].toString(), parent = k[1].toString();
    rights.foreignKeyReads[objectKey(child)].insert(foreignKeyColumn(parent, k[3].toString()));
    rights.foreignKeyReads[objectKey(parent)].insert(foreignKeyColumn(child, k[2].toString()));
  }
  return rights;
}

std::optional<Principal> findPrincipal(sqlite3* h, const QString& name) {
  return principalOf(catalogQuery(
      h, "SELECT principal_id, name, type, login_name FROM main.sys_database_principals WHERE name = ?1", {name}));
}

std::optional<Principal> userOfLogin(sqlite3* h, const QString& login) {
  return principalOf(catalogQuery(h,
                                  "SELECT principal_id, name, type, login_name FROM main.sys_database_principals"
                                  " WHERE type = 'S' AND login_name = ?1 ORDER BY principal_id LIMIT 1",
                                  {login}));
}

void registerCatalogFunctions(sqlite3* h, const Session* session) {
  void* ud = const_cast<Session*>(session);
  sqlite3_create_function(h, "DATABASE_PRINCIPAL_ID", 0, SQLITE_UTF8, ud, fnDatabasePrincipalId, nullptr, nullptr);
  sqlite3_create_function(h, "DATABASE_PRINCIPAL_ID", 1, SQLITE_UTF8, ud, fnDatabasePrincipalId, nullptr, nullptr);
  sqlite3_create_function(h, "IS_ROLEMEMBER", 1, SQLITE_UTF8, ud, fnIsRoleMember, nullptr, nullptr);
  sqlite3_create_function(h, "IS_ROLEMEMBER", 2, SQLITE_UTF8, ud, fnIsRoleMember, nullptr, nullptr);
}

}  // namespace db::embedded
