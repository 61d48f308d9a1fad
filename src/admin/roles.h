#pragma once
// The register's roles as the user reads them (the change log, the users
// window and the main window's status bar show them so), and what a write of
// the administration windows checks as it writes: the role now, and a
// name's characters.

#include <QString>
#include <optional>

#include "rights/rights.h"

namespace db {
class Connection;
}
namespace lang {
struct Text;
}

namespace admin {

// The role the connection's login has now, read from the register (a
// second administrator may have changed it since the sign-in): a write
// checks it as it writes. Throws db::Error.
rights::Role currentRole(db::Connection& connection);

// Throws lang::Refusal with `refusal` unless both the role the user signed
// in with (none: refused) and the role the register gives them now pass
// `may`.
void requireRole(db::Connection& connection, const rights::RoleRecord* user, bool (*may)(rights::Role),
                 const lang::Text& refusal);

// Throws lang::Refusal unless `name` (of a department, a category) is
// free of line breaks and other control characters, which a paste can
// bring into a one-line field.
void requirePrintable(const QString& name);

// The role's name in the user's language.
QString roleTitle(rights::Role role);
// What a role reads as, from its number (none when unknown) and its name as
// stored: one of the four roles under its built-in name (the name the
// database is made with) in the user's language; a name of the site's own
// as stored.
QString roleShown(std::optional<int> id, const QString& stored);

}  // namespace admin
