#pragma once
// A fixed statement of the client, twice: the T-SQL text as the client sends
// it to SQL Server, line by line, and the embedded engine's equivalent, which
// answers with the same columns and the same rows.

#include <QString>
#include <initializer_list>

#include "db/result.h"

namespace db {

struct Statement {
  const char* name;  // the query object's name
  QString tsql;      // lines joined with CR LF
  QString embedded;

  const QString& text(Dialect dialect) const { return dialect == Dialect::TSql ? tsql : embedded; }
};

// Lines of a statement as stored, joined with CR LF.
QString statementLines(std::initializer_list<const char*> lines);

}  // namespace db
