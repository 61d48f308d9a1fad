#pragma once
// Roles of our own in the item models, shared by the libraries that fill
// models and those that read them.

#include <Qt>

namespace platform {

// The header role that carries a grid column's field name (the name the
// data knows it by), beside its title in Qt::DisplayRole.
inline constexpr int kFieldNameRole = Qt::UserRole + 100;

}  // namespace platform
