#include "register/editorfields.h"

#include <algorithm>

#include "register/recordschema.h"

namespace registry {

const QList<EditorField>& editorFields() {
  static const QList<EditorField> fields = [] {
    QList<const RecordField*> edited;
    for (const RecordField& f : recordFields())
      if (f.editorOrder >= 0) edited.append(&f);
    std::sort(edited.begin(), edited.end(), [](auto* a, auto* b) { return a->editorOrder < b->editorOrder; });
    QList<EditorField> out;
    for (const RecordField* f : edited)
      out.append({QString::fromUtf8(f->field), QString::fromUtf8(f->editor), QString::fromUtf8(f->twin),
                  QString::fromUtf8(f->twinShows ? f->twinShows : f->field)});
    return out;
  }();
  return fields;
}

}  // namespace registry
