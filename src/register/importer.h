#pragma once
// The import of records from a sheet (the rows of a CSV or XLSX file): its
// columns matched to the register's fields by their headers, every row
// checked as the editor checks a typed record, and the good rows written in
// one transaction. No window here; the import window shows what these give.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "lang/refusal.h"
#include "rights/rights.h"

namespace db {
class Connection;
}

namespace registry {

// A register field that an import can fill.
struct ImportField {
  enum class Kind { Text, Date, Number, Whole, Flag, Person, Category, Department, Type, Currency };
  QString field;   // the list's field name, which the grid's title stands for
  QString column;  // the column of licenses it is written to
  Kind kind = Kind::Text;
  bool required = false;  // the expiry date
};
// In the grid's order of columns.
const QList<ImportField>& importFields();
// The title the grid shows for a list field in the current language.
QString importFieldTitle(const QString& field);
// The index in importFields() of a list field name; -1 when none.
int importFieldIndex(const QString& field);

// The field each column of a sheet fills, matched by its header: the list's
// own field names (the export's headers), the licenses columns, and the
// grid's titles in every language file beside the program, without regard to
// letter case and blanks. -1 for a column that fills nothing (unknown, or a
// field an earlier column took already).
QList<int> matchColumns(const QStringList& headers);

// What rows are checked against, read from the register.
struct ImportLookups {
  QList<std::pair<int, QString>> persons;      // WorkerID, FIO
  QList<std::pair<int, QString>> categories;   // live categories: CatID, catName
  QList<std::pair<int, QString>> departments;  // ID, DeptName
  // The live records' keys (duplicateKey of contract number and name).
  QSet<QString> existing;
  // The currency of a row that gives none: the register's default.
  QString defaultCurrency = QStringLiteral("RUB");
};
// Reads them on `connection`: the persons and departments the user may give a
// record, the live categories and records.
ImportLookups readImportLookups(db::Connection& connection);
// The key under which two records count as the same: contract number and
// name, trimmed, without regard to letter case.
QString duplicateKey(const QString& contract, const QString& name);

// A problem of one cell (column >= 0) or of a whole row (column -1); row is
// the sheet's row index (0 the header).
struct ImportProblem {
  int row = 0;
  int column = -1;
  QString text;
};

// A row ready to write: its values by licenses column.
struct ImportRecord {
  int row = 0;  // the sheet's row index
  QHash<QString, QVariant> values;
  bool duplicate = false;  // a live record (or an earlier row) has its contract number and name
};

struct ImportCheck {
  QList<ImportRecord> records;  // the rows without problems, in sheet order
  QList<ImportProblem> problems;
  QSet<int> problemRows;  // sheet rows with a problem
  int dataRows = 0;       // rows below the header that hold anything
  int duplicates() const;
};

// Told how far a long step has come, `done` of `total` rows, now and then
// and once at the end; answers false to stop the step, which then throws
// ImportCancelled.
using RowProgress = std::function<bool(int done, int total)>;

// The user stopped a reading or a write: nothing was kept. Its text says so
// in the user's language.
class ImportCancelled : public lang::Refusal {
 public:
  ImportCancelled();
};

// Checks every row below the header of `sheet` with the columns filling the
// fields `match` gives (matchColumns()), for `user` importing.
ImportCheck checkImport(const QList<QStringList>& sheet, const QList<int>& match, const ImportLookups& lookups,
                        const rights::RoleRecord& user, const RowProgress& progress = {});

// Writes the records (those marked duplicate only with `withDuplicates`) as
// new records in one transaction: all of them or, on any error, none, each
// recorded as changed by `author` now. The rights of `user` are checked as
// it writes: the user imports at all, and gives each record a department
// they may assign. Answers the number written. Throws db::Error.
// `progress` hears of each record written, of the records to write; its
// call with done == total comes last, just before the commit: a false
// answer up to it rolls the whole write back (ImportCancelled), after it
// the commit can no longer be stopped.
int writeImport(db::Connection& connection, const QList<ImportRecord>& records, bool withDuplicates,
                const rights::RoleRecord& user, const QString& author, const RowProgress& progress = {});

// The text of a flag cell: "+", "1", "x", yes in the languages of the
// program's files; "", "-", "0", no. Nothing for any other text.
std::optional<bool> flagFromText(const QString& text);

}  // namespace registry
