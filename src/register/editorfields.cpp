#include "register/editorfields.h"

#include <algorithm>

#include "register/recordschema.h"

namespace registry {

const QList<EditorField>& editorFields() {
  static const QList<EditorField> fields = [] {
    QList<EditorField> out;
    for (const RecordField* f : fieldsInOrder(&RecordField::editorOrder))
      out.append({QString::fromUtf8(f->field), QString::fromUtf8(f->editor), QString::fromUtf8(f->twin),
                  QString::fromUtf8(f->twinShows ? f->twinShows : f->field)});
    return out;
  }();
  return fields;
}

}  // namespace registry
