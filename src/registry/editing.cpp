#include "registry/editing.h"

#include <QUrl>

#include "db/dataset.h"
#include "db/error.h"
#include "lang/language.h"

namespace registry {

bool rowAllowed(const UserRights& user, const QVariant& rowDeptId, const QVariant& rowLogin) {
  switch (user.roleId) {
    case 1:
      return true;
    case 2:
      return !rowDeptId.isNull() && rowDeptId.toLongLong() == user.deptId;
    case 3:
      // Logins compare as the server compares them, without letter case.
      return !rowLogin.isNull() && !user.login.isEmpty() &&
             rowLogin.toString().compare(user.login, Qt::CaseInsensitive) == 0;
    default:
      return false;
  }
}

QString dateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QDate dateFromText(const QString& text) {
  bool y = false, m = false, d = false;
  const QDate date(text.mid(0, 4).toInt(&y), text.mid(5, 2).toInt(&m), text.mid(8, 2).toInt(&d));
  if (!y || !m || !d || !date.isValid())
    throw db::Error(QStringLiteral("'%1' is not a valid date.").arg(text));
  return date;
}

bool looksLikeLink(const QString& text) {
  return text.contains(QLatin1String("http")) && text.contains(QLatin1String("://"));
}

bool isWebAddress(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

void refuseText(QMetaType type, const QString& text, const QString& title) {
  QString message;
  switch (type.id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      message = lang::TranslateText(QStringLiteral("Msg.NotADate"),
                                    QStringLiteral("Поле «%1»: «%2» не является датой. Укажите дату в виде ГГГГ-ММ-ДД."));
      break;
    case QMetaType::Int:
    case QMetaType::LongLong:
      message = lang::TranslateText(QStringLiteral("Msg.NotAWholeNumber"),
                                    QStringLiteral("Поле «%1»: «%2» не является целым числом."));
      break;
    default:
      message = lang::TranslateText(QStringLiteral("Msg.NotANumber"), QStringLiteral("Поле «%1»: «%2» не является числом."));
  }
  throw db::Error(message.arg(title, text));
}

QVariant valueFromText(const QString& text, QMetaType type, const QString& title) {
  if (text.trimmed().isEmpty()) return QVariant(type);
  try {
    return db::convertForField(text, type, title);
  } catch (const db::Error&) {
    refuseText(type, text, title);
  }
}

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
