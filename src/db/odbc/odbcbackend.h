#pragma once
// SQL Server (or any server with an ODBC driver) through the ODBC C API:
// unixODBC here, the system's driver manager on Windows. DSN-less, Unicode
// throughout (the wide-character functions), parameters bound by position.

#include <QString>

#include "db/backend.h"
#include "db/error.h"
#include "db/odbc/datasource.h"

namespace db::odbc {

// The drivers the driver manager knows.
QList<InstalledDriver> installedDrivers();

// One diagnostic record of an ODBC call.
struct DiagnosticRecord {
  QString state;   // SQLSTATE
  int native = 0;  // the server's own error number
  QString message;
};

// The kind of db::Error that the records of a failed call describe.
Error::Kind errorKind(const QList<DiagnosticRecord>& records);

class OdbcCursor;

// One statement at a time runs on a connection (the drivers keep no more
// than one result in reading): a query opened as a cursor is read to its end
// into its row store before the connection runs anything else.
class OdbcBackend : public Backend {
 public:
  // Connects as the connection string says. The driver is its Driver key,
  // else the newest SQL Server driver installed; further driver keys come
  // from its Driver Options key (datasource.h). Throws db::Error with the
  // driver's message.
  explicit OdbcBackend(const ConnectionString& cs);
  ~OdbcBackend() override;

  Dialect dialect() const override { return dialect_; }
  QString login() const override { return login_; }
  QString database() const override;
  Outcome run(const QString& sql, const Params& params, const ResultSink& onResult = {}) override;
  // Rows of the first statement of the text that gives rows, read from the
  // server as they are asked for.
  std::unique_ptr<Cursor> openCursor(const QString& sql, const Params& params) override;
  QVariant insert(const QString& sql, const Params& params) override;
  void beginTransaction() override;
  void commit() override;
  void rollback() override;

  QString dbmsName() const { return dbmsName_; }
  QString driverName() const { return driver_; }

 private:
  friend class OdbcCursor;
  void connect(const QString& driverConnectionString, const ConnectionString& cs);
  void release();
  void drainCursors();

  void* env_ = nullptr;  // SQLHENV
  void* dbc_ = nullptr;  // SQLHDBC
  bool connected_ = false;
  Dialect dialect_ = Dialect::TSql;
  QString driver_;
  QString dbmsName_;
  QString login_;
  QString initialCatalog_;
  QList<OdbcCursor*> cursors_;  // open, not yet read to their end
};

}  // namespace db::odbc
