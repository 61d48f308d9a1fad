#include "admin/roles.h"

#include "lang/language.h"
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

}  // namespace admin
