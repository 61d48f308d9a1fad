#include "db/connection.h"

#include "db/backend.h"
#include "db/error.h"

namespace db {

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::open(const QString& connectionString) {
  close();
  const ConnectionString cs = ConnectionString::parse(connectionString);
  backend_ = openBackend(cs);
  if (backend_->dialect() == Dialect::TSql) server_ = cs.value(QStringLiteral("Data Source"));
}

void Connection::open(std::unique_ptr<Backend> backend) {
  close();
  backend_ = std::move(backend);
}

void Connection::close() {
  backend_.reset();
  server_.clear();
  inTransaction_ = false;
}

bool Connection::isOpen() const { return backend_ != nullptr; }

Backend& Connection::backend() const {
  if (!backend_) throw Error(QStringLiteral("Operation is not allowed when the connection is closed."));
  return *backend_;
}

QString Connection::login() const { return backend().login(); }
QString Connection::database() const { return backend().database(); }
QString Connection::databaseFile() const { return backend().databaseFile(); }
Dialect Connection::dialect() const { return backend().dialect(); }

qint64 Connection::execute(const QString& sql, const Params& params) { return backend().run(sql, params).rowsAffected; }

void Connection::executeWithSecret(const QString& sql, const QString& secret) {
  try {
    execute(sql);
  } catch (const Error& e) {
    if (secret.isEmpty()) throw;
    const QString mask = QStringLiteral("******");
    QString quoted = secret;
    quoted.replace(u'\'', QStringLiteral("''"));
    QString message = e.message();
    message.replace(quoted, mask);
    message.replace(secret, mask);
    if (message == e.message()) throw;
    throw Error(message, e.kind());
  }
}

Result Connection::query(const QString& sql, const Params& params) {
  Outcome out = backend().run(sql, params);
  if (!out.hasResult) throw Error(QStringLiteral("The statement returned no result set."));
  return std::move(out.result);
}

std::unique_ptr<Cursor> Connection::openCursor(const QString& sql, const Params& params) {
  return backend().openCursor(sql, params);
}

Outcome Connection::run(const QString& sql, const Params& params, const ResultSink& onResult) {
  return backend().run(sql, params, onResult);
}

QVariant Connection::insert(const QString& sql, const Params& params) { return backend().insert(sql, params); }

void Connection::beginTransaction() {
  if (inTransaction_) throw Error(QStringLiteral("A transaction is already open on this connection."));
  backend().beginTransaction();
  inTransaction_ = true;
}

void Connection::commit() {
  if (!inTransaction_) throw Error(QStringLiteral("There is no open transaction to commit."));
  backend().commit();
  inTransaction_ = false;
}

void Connection::rollback() {
  if (!inTransaction_) return;
  inTransaction_ = false;
  backend().rollback();
}

Transaction::Transaction(Connection& connection) : connection_(connection) { connection_.beginTransaction(); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    connection_.rollback();
  } catch (...) {
    // The error that left the scope is the one to report; a failed rollback
    // leaves nothing committed either.
  }
}

void Transaction::commit() {
  connection_.commit();
  done_ = true;
}

}  // namespace db
