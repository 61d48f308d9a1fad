#pragma once
// The engine behind a Connection. A backend is chosen from the connection
// string's Data Source when the connection opens; its callers only ever see
// Connection.

#include <memory>

#include "db/connectionstring.h"
#include "db/result.h"

namespace db {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Dialect dialect() const = 0;
  virtual QString login() const = 0;     // what SUSER_NAME() answers
  virtual QString database() const = 0;  // the current database
  // Runs a command text (one or more statements) with its parameters bound.
  // Every result set goes to `onResult`, when given, as soon as its
  // statement is done; an error in a later statement comes after the sets
  // of the earlier ones.
  virtual Outcome run(const QString& sql, const Params& params, const ResultSink& onResult = {}) = 0;
  // Runs one INSERT and answers the identity the database gave the new row.
  virtual QVariant insert(const QString& sql, const Params& params) = 0;
  // A transaction: the changes between begin and commit are kept together,
  // or all undone by rollback. By default the engine's own statements.
  virtual void beginTransaction() { run(QStringLiteral("BEGIN TRANSACTION"), {}); }
  virtual void commit() { run(QStringLiteral("COMMIT TRANSACTION"), {}); }
  virtual void rollback() { run(QStringLiteral("ROLLBACK TRANSACTION"), {}); }
};

// Opens the backend that serves the connection string. Throws db::Error.
std::unique_ptr<Backend> openBackend(const ConnectionString& cs);

}  // namespace db
