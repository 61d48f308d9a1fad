#include "registry/editorfields.h"

namespace registry {

const QList<EditorField>& editorFields() {
  static const QList<EditorField> fields = [] {
    auto f = [](const char* field, const char* editor, const char* twin, const char* shown = nullptr) {
      return EditorField{QString::fromUtf8(field), QString::fromUtf8(editor), QString::fromUtf8(twin),
                         QString::fromUtf8(shown ? shown : field)};
    };
    return QList<EditorField>{
        f("Наименование", "DBEdit1", "gDBEdit1"),
        f("Описание", "DBEdit2", "gDBEdit2"),
        f("url", "DBEdit3", "gDBEdit3"),
        f("Стоимость", "DBEdit4", "gDBEdit4"),
        f("Количество", "DBEdit9", "gDBEdit9"),
        f("Дата начала", "DBEdit5", "gDBEdit5"),
        f("Дата окончания", "DBEdit6", "gDBEdit6"),
        f("Номер договора", "DBEdit7", "gDBEdit7"),
        f("Наименование контрагента", "DBEdit8", "gDBEdit8"),
        f("Тип", "DBCombobox1", "gDBCombobox1"),
        f("category", "DBLookupComboBox1", "gDBLookupCombobox1", "Категория"),
        f("responsible", "DBLookupComboBox2", "gDBLookUpComboBox2", "Ответственный"),
        f("DeptID", "DBLookupComboBox3", "gDBLookupCombobox3", "Отдел"),
        f("За 15 дней", "DBCheckBox1", "gDBCheckBox1"),
        f("За 30 дней", "DBCheckBox2", "gDBCheckbox2"),
        f("За 90 дней", "DBCheckBox3", "gDBCheckBox3"),
    };
  }();
  return fields;
}

}  // namespace registry
