#pragma once
// One connection to a register database, whatever engine serves it.

#include <memory>

#include "db/result.h"

namespace db {

class Backend;
class Cursor;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens from an OLE DB style connection string; "Data Source=(embedded)"
  // is the embedded engine, any other data source a SQL Server. A connection
  // that is open is closed first. Throws db::Error with the engine's message.
  void open(const QString& connectionString);
  // Takes an open backend (a stand-in engine of the tests).
  void open(std::unique_ptr<Backend> backend);
  void close();
  bool isOpen() const;

  QString login() const;     // the connection's login, as SUSER_NAME() answers
  QString database() const;  // the current database
  // The file that holds the current database (the embedded engine's); empty
  // on a server.
  QString databaseFile() const;
  // The server it was opened on, as the connection string names it (host,
  // port or instance); empty for the embedded engine and for a backend
  // handed in.
  QString server() const { return server_; }
  Dialect dialect() const;

  // Runs a command text; result sets are discarded. Answers the number of
  // rows the statements changed.
  qint64 execute(const QString& sql, const Params& params = {});
  // Runs a statement whose text carries a secret (a password in CREATE or
  // ALTER LOGIN, which takes no parameter). Neither engine quotes such a
  // statement's text in its errors, but a driver or a server might (a syntax
  // error names the text near it): the error that leaves here holds the
  // secret neither as typed nor as quoted, only "******".
  void executeWithSecret(const QString& sql, const QString& secret);
  // Runs a query and answers its first result set.
  Result query(const QString& sql, const Params& params = {});
  // Runs a command text and answers its first result set, if any, and the
  // number of rows it changed. With `onResult`, every result set of the text
  // goes there as its statement completes, before a later statement runs.
  Outcome run(const QString& sql, const Params& params = {}, const ResultSink& onResult = {});
  // Opens a query whose rows are read a slice at a time (see Cursor).
  std::unique_ptr<Cursor> openCursor(const QString& sql, const Params& params = {});
  // Runs an INSERT and answers the identity the database gave the new row.
  QVariant insert(const QString& sql, const Params& params = {});

  // One transaction at a time; Transaction below is the usual way in.
  void beginTransaction();
  void commit();
  void rollback();
  bool inTransaction() const { return inTransaction_; }

 private:
  Backend& backend() const;
  std::unique_ptr<Backend> backend_;
  QString server_;
  bool inTransaction_ = false;
};

// A transaction for the length of a scope: what is not committed when the
// scope ends (an error left it) is rolled back.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  bool done_ = false;
};

}  // namespace db
