#include "register/importer.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <limits>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/error.h"
#include "lang/language.h"
#include "lang/languagelist.h"
#include "lang/refusal.h"
#include "register/editorfields.h"
#include "register/fieldtext.h"
#include "register/recordschema.h"
#include "register/registersettings.h"
#include "register/statements.h"

namespace registry {
namespace {

using Kind = ImportField::Kind;

QString normalized(const QString& text) { return text.simplified().toCaseFolded(); }

// Every language file beside the program, read once per call.
QList<lang::LanguageFile> languageFiles() {
  QList<lang::LanguageFile> files;
  for (const lang::LanguageEntry& entry : lang::availableLanguages()) {
    try {
      if (auto file = lang::LanguageFile::load(entry.path)) files.append(std::move(*file));
    } catch (const std::exception&) {
      // A file that cannot be read offers no titles; the others still do.
    }
  }
  return files;
}

QMetaType metaType(Kind kind) {
  switch (kind) {
    case Kind::Date: return QMetaType(QMetaType::QDate);
    case Kind::Number: return QMetaType(QMetaType::Double);
    case Kind::Whole:
    case Kind::Person:
    case Kind::Category:
    case Kind::Department: return QMetaType(QMetaType::LongLong);
    case Kind::Flag: return QMetaType(QMetaType::Bool);
    default: return QMetaType(QMetaType::QString);
  }
}

// The stored type texts and every language's names for them.
QHash<QString, QString> typeNames() {
  const QString license = QStringLiteral("Лицензия"), contract = QStringLiteral("Договор");
  QHash<QString, QString> names{{normalized(license), license},
                                {normalized(contract), contract},
                                {normalized(QString::fromUtf8(lang::kTypeLicense.builtIn)), license},
                                {normalized(QString::fromUtf8(lang::kTypeContract.builtIn)), contract}};
  for (const lang::LanguageFile& file : languageFiles()) {
    const auto add = [&](const std::optional<QString>& name, const QString& stored) {
      if (name && !name->trimmed().isEmpty()) names.insert(normalized(*name), stored);
    };
    add(file.value(QStringLiteral("Form1.DBCombobox1"), QStringLiteral("Item0")), license);
    add(file.value(QStringLiteral("Form1.DBCombobox1"), QStringLiteral("Item1")), contract);
    add(file.value(QStringLiteral("Strings"), QString::fromUtf8(lang::kTypeLicense.key)), license);
    add(file.value(QStringLiteral("Strings"), QString::fromUtf8(lang::kTypeContract.key)), contract);
  }
  return names;
}

// A name looked up in a list of (id, name): its id, or the message why not.
struct Found {
  std::optional<int> id;
  QString problem;
};
Found findName(const QList<std::pair<int, QString>>& list, const QString& text, const QString& title) {
  const QString wanted = normalized(text);
  Found found;
  int matches = 0;
  for (const auto& [id, name] : list)
    if (normalized(name) == wanted) {
      if (!matches++) found.id = id;
    }
  if (matches == 1) return found;
  found.id.reset();
  found.problem = matches == 0 ? lang::TranslateText(lang::kMsgNameNotInList).arg(title, text)
                               : lang::TranslateText(lang::kMsgImportAmbiguousName).arg(title, text);
  return found;
}

// How the import reads a cell of a field of this kind.
ImportField::Kind importKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::Date: return Kind::Date;
    case FieldKind::Money: return Kind::Number;
    case FieldKind::Whole: return Kind::Whole;
    case FieldKind::Flag: return Kind::Flag;
    case FieldKind::Person: return Kind::Person;
    case FieldKind::Category: return Kind::Category;
    case FieldKind::Department: return Kind::Department;
    case FieldKind::RecordType: return Kind::Type;
    case FieldKind::Currency: return Kind::Currency;
    default: return Kind::Text;
  }
}

}  // namespace

const QList<ImportField>& importFields() {
  static const QList<ImportField> fields = [] {
    QList<ImportField> out;
    for (const RecordField* f : fieldsInOrder(&RecordField::importOrder)) {
      const FieldKind kind = f->importKind == FieldKind::Other ? f->kind : f->importKind;
      out.append({QString::fromUtf8(f->field), QString::fromUtf8(f->importColumn ? f->importColumn : f->column),
                  importKind(kind), f->required});
    }
    return out;
  }();
  return fields;
}

QString importFieldTitle(const QString& field) {
  if (const lang::LanguageFile* file = lang::currentLanguageFile())
    if (auto title = file->value(QStringLiteral("Fields"), field); title && !title->isEmpty()) return *title;
  const RecordField* f = recordField(field);
  return f && f->gridTitle ? QString::fromUtf8(f->gridTitle) : field;
}

int importFieldIndex(const QString& field) {
  const QList<ImportField>& fields = importFields();
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].field == field) return i;
  return -1;
}

QList<int> matchColumns(const QStringList& headers) {
  // Every name a field goes by; the first field to claim a name keeps it.
  QHash<QString, int> names;
  const QList<ImportField>& fields = importFields();
  for (int i = 0; i < fields.size(); ++i) {
    names.insert(normalized(fields[i].field), i);
    names.insert(normalized(fields[i].column), i);
  }
  for (const lang::LanguageFile& file : languageFiles())
    for (int i = 0; i < fields.size(); ++i)
      if (auto title = file.value(QStringLiteral("Fields"), fields[i].field); title && !title->trimmed().isEmpty())
        if (!names.contains(normalized(*title))) names.insert(normalized(*title), i);
  QList<int> match;
  QSet<int> taken;
  for (const QString& header : headers) {
    const int field = names.value(normalized(header), -1);
    const bool free = field >= 0 && !taken.contains(field);
    if (free) taken.insert(field);
    match.append(free ? field : -1);
  }
  return match;
}

QString duplicateKey(const QString& contract, const QString& name) {
  return normalized(contract) + u'\n' + normalized(name);
}

ImportLookups readImportLookups(db::Connection& connection) {
  ImportLookups lookups;
  const auto pairs = [&](const db::Statement& statement, const char* id, const char* name) {
    QList<std::pair<int, QString>> list;
    const db::Result r = connection.query(statement.text(connection.dialect()));
    for (int row = 0; row < r.rows.size(); ++row)
      list.append({r.value(row, QString::fromUtf8(id)).toInt(), r.value(row, QString::fromUtf8(name)).toString()});
    return list;
  };
  lookups.persons = pairs(qContacts(), "WorkerID", "FIO");
  lookups.categories = pairs(qCat(), "CatID", "catName");
  lookups.departments = pairs(qDepts(), "ID", "DeptName");
  const db::Result live = connection.query(QStringLiteral("select docName, name from licenses where dtdelete is null"));
  for (int row = 0; row < live.rows.size(); ++row)
    lookups.existing.insert(duplicateKey(live.value(row, QStringLiteral("docName")).toString(),
                                         live.value(row, QStringLiteral("name")).toString()));
  lookups.defaultCurrency = readRegisterSettings(connection).defaultCurrency;
  return lookups;
}

std::optional<bool> flagFromText(const QString& text) {
  static const QSet<QString> yes{QStringLiteral("+"),         QStringLiteral("1"),         QStringLiteral("x"),
                                 QStringLiteral("✓"),         QStringLiteral("да"),        QStringLiteral("yes"),
                                 QStringLiteral("true"),      QStringLiteral("ja"),        QStringLiteral("wahr"),
                                 QStringLiteral("oui"),       QStringLiteral("vrai"),      QStringLiteral("sí"),
                                 QStringLiteral("si"),        QStringLiteral("sim"),       QStringLiteral("vero"),
                                 QStringLiteral("verdadero"), QStringLiteral("verdadeiro")};
  static const QSet<QString> no{QStringLiteral(""),     QStringLiteral("-"),      QStringLiteral("0"),
                                QStringLiteral("нет"),  QStringLiteral("no"),     QStringLiteral("false"),
                                QStringLiteral("nein"), QStringLiteral("falsch"), QStringLiteral("non"),
                                QStringLiteral("faux"), QStringLiteral("não"),    QStringLiteral("nao"),
                                QStringLiteral("falso")};
  const QString t = normalized(text);
  if (yes.contains(t)) return true;
  if (no.contains(t)) return false;
  return std::nullopt;
}

ImportCancelled::ImportCancelled() : lang::Refusal(lang::TranslateText(lang::kImportCancelled)) {}

int ImportCheck::duplicates() const {
  return int(std::count_if(records.cbegin(), records.cend(), [](const ImportRecord& r) { return r.duplicate; }));
}

ImportCheck checkImport(const QList<QStringList>& sheet, const QList<int>& match, const ImportLookups& lookups,
                        const rights::RoleRecord& user, const RowProgress& progress) {
  const QList<ImportField>& fields = importFields();
  const QHash<QString, QString> types = typeNames();
  // The column of each field, -1 where no column fills it.
  QList<int> columnOf(fields.size(), -1);
  for (int c = 0; c < match.size(); ++c)
    if (match[c] >= 0 && match[c] < fields.size() && columnOf[match[c]] < 0) columnOf[match[c]] = c;

  ImportCheck check;
  QSet<QString> seen = lookups.existing;
  const int rows = int(qMax(sheet.size() - 1, qsizetype(0)));
  const int every = qMax(1, rows / 100);
  for (int row = 1; row < sheet.size(); ++row) {
    if (progress && row % every == 0 && !progress(row - 1, rows)) throw ImportCancelled();
    const QStringList& cells = sheet[row];
    if (std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return c.trimmed().isEmpty(); })) continue;
    ++check.dataRows;
    ImportRecord record;
    record.row = row;
    bool ok = true;
    const auto problem = [&](int column, const QString& text) {
      check.problems.append({row, column, text});
      check.problemRows.insert(row);
      ok = false;
    };
    for (int f = 0; f < fields.size(); ++f) {
      const ImportField& field = fields[f];
      const int column = columnOf[f];
      const QString title = importFieldTitle(field.field);
      const QString raw = column >= 0 && column < cells.size() ? cells[column] : QString();
      const QString text = raw.trimmed();
      if (column < 0) {
        if (field.required) problem(-1, lang::TranslateText(lang::kMsgImportNoExpiry).arg(title));
        continue;
      }
      if (text.isEmpty()) {
        if (field.required) {
          problem(column, lang::TranslateText(lang::kMsgImportNoExpiry).arg(title));
          continue;
        }
        // A blank flag is off, as the export writes it; any other blank
        // cell is no value.
        record.values.insert(field.column, field.kind == Kind::Flag ? QVariant(false) : QVariant(metaType(field.kind)));
        continue;
      }
      switch (field.kind) {
        case Kind::Text:
        case Kind::Type: {
          QString value = text;
          if (field.kind == Kind::Type) {
            value = types.value(normalized(text));
            if (value.isEmpty()) {
              problem(column, lang::TranslateText(lang::kMsgNameNotInList).arg(title, text));
              break;
            }
          }
          try {
            requireTextFits(field.field, value, title);
          } catch (const lang::Refusal& e) {
            problem(column, e.message());
            break;
          }
          record.values.insert(field.column, value);
          break;
        }
        case Kind::Date:
        case Kind::Number:
        case Kind::Whole: {
          QVariant value;
          try {
            value = db::convertForField(text, metaType(field.kind), title);
          } catch (const db::Error&) {
          }
          const bool fits = field.kind != Kind::Whole || (value.isValid() && value.toLongLong() >= 0 &&
                                                          value.toLongLong() <= std::numeric_limits<int>::max());
          if (!value.isValid() || value.isNull() || !fits) {
            const lang::Text& message = field.kind == Kind::Date    ? lang::kMsgNotADate
                                        : field.kind == Kind::Whole ? lang::kMsgNotAWholeNumber
                                                                    : lang::kMsgNotANumber;
            problem(column, lang::TranslateText(message).arg(title, text));
            break;
          }
          // The ranges the editor holds a field to (a notice period, a
          // renewal term).
          try {
            record.values.insert(field.column, checkedValue(field.field, value, title));
          } catch (const lang::Refusal& e) {
            problem(column, e.message());
          }
          break;
        }
        case Kind::Currency: {
          try {
            record.values.insert(field.column, checkedValue(field.field, text, title));
          } catch (const lang::Refusal& e) {
            problem(column, e.message());
          }
          break;
        }
        case Kind::Flag: {
          const std::optional<bool> flag = flagFromText(text);
          if (!flag)
            problem(column, lang::TranslateText(lang::kMsgImportNotAFlag).arg(title, text));
          else
            record.values.insert(field.column, *flag);
          break;
        }
        case Kind::Person:
        case Kind::Category:
        case Kind::Department: {
          const auto& list = field.kind == Kind::Person     ? lookups.persons
                             : field.kind == Kind::Category ? lookups.categories
                                                            : lookups.departments;
          const Found found = findName(list, text, title);
          if (!found.id) {
            problem(column, found.problem);
            break;
          }
          if (field.kind == Kind::Department && !rights::mayAssignDepartment(user, *found.id)) {
            problem(column, lang::TranslateText(lang::kMsgImportOtherDepartment).arg(title, text));
            break;
          }
          record.values.insert(field.column, qlonglong(*found.id));
          break;
        }
      }
    }
    // A row without a currency takes the register's; a record that renews
    // by itself needs its renewal term.
    if (const int c = importFieldIndex(QString::fromUtf8(kCurrencyField));
        c >= 0 && record.values.value(fields[c].column).isNull())
      record.values.insert(fields[c].column, lookups.defaultCurrency);
    if (const int a = importFieldIndex(QString::fromUtf8(kAutoRenewField)),
        m = importFieldIndex(QString::fromUtf8(kRenewMonthsField));
        ok && a >= 0 && m >= 0) {
      try {
        requireRenewalTerm(record.values.value(fields[a].column), record.values.value(fields[m].column),
                           importFieldTitle(fields[m].field));
      } catch (const lang::Refusal& e) {
        problem(columnOf[m] >= 0 ? columnOf[m] : columnOf[a], e.message());
      }
    }
    // A record without a department is given the importing head's own,
    // so that its author may edit it later.
    const QVariant dept = record.values.value(QStringLiteral("DeptID"));
    if (dept.isNull()) {
      const int own = rights::newRecordDepartment(user);
      record.values.insert(QStringLiteral("DeptID"),
                           own > 0 ? QVariant(qlonglong(own)) : QVariant(QMetaType(QMetaType::LongLong)));
    }
    if (!ok) continue;
    const QString key = duplicateKey(record.values.value(QStringLiteral("docName")).toString(),
                                     record.values.value(QStringLiteral("name")).toString());
    record.duplicate = seen.contains(key);
    seen.insert(key);
    check.records.append(std::move(record));
  }
  if (progress && !progress(rows, rows)) throw ImportCancelled();
  return check;
}

int writeImport(db::Connection& connection, const QList<ImportRecord>& records, bool withDuplicates,
                const rights::RoleRecord& user, const QString& author, const RowProgress& progress) {
  // Every column an import fills, and who wrote the record when.
  static const QString insert = [] {
    QStringList columns;
    for (const ImportField& field : importFields()) columns.append(field.column);
    columns << QStringLiteral("lastChange") << QStringLiteral("lastChangeUser");
    return QStringLiteral("insert into licenses ([%1]) values (:%2)")
        .arg(columns.join(QStringLiteral("], [")), columns.join(QStringLiteral(", :")));
  }();
  const auto refused = [](const QString& name) {
    return lang::Refusal(lang::TranslateText(lang::kMsgNoRightToChange).arg(name));
  };
  const int total = int(std::count_if(records.cbegin(), records.cend(),
                                      [&](const ImportRecord& r) { return withDuplicates || !r.duplicate; }));
  const int every = qMax(1, total / 100);
  int written = 0;
  const QDateTime now = QDateTime::currentDateTime();
  db::Transaction transaction(connection);
  // The rights as the user signed in and as the register gives them now.
  const rights::RoleRecord current = readRole(connection);
  if (progress && !progress(0, total)) throw ImportCancelled();
  for (const ImportRecord& record : records) {
    if (record.duplicate && !withDuplicates) continue;
    const QString name = record.values.value(QStringLiteral("name")).toString();
    if (!rights::mayImport(user.role) || !rights::mayImport(current.role)) throw refused(name);
    if (const QVariant dept = record.values.value(QStringLiteral("DeptID"));
        !dept.isNull() &&
        (!rights::mayAssignDepartment(user, dept.toInt()) || !rights::mayAssignDepartment(current, dept.toInt())))
      throw refused(name);
    db::Params params{{QStringLiteral("lastChange"), now}, {QStringLiteral("lastChangeUser"), author}};
    for (const ImportField& field : importFields()) {
      // A flag no column fills is on, as for a record typed in the editor,
      // save the auto-renewal, which a new record starts without.
      const bool on = field.kind == Kind::Flag && field.field != QString::fromUtf8(kAutoRenewField);
      const QVariant fallback = field.kind == Kind::Flag ? QVariant(on) : QVariant(metaType(field.kind));
      params.insert(field.column, record.values.value(field.column, fallback));
    }
    connection.execute(insert, params);
    ++written;
    if (progress && written < total && written % every == 0 && !progress(written, total)) throw ImportCancelled();
  }
  // The last word before the commit, which nothing stops.
  if (progress && !progress(total, total)) throw ImportCancelled();
  transaction.commit();
  return written;
}

}  // namespace registry
