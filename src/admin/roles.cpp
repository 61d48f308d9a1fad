#include "admin/roles.h"

#include "admin/statements.h"
#include "db/connection.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "lang/strings.h"

namespace admin {

namespace {

const lang::Text& roleText(rights::Role role) {
  switch (role) {
    case rights::Role::Administrator: return lang::kRoleAdministrator;
    case rights::Role::DepartmentHead: return lang::kRoleDepartmentHead;
    case rights::Role::Responsible: return lang::kRoleResponsible;
    case rights::Role::Observer: break;
  }
  return lang::kRoleObserver;
}

constexpr rights::Role kRoles[] = {rights::Role::Administrator, rights::Role::DepartmentHead, rights::Role::Responsible,
                                   rights::Role::Observer};

}  // namespace

QString roleTitle(rights::Role role) { return lang::TranslateText(roleText(role)); }

QString roleShown(std::optional<int> id, const QString& stored) {
  for (const rights::Role role : kRoles) {
    const bool builtIn = stored.compare(QString::fromUtf8(roleText(role).builtIn), Qt::CaseInsensitive) == 0;
    const bool same = id ? rights::roleFromId(*id) == role : true;
    if (same && (builtIn || (id && stored.isEmpty()))) return roleTitle(role);
  }
  return stored;
}

void requirePrintable(const QString& name) {
  for (const QChar c : name)
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      throw lang::Refusal(lang::TranslateText(lang::kMsgNameHasControlCharacters));
}

rights::Role currentRole(db::Connection& connection) {
  const db::Result r = connection.query(currentRole().text(connection.dialect()));
  return r.rows.isEmpty() ? rights::Role::Observer : rights::roleFromId(r.rows[0][0].toInt());
}

void requireRole(db::Connection& connection, const rights::RoleRecord* user, bool (*may)(rights::Role),
                 const lang::Text& refusal) {
  if (!user || !may(user->role) || !may(currentRole(connection))) throw lang::Refusal(lang::TranslateText(refusal));
}

}  // namespace admin
