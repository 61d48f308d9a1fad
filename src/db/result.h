#pragma once

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "db/params.h"

namespace db {

// What a statement's text is written in.
enum class Dialect {
  TSql,      // SQL Server
  Embedded,  // the embedded engine
};

// A whole result set held on the client. Values are typed from the column
// types: whole numbers, double, bool (BIT), QDate (DATE), QDateTime
// (DATETIME), QString; NULL is a null QVariant of the column's type where it
// is known.
struct Result {
  QStringList columns;
  QList<QMetaType> types;  // QMetaType() where the engine does not say
  QList<QVariantList> rows;

  int columnIndex(const QString& name) const;  // case-insensitive, -1 when absent
  QVariant value(int row, const QString& column) const;
};

// How a backend passes a value of a parameter: what its type says, whatever
// width of number or kind of date the caller used.
enum class ValueKind { Bool, Integer, Real, Date, DateTime, Time, Bytes, Text };
ValueKind valueKind(QMetaType type);

// Receives each result set of a command text as its statement completes, in
// the order of the statements; what it throws ends the run there.
using ResultSink = std::function<void(const Result&)>;

// What running a command text gave.
struct Outcome {
  Result result;  // the first result set the text produced
  bool hasResult = false;
  qint64 rowsAffected = 0;  // rows changed by the statements themselves
};

}  // namespace db
