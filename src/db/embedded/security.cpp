// A database's roles, users and permissions: the server commands that change
// them (CREATE / ALTER / DROP ROLE and USER, GRANT, REVOKE), the catalog of a
// database made before they existed, what a connection's login may do, and
// IF, which lets the commands run only where they apply.

#include <sqlite3.h>

#include <functional>

#include "db/embedded/catalog.h"
#include "db/embedded/commandtext.h"
#include "db/embedded/databasefiles.h"
#include "db/embedded/engine.h"
#include "db/error.h"
#include "db/sqltext.h"

namespace db::embedded {
namespace {

using sql::Lexer;
using sql::Token;

// Names that the server gives its own principals.
const char* const kReservedNames[] = {"dbo", "guest", "public", "sys", "INFORMATION_SCHEMA"};

[[noreturn]] void refuse(const QString& message) { throw Error(message); }

void checkPrincipalName(const QString& name) {
  bool ok = !name.trimmed().isEmpty() && name.size() <= 128;
  for (const QChar c : name)
    if (c.unicode() < 0x20) ok = false;
  if (!ok) refuse(QStringLiteral("'%1' is not a valid name for a user or role.").arg(name));
  for (const char* reserved : kReservedNames)
    if (name.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
      refuse(QStringLiteral("User, group, or role '%1' already exists in the current database.").arg(name));
}

// A change of the catalog: all of it or nothing, inside the connection's
// transaction when it has one.
class CatalogChange {
 public:
  explicit CatalogChange(sqlite3* h) : h_(h) { exec("SAVEPOINT engine_catalog"); }
  ~CatalogChange() {
    if (!done_) {
      sqlite3_exec(h_, "ROLLBACK TO engine_catalog", nullptr, nullptr, nullptr);
      sqlite3_exec(h_, "RELEASE engine_catalog", nullptr, nullptr, nullptr);
    }
  }
  CatalogChange(const CatalogChange&) = delete;
  CatalogChange& operator=(const CatalogChange&) = delete;
  void commit() {
    exec("RELEASE engine_catalog");
    done_ = true;
  }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw Error(QString::fromUtf8(sqlite3_errmsg(h_)));
  }
  sqlite3* h_;
  bool done_ = false;
};

const char* const kNow = "strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')";

QByteArray withNow(const char* sql) { return QByteArray(sql).replace("$now", kNow); }

// The permissions of GRANT and REVOKE: on an object, or BACKUP DATABASE on
// the database.
struct PermissionList {
  unsigned objectPermissions = 0;
  bool backupDatabase = false;
};

PermissionList readPermissions(Command& cmd) {
  PermissionList list;
  do {
    if (cmd.accept("BACKUP")) {
      cmd.expect("DATABASE");
      list.backupDatabase = true;
      continue;
    }
    const Token& t = cmd.peek();
    const unsigned bit = t.kind == Token::Word ? permissionOf(t.text) : 0;
    if (!bit) {
      if (t.kind == Token::Word && !t.isWord("ON") && !t.isWord("TO") && !t.isWord("FROM"))
        refuse(QStringLiteral("The permission %1 is not one the engine grants: SELECT, INSERT, UPDATE, DELETE and "
                              "ALTER on a table or view, BACKUP DATABASE on the database.")
                   .arg(t.text.toUpper()));
      cmd.syntax();
    }
    ++cmd.at;
    list.objectPermissions |= bit;
  } while (cmd.acceptSymbol(','));
  if (list.backupDatabase && list.objectPermissions)
    refuse(
        QStringLiteral("BACKUP DATABASE is a permission on the database: grant it apart from permissions on "
                       "objects."));
  return list;
}

QStringList readNames(Command& cmd) {
  QStringList names{cmd.name()};
  while (cmd.acceptSymbol(',')) names << cmd.name();
  return names;
}

// The table or view `name` as the schema spells it.
QString findObject(sqlite3* h, const QString& name) {
  const QList<QVariantList> rows = catalogQuery(
      h, "SELECT name FROM main.sqlite_schema WHERE type IN ('table', 'view') AND name = ?1 COLLATE CI_AS", {name});
  const QString found = rows.value(0).value(0).toString();
  if (found.isEmpty() || found.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
      isCatalogTable(found.toUtf8().constData()))
    refuse(QStringLiteral("Cannot find the object '%1', because it does not exist or you do not have permission.")
               .arg(name));
  return found;
}

Principal grantee(sqlite3* h, const QString& name) {
  const std::optional<Principal> p = findPrincipal(h, name);
  if (!p)
    refuse(QStringLiteral("Cannot find the user '%1', because it does not exist or you do not have permission.")
               .arg(name));
  return *p;
}

void grantOrRevoke(sqlite3* h, bool grant, const PermissionList& list, const QVariant& object,
                   const QStringList& principals) {
  const QStringList names = permissionNames(list.objectPermissions, list.backupDatabase);
  for (const QString& principal : principals) {
    const Principal p = grantee(h, principal);
    for (const QString& name : names) {
      catalogQuery(h,
                   "DELETE FROM main.sys_database_permissions WHERE grantee_principal_id = ?1 AND"
                   " permission_name = ?2 AND object_name IS ?3",
                   {p.id, name, object});
      if (grant)
        catalogQuery(h,
                     "INSERT INTO main.sys_database_permissions (grantee_principal_id, permission_name, object_name)"
                     " VALUES (?1, ?2, ?3)",
                     {p.id, name, object});
    }
  }
}

// The login a new or changed user maps to, as its name was created; no
// other user may map to it already.
QString userLogin(sqlite3* h, const Logins& logins, const QString& login, qint64 userId = 0) {
  const QString name = logins.nameOf(login);
  if (name.isEmpty()) refuse(QStringLiteral("'%1' is not a valid login or you do not have permission.").arg(login));
  const std::optional<Principal> other = userOfLogin(h, name);
  if (other && other->id != userId)
    refuse(QStringLiteral("The login already has an account under a different user name."));
  return name;
}

// WITH DEFAULT_SCHEMA = dbo: the engine's one schema.
void defaultSchema(Command& cmd) {
  cmd.expectSymbol('=');
  const QString schema = cmd.name();
  if (schema.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
    refuse(QStringLiteral("The schema '%1' does not exist: the engine has the schema dbo only.").arg(schema));
}

// The words that begin the statement of an IF, after its condition.
bool beginsStatement(const Token& t) {
  for (const char* w : {"ALTER", "CREATE", "DROP", "GRANT", "REVOKE", "DENY", "INSERT", "UPDATE", "DELETE", "SELECT",
                        "BACKUP", "RESTORE", "USE", "PRAGMA"})
    if (t.isWord(w)) return true;
  return false;
}

}  // namespace

void Engine::ensureCatalog(sqlite3* h, const QString& name) {
  InternalScope internal(access_);
  if (hasCatalog(h)) return;
  // A database made before the catalog existed: it gets one at its first
  // opening, whoever opens it, in one transaction.
  QString reason;
  if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
    try {
      if (!hasCatalog(h)) {
        createCatalog(h);
        addRegisterRoles(h);
      }
      if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(h)));
      return;
    } catch (const Error& e) {
      reason = e.message();
      sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  } else {
    reason = QString::fromUtf8(sqlite3_errmsg(h));
  }
  // The administrator may do everything without it; a later opening tries
  // again. Anyone else would have no rights to go by.
  if (administrator_) return;
  throw Error(QStringLiteral("Database '%1' cannot be opened: it has no database roles yet, and they could not be set "
                             "up (%2).")
                  .arg(name, reason));
}

void Engine::refreshRights() {
  if (administrator_ || !handle_ || isMaster(database_)) return;
  InternalScope internal(access_);
  if (!dataVersion_ && sqlite3_prepare_v2(handle_, "PRAGMA data_version", -1, &dataVersion_, nullptr) != SQLITE_OK)
    throw Error(QString::fromUtf8(sqlite3_errmsg(handle_)));
  const int rc = sqlite3_step(dataVersion_);
  const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(dataVersion_, 0) : -1;
  sqlite3_reset(dataVersion_);
  if (rc != SQLITE_ROW) throw Error(QString::fromUtf8(sqlite3_errmsg(handle_)));
  if (version == access_.dataVersion) return;
  access_.rights = loadRights(handle_, session_.login);
  access_.dataVersion = version;
}

void Engine::runSecurityCommand(Command& cmd) {
  std::function<void(sqlite3*)> change;
  if (cmd.accept("DENY"))
    refuse(
        QStringLiteral("DENY is not supported by the embedded engine: a permission is granted or not, and REVOKE "
                       "takes a GRANT back."));
  if (cmd.accept("GRANT") || cmd.peek().isWord("REVOKE")) {
    const bool grant = !cmd.accept("REVOKE");
    const PermissionList list = readPermissions(cmd);
    QString object;
    if (list.objectPermissions) {
      cmd.expect("ON");
      object = cmd.objectName();
    }
    if (grant)
      cmd.expect("TO");
    else if (!cmd.accept("FROM"))
      cmd.expect("TO");
    const QStringList principals = readNames(cmd);
    if (grant && cmd.peek().isWord("WITH"))
      refuse(
          QStringLiteral("WITH GRANT OPTION is not supported by the embedded engine: only its administrator "
                         "grants."));
    cmd.end();
    change = [=](sqlite3* h) {
      grantOrRevoke(h, grant, list, object.isEmpty() ? QVariant() : QVariant(findObject(h, object)), principals);
    };
  } else if (cmd.accept("CREATE")) {
    const bool role = cmd.accept("ROLE");
    if (!role) cmd.expect("USER");
    const QString name = cmd.name();
    QString login = name;
    if (role) {
      if (cmd.accept("AUTHORIZATION")) {
        const QString owner = cmd.name();
        if (owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
          refuse(QStringLiteral("Cannot find the user '%1', because it does not exist or you do not have "
                                "permission.")
                     .arg(owner));
      }
    } else {
      if (cmd.accept("WITHOUT"))
        refuse(QStringLiteral("A user without a login is not supported by the embedded engine."));
      if (cmd.accept("FOR") || cmd.accept("FROM")) {
        cmd.expect("LOGIN");
        login = cmd.name();
      }
      if (cmd.accept("WITH")) {
        cmd.expect("DEFAULT_SCHEMA");
        defaultSchema(cmd);
      }
    }
    cmd.end();
    checkPrincipalName(name);
    change = [=, this](sqlite3* h) {
      if (findPrincipal(h, name))
        refuse(QStringLiteral("User, group, or role '%1' already exists in the current database.").arg(name));
      const QVariant mapped = role ? QVariant() : QVariant(userLogin(h, logins_, login));
      catalogQuery(h,
                   withNow("INSERT INTO main.sys_database_principals (name, type, login_name, create_date, "
                           "modify_date) VALUES (?1, ?2, ?3, $now, $now)"),
                   {name, role ? QStringLiteral("R") : QStringLiteral("S"), mapped});
    };
  } else if (cmd.accept("ALTER")) {
    if (cmd.accept("ROLE")) {
      const QString roleName = cmd.name();
      const bool add = cmd.accept("ADD");
      if (!add) cmd.expect("DROP");
      cmd.expect("MEMBER");
      const QString member = cmd.name();
      cmd.end();
      change = [=](sqlite3* h) {
        const std::optional<Principal> role = findPrincipal(h, roleName);
        if (!role || !role->role)
          refuse(QStringLiteral("Cannot alter the role '%1', because it does not exist or you do not have "
                                "permission.")
                     .arg(roleName));
        const std::optional<Principal> user = findPrincipal(h, member);
        if (!user)
          refuse(QStringLiteral("Cannot %1 the principal '%2', because it does not exist or you do not have "
                                "permission.")
                     .arg(add ? QStringLiteral("add") : QStringLiteral("drop"), member));
        if (user->role)
          refuse(QStringLiteral("Cannot add the principal '%1': the engine's roles take users as members, not "
                                "roles.")
                     .arg(member));
        catalogQuery(h,
                     add ? "INSERT OR IGNORE INTO main.sys_database_role_members (role_principal_id, "
                           "member_principal_id) VALUES (?1, ?2)"
                         : "DELETE FROM main.sys_database_role_members WHERE role_principal_id = ?1 AND "
                           "member_principal_id = ?2",
                     {role->id, user->id});
      };
    } else {
      cmd.expect("USER");
      const QString userName = cmd.name();
      cmd.expect("WITH");
      QString newName, login;
      do {
        if (cmd.accept("NAME")) {
          cmd.expectSymbol('=');
          newName = cmd.name();
          checkPrincipalName(newName);
        } else if (cmd.accept("LOGIN")) {
          cmd.expectSymbol('=');
          login = cmd.name();
        } else {
          cmd.expect("DEFAULT_SCHEMA");
          defaultSchema(cmd);
        }
      } while (cmd.acceptSymbol(','));
      cmd.end();
      change = [=, this](sqlite3* h) {
        const std::optional<Principal> user = findPrincipal(h, userName);
        if (!user || user->role)
          refuse(QStringLiteral("Cannot alter the user '%1', because it does not exist or you do not have "
                                "permission.")
                     .arg(userName));
        if (!newName.isEmpty()) {
          const std::optional<Principal> other = findPrincipal(h, newName);
          if (other && other->id != user->id)
            refuse(QStringLiteral("User, group, or role '%1' already exists in the current database.").arg(newName));
        }
        const QString mapped = login.isEmpty() ? user->login : userLogin(h, logins_, login, user->id);
        catalogQuery(h,
                     withNow("UPDATE main.sys_database_principals SET name = ?2, login_name = ?3, modify_date = "
                             "$now WHERE principal_id = ?1"),
                     {user->id, newName.isEmpty() ? user->name : newName, mapped});
      };
    }
  } else {
    cmd.expect("DROP");
    const bool role = cmd.accept("ROLE");
    if (!role) cmd.expect("USER");
    const bool ifExists = cmd.ifExists();
    const QString name = cmd.name();
    cmd.end();
    change = [=](sqlite3* h) {
      const std::optional<Principal> p = findPrincipal(h, name);
      if (!p || p->role != role) {
        if (ifExists) return;
        refuse(QStringLiteral("Cannot drop the %1 '%2', because it does not exist or you do not have permission.")
                   .arg(role ? QStringLiteral("role") : QStringLiteral("user"), name));
      }
      if (role && !catalogQuery(h, "SELECT 1 FROM main.sys_database_role_members WHERE role_principal_id = ?1", {p->id})
                       .isEmpty())
        refuse(QStringLiteral("The role has members. It must be empty before it can be dropped."));
      catalogQuery(h, "DELETE FROM main.sys_database_role_members WHERE member_principal_id = ?1", {p->id});
      catalogQuery(h, "DELETE FROM main.sys_database_permissions WHERE grantee_principal_id = ?1", {p->id});
      catalogQuery(h, "DELETE FROM main.sys_database_principals WHERE principal_id = ?1", {p->id});
    };
  }

  requireAdministrator();
  if (isMaster(database_))
    refuse(
        QStringLiteral("The master database holds the engine's logins only: roles, users and permissions "
                       "belong to a database; USE it first."));
  ensureCatalog(handle_, database_);
  InternalScope internal(access_);
  if (!hasCatalog(handle_))
    refuse(QStringLiteral("Database '%1' has no database roles yet, and they could not be set up: try again when no "
                          "other client is writing to it.")
               .arg(database_));
  CatalogChange catalog(handle_);
  change(handle_);
  catalog.commit();
}

void Engine::runIf(const QString& text, qsizetype& pos, const Params& params, Outcome& out,
                   const ResultSink& onResult) {
  Lexer lex(text, pos);
  lex.next();  // IF
  const qsizetype conditionStart = lex.pos();
  // The condition: up to the first word outside parentheses that begins a
  // statement.
  qsizetype statementStart = -1;
  int depth = 0;
  for (Token t = lex.next(); t.kind != Token::End && !(depth == 0 && t.isSymbol(';')); t = lex.next()) {
    if (t.isSymbol('(')) ++depth;
    if (t.isSymbol(')')) --depth;
    if (depth == 0 && t.isWord("BEGIN"))
      refuse(
          QStringLiteral("IF takes one statement in each branch here: BEGIN ... END blocks are not supported by "
                         "the embedded engine."));
    if (depth == 0 && beginsStatement(t) && !lex.peek().isSymbol('(')) {
      statementStart = t.start;
      break;
    }
  }
  if (statementStart < 0 || sql::atEnd(text.left(statementStart), conditionStart))
    refuse(QStringLiteral("Incorrect syntax near 'IF': it needs a condition and a statement."));
  // Each branch runs to the ';' or the end of the batch; the first branch
  // ends at an ELSE outside parentheses and CASE expressions too.
  struct Branch {
    qsizetype start, end, next;
    bool elseFollows;
  };
  auto branchFrom = [&](qsizetype from, bool stopAtElse) {
    Lexer b(text, from);
    int parens = 0, cases = 0;
    for (Token t = b.next();; t = b.next()) {
      if (t.kind == Token::End) return Branch{from, text.size(), text.size(), false};
      if (parens == 0 && t.isSymbol(';')) return Branch{from, t.start, t.end, false};
      if (t.isSymbol('(')) ++parens;
      if (t.isSymbol(')')) --parens;
      if (t.isWord("CASE")) ++cases;
      if (t.isWord("END") && cases > 0) --cases;
      if (stopAtElse && parens == 0 && cases == 0 && t.isWord("ELSE")) return Branch{from, t.start, t.end, true};
    }
  };
  const Branch then = branchFrom(statementStart, true);
  const Branch otherwise = then.elseFollows ? branchFrom(then.next, false) : Branch{0, 0, then.next, false};
  pos = otherwise.next;

  const QString probe = QStringLiteral("SELECT CASE WHEN (%1) THEN 1 ELSE 0 END")
                            .arg(text.mid(conditionStart, statementStart - conditionStart));
  qsizetype probePos = 0;
  sqlite3_stmt* st = prepare(probe, probePos);
  int holds = 0;
  try {
    if (!st || !sql::atEnd(probe, probePos)) refuse(QStringLiteral("Incorrect syntax in the condition of IF."));
    bind(st, params);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) fail(sqlite3_reset(st));
    holds = sqlite3_column_int(st, 0);
  } catch (...) {
    sqlite3_finalize(st);
    throw;
  }
  sqlite3_finalize(st);
  const Branch& chosen = holds ? then : otherwise;
  if (chosen.end > chosen.start) runText(text.mid(chosen.start, chosen.end - chosen.start), params, out, onResult);
}

}  // namespace db::embedded
