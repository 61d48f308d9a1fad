#pragma once
// The register's roles as the user reads them: the change log, the users
// window and the main window's status bar show them so.

#include <QString>
#include <optional>

#include "rights/rights.h"

namespace admin {

// The role's name in the user's language.
QString roleTitle(rights::Role role);
// What a role reads as, from its number (none when unknown) and its name as
// stored: one of the four roles under its built-in name (the name the
// database is made with) in the user's language; a name of the site's own
// as stored.
QString roleShown(std::optional<int> id, const QString& stored);

}  // namespace admin
