#pragma once
// What differs between the engines in the statements the data layer writes
// itself: one object per dialect, so that the writers hold no branches on
// the engine.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include "db/result.h"

namespace db {

class SqlDialect {
 public:
  virtual ~SqlDialect() = default;
  // The collation under which text compares exactly, letter case included,
  // with its keyword: " COLLATE ...".
  virtual QString exactCollation() const = 0;
  // The condition that `column` still holds `old`, the value it was read
  // with, passed as parameter `param` (":name"); `type` is the field's type
  // as the result gave it. Not for nulls.
  virtual QString holdsValue(const QString& column, const QString& param, QMetaType type,
                             const QVariant& old) const = 0;
};

const SqlDialect& sqlDialect(Dialect dialect);

}  // namespace db
