#pragma once
// The list benchmark on a T-SQL server: the server and its sign-in, a
// register database of its own made there from sql/CreateQuorixDemo.sql and
// filled with the generated records, and the list read by a bare ODBC loop
// (SQLExecDirect, SQLFetch, SQLGetData) through the driver the client uses.

#include <QString>
#include <memory>

#include "db/params.h"
#include "listmeasure.h"

namespace bench {

// The server as QUORIX_TEST_TSQL_SERVER, _LOGIN and _PASSWORD name it (the
// benchmark's options set them for its own processes). Throws
// std::runtime_error when no server is named.
struct ServerTarget {
  QString name;  // "host,port" or "host\instance"
  QString login;
  QString password;
};
ServerTarget serverFromEnvironment();

// The client's connection string to `database` on the server.
QString serverConnectionString(const ServerTarget& server, const QString& database);

// A database name no other run uses.
QString uniqueServerDatabase();

// Makes `database` by the demo script with its name replaced, then adds
// `records` generated records in one transaction. Answers the records it
// holds. Throws std::runtime_error or db::Error with the server's words.
int makeServerRegister(const ServerTarget& server, const QString& database, int records);

// Drops the database if it is there. Throws db::Error.
void dropServerDatabase(const ServerTarget& server, const QString& database);

// The bare ODBC loop on a connection of its own, kept for all its reads as
// the client keeps its own.
class BareOdbcReader {
 public:
  BareOdbcReader(const ServerTarget& server, const QString& database);
  ~BareOdbcReader();
  // The statement `text` with its parameters: every row fetched, every
  // column read in its C type and dropped. Throws std::runtime_error with
  // the driver's words.
  BareRead read(const QString& text, const db::Params& params);

 private:
  class Session;
  std::unique_ptr<Session> session_;
};

}  // namespace bench
