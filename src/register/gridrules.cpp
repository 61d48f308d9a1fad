#include "register/gridrules.h"

#include "register/recordschema.h"

namespace registry {

bool isFlagField(const QString& field) {
  const RecordField* f = recordField(field);
  return f && f->kind == FieldKind::Flag;
}

QString sortExpression(const QString& field) {
  const RecordField* f = recordField(field);
  return f && f->sortBy ? QString::fromUtf8(f->sortBy) : QString();
}

}  // namespace registry
