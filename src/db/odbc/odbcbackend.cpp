#include "db/odbc/odbcbackend.h"

#include <QCoreApplication>

#include "db/error.h"
#include "db/odbc/odbccall.h"
#include "db/odbc/values.h"
#include "db/rowstore.h"
#include "db/sqltext.h"
#include "platform/system.h"

namespace db::odbc {
namespace {

constexpr SQLULEN kLoginTimeoutSeconds = 15;

QString getInfo(SQLHDBC dbc, SQLUSMALLINT what) {
  SQLWCHAR buffer[256] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, what, buffer, sizeof buffer, &length))) return {};
  return fromWide(buffer, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buffer)) - 1));
}

}  // namespace

// A query's statement kept between slices of its rows.
class OdbcCursor : public StatementCursorBase {
 public:
  OdbcCursor(OdbcBackend* backend, std::unique_ptr<Statement> st, std::vector<Parameter> bound, Result header)
      : backend_(backend), st_(std::move(st)), bound_(std::move(bound)), header_(std::move(header)) {
    backend_->cursors_.append(this);
  }
  ~OdbcCursor() override { end(); }

  QStringList columns() const override { return header_.columns; }
  QList<QMetaType> types() const override { return header_.types; }
  void setTarget(RowStore* store) override { target_ = store; }

  bool fetch(int maxRows) override {
    if (!error_.isEmpty()) throw Error(error_);
    if (!st_) return false;
    if (!target_) throw Error(QStringLiteral("The cursor has no row store."));
    try {
      for (int r = 0; r < maxRows; ++r) {
        RowStore::RowWriter w(*target_);
        if (!fetchRow(*st_, header_, w)) {
          readPastTheRest();
          end();
          return false;
        }
        w.finish();
      }
    } catch (const Error& e) {
      error_ = e.message();
      end();
      throw;
    }
    return true;
  }

 private:
  bool reading() const override { return st_ != nullptr; }
  // The statements of the text after the query still run; an error of
  // theirs ends the reading.
  void readPastTheRest() {
    for (;;) {
      const SQLRETURN rc = SQLMoreResults(st_->get());
      if (rc == SQL_NO_DATA) return;
      st_->check(rc, "SQLMoreResults");
    }
  }
  void end() override {
    st_.reset();
    bound_.clear();
    if (backend_) backend_->cursors_.removeOne(this);
    backend_ = nullptr;
  }

  OdbcBackend* backend_;
  std::unique_ptr<Statement> st_;
  std::vector<Parameter> bound_;  // read by the driver while the statement runs
  Result header_;
  RowStore* target_ = nullptr;
};

QList<InstalledDriver> installedDrivers() {
  QList<InstalledDriver> drivers;
  SQLHENV env = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return drivers;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR name[256] = {}, attributes[2048] = {};
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    const SQLRETURN rc = SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength, attributes,
                                     SQLSMALLINT(std::size(attributes)), &attributesLength);
    if (!SQL_SUCCEEDED(rc)) break;
    direction = SQL_FETCH_NEXT;
    InstalledDriver d;
    d.name = fromWide(name, qMin<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
    // Attributes come as "key=value\0key=value\0\0".
    const QStringList pairs =
        fromWide(attributes, qMin<qsizetype>(attributesLength, qsizetype(std::size(attributes)) - 1))
            .split(QChar(0), Qt::SkipEmptyParts);
    for (const QString& pair : pairs)
      if (pair.startsWith(u"Driver=", Qt::CaseInsensitive)) d.library = pair.mid(7);
    drivers.append(d);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return drivers;
}

OdbcBackend::OdbcBackend(const ConnectionString& cs) {
  DriverChoice choice;
  choice.driver = cs.value(kDriverKey).trimmed();
  const QList<InstalledDriver> installed = installedDrivers();
  if (choice.driver.isEmpty()) choice.driver = chooseDriver(installed);
  if (choice.driver.isEmpty())
    throw Error(
        QStringLiteral("No ODBC driver for SQL Server is installed. Install FreeTDS (Debian package tdsodbc) or the "
                       "vendor's ODBC driver, or name the driver in quorix.ini, section [ODBC], key Driver."));
  QString library;
  for (const InstalledDriver& d : installed)
    if (d.name.compare(choice.driver, Qt::CaseInsensitive) == 0) library = d.library;
  choice.kind = driverKind(choice.driver, library);
  choice.appName = cs.value(QStringLiteral("Application Name"));
  if (choice.appName.isEmpty()) choice.appName = QCoreApplication::applicationName();
  choice.options = cs.value(kDriverOptionsKey);
  const QString text = driverConnectionString(cs, choice);
  driver_ = choice.driver;
  initialCatalog_ = cs.value(QStringLiteral("Initial Catalog"));

  try {
    connect(text, cs);
  } catch (...) {
    release();
    throw;
  }
}

void OdbcBackend::connect(const QString& text, const ConnectionString& cs) {
  SQLHENV env = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    throw Error(QStringLiteral("The ODBC driver manager could not be started."));
  env_ = env;
  check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV, env,
        "SQLSetEnvAttr");
  SQLHDBC dbc = nullptr;
  check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env, "SQLAllocHandle");
  dbc_ = dbc;
  SQLULEN timeout = kLoginTimeoutSeconds;
  if (const int t = cs.value(QStringLiteral("Connect Timeout")).toInt(); t > 0) timeout = SQLULEN(t);
  SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
  SQLSMALLINT outLength = 0;
  const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(wide(text)), SQL_NTS, nullptr, 0,
                                         &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    const QList<DiagnosticRecord> records = diagnostics(SQL_HANDLE_DBC, dbc);
    const QString message = messageOf(records);
    throw Error(
        message.isEmpty() ? QStringLiteral("The ODBC driver '%1' refused the connection.").arg(driver_) : message,
        errorKind(records));
  }
  connected_ = true;
  dbmsName_ = getInfo(dbc, SQL_DBMS_NAME);
  dialect_ = dbmsName_.contains(u"SQLite", Qt::CaseInsensitive) ? Dialect::Embedded : Dialect::TSql;
  if (dialect_ == Dialect::TSql) {
    const Outcome out = run(QStringLiteral("SELECT SUSER_NAME()"), {});
    if (out.hasResult && !out.result.rows.isEmpty()) login_ = out.result.rows[0][0].toString();
  } else {
    // The SQLite driver has no sign-in: the account that runs the program.
    login_ = cs.integratedSecurity() || cs.value(QStringLiteral("User ID")).isEmpty()
                 ? platform::osUserName()
                 : cs.value(QStringLiteral("User ID"));
  }
}

OdbcBackend::~OdbcBackend() { release(); }

void OdbcBackend::release() {
  while (!cursors_.isEmpty()) cursors_.first()->detach();
  if (dbc_) {
    if (connected_) SQLDisconnect(static_cast<SQLHDBC>(dbc_));
    SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
  }
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(env_));
  dbc_ = env_ = nullptr;
  connected_ = false;
}

QString OdbcBackend::database() const {
  SQLWCHAR buffer[256] = {};
  SQLINTEGER length = 0;
  if (SQL_SUCCEEDED(
          SQLGetConnectAttrW(static_cast<SQLHDBC>(dbc_), SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &length)) &&
      length > 0)
    return fromWide(buffer, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buffer)) - 1));
  return initialCatalog_;
}

void OdbcBackend::drainCursors() {
  // Draining ends a cursor, which takes it off the list.
  while (!cursors_.isEmpty()) {
    OdbcCursor* c = cursors_.first();
    c->drain();
    cursors_.removeOne(c);
  }
}

std::unique_ptr<Cursor> OdbcBackend::openCursor(const QString& sqlText, const Params& params) {
  drainCursors();
  QStringList names;
  const QString text =
      sql::positionalMarkers(dialect_ == Dialect::Embedded ? sql::adaptForEmbedded(sqlText) : sqlText, names);
  std::vector<Parameter> bound = parametersOf(names, params);
  auto st = std::make_unique<Statement>(static_cast<SQLHDBC>(dbc_));
  bindParameters(*st, bound);
  SQLRETURN rc = SQLExecDirectW(st->get(), const_cast<SQLWCHAR*>(wide(text)), SQL_NTS);
  st->check(rc, "SQLExecDirect");
  // Statements before the query (a declaration, a count) are passed over.
  for (;;) {
    if (rc != SQL_NO_DATA) {
      SQLSMALLINT columns = 0;
      st->check(SQLNumResultCols(st->get(), &columns), "SQLNumResultCols");
      if (columns > 0) {
        Result header = describeColumns(*st, columns);
        return std::make_unique<OdbcCursor>(this, std::move(st), std::move(bound), std::move(header));
      }
    }
    rc = SQLMoreResults(st->get());
    if (rc == SQL_NO_DATA) return std::make_unique<ResultCursor>(Result());
    st->check(rc, "SQLMoreResults");
  }
}

Outcome OdbcBackend::run(const QString& sqlText, const Params& params, const ResultSink& onResult) {
  drainCursors();
  QStringList names;
  const QString text =
      sql::positionalMarkers(dialect_ == Dialect::Embedded ? sql::adaptForEmbedded(sqlText) : sqlText, names);
  std::vector<Parameter> bound = parametersOf(names, params);
  Statement st(static_cast<SQLHDBC>(dbc_));
  bindParameters(st, bound);
  Outcome out;
  SQLRETURN rc = SQLExecDirectW(st.get(), const_cast<SQLWCHAR*>(wide(text)), SQL_NTS);
  st.check(rc, "SQLExecDirect");
  // Each statement of the text gives a result: rows, or a count of changed
  // rows. The first set of rows is kept, every set goes to the sink; sets
  // no one takes are read past.
  for (;;) {
    if (rc != SQL_NO_DATA) {
      SQLSMALLINT columns = 0;
      st.check(SQLNumResultCols(st.get(), &columns), "SQLNumResultCols");
      if (columns > 0) {
        if (onResult || !out.hasResult) {
          Result result = fetchAll(st, columns);
          if (onResult) onResult(result);
          if (!out.hasResult) {
            out.result = std::move(result);
            out.hasResult = true;
          }
        }
      } else {
        SQLLEN count = 0;
        if (SQL_SUCCEEDED(SQLRowCount(st.get(), &count)) && count > 0) out.rowsAffected += count;
      }
    }
    rc = SQLMoreResults(st.get());
    if (rc == SQL_NO_DATA) break;
    st.check(rc, "SQLMoreResults");
  }
  return out;
}

QVariant OdbcBackend::insert(const QString& sqlText, const Params& params) {
  if (dialect_ == Dialect::TSql) {
    // The identity must be read in the same batch: SCOPE_IDENTITY() answers
    // for the statement's own scope, so rows that triggers add elsewhere
    // (the change log) do not count. The rows inserted are read there too:
    // FreeTDS runs a text with parameters as one call of the server and
    // reports the count of its last statement alone, none when rows follow.
    QString text = sqlText.trimmed();
    while (text.endsWith(u';')) text.chop(1);
    Result last;
    run(text + QStringLiteral("\r\n;SELECT CAST(SCOPE_IDENTITY() AS bigint) AS id, CAST(@@ROWCOUNT AS bigint) AS n"),
        params, [&](const Result& r) { last = r; });
    const int id = last.columnIndex(QStringLiteral("id"));
    const int inserted = last.columnIndex(QStringLiteral("n"));
    if (last.rows.size() != 1 || id < 0 || inserted < 0)
      throw Error(QStringLiteral("The server did not answer the identity of the inserted row."));
    if (last.rows[0][inserted].toLongLong() < 1) throw Error(QStringLiteral("The statement inserted no row."));
    return last.rows[0][id];
  }
  const Outcome out = run(sqlText, params);
  if (out.rowsAffected < 1) throw Error(QStringLiteral("The statement inserted no row."));
  const Result id = run(QStringLiteral("SELECT last_insert_rowid()"), {}).result;
  return id.rows.isEmpty() ? QVariant() : id.rows[0][0];
}

// Transactions the ODBC way: manual commit mode until the end, then back to
// autocommit.
void OdbcBackend::beginTransaction() {
  drainCursors();
  auto* dbc = static_cast<SQLHDBC>(dbc_);
  check(SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
        SQL_HANDLE_DBC, dbc, "SQLSetConnectAttr");
}

void OdbcBackend::commit() {
  drainCursors();
  auto* dbc = static_cast<SQLHDBC>(dbc_);
  check(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_HANDLE_DBC, dbc, "SQLEndTran");
  SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

void OdbcBackend::rollback() {
  drainCursors();
  auto* dbc = static_cast<SQLHDBC>(dbc_);
  const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
  SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  check(rc, SQL_HANDLE_DBC, dbc, "SQLEndTran");
}

}  // namespace db::odbc
