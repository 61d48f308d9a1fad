#include "db/odbc/odbcbackend.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <vector>

#include "db/error.h"
#include "db/sqltext.h"
#include "platform/ini.h"
#include "platform/settingspath.h"
#include "platform/system.h"

namespace db::odbc {
namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters must be UTF-16");

constexpr SQLULEN kLoginTimeoutSeconds = 15;

const SQLWCHAR* wide(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }

QString fromWide(const SQLWCHAR* p, qsizetype chars) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(p), chars);
}

// "[unixODBC][FreeTDS][SQL Server]Login failed..." -> "Login failed...": the
// bracketed names say which layer spoke, the rest is its message.
QString withoutLayerNames(QString m) {
  while (m.startsWith(u'[')) {
    const qsizetype close = m.indexOf(u']');
    if (close < 0) break;
    m = m.mid(close + 1);
  }
  return m.trimmed();
}

QList<DiagnosticRecord> diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  QList<DiagnosticRecord> records;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::vector<SQLWCHAR> text(1024);
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, text.data(), SQLSMALLINT(text.size()), &length);
    if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(text.size())) {
      text.resize(size_t(length) + 1);
      rc = SQLGetDiagRecW(type, handle, i, state, &native, text.data(), SQLSMALLINT(text.size()), &length);
    }
    if (!SQL_SUCCEEDED(rc)) break;
    records.append({fromWide(state, 5), int(native),
                    withoutLayerNames(fromWide(text.data(), qMin<qsizetype>(length, text.size() - 1)))});
  }
  return records;
}

// The messages of the records, each once, one a line.
QString messageOf(const QList<DiagnosticRecord>& records) {
  QStringList messages;
  for (const DiagnosticRecord& r : records)
    if (!r.message.isEmpty() && !messages.contains(r.message)) messages.append(r.message);
  return messages.join(u'\n');
}

[[noreturn]] void fail(SQLSMALLINT type, SQLHANDLE handle, const QString& fallback) {
  const QList<DiagnosticRecord> records = handle ? diagnostics(type, handle) : QList<DiagnosticRecord>();
  const QString m = messageOf(records);
  throw Error(m.isEmpty() ? fallback : m, errorKind(records));
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what) {
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
    fail(type, handle, QStringLiteral("The ODBC call %1 failed.").arg(QLatin1String(what)));
}

// A statement handle that is freed however the statement ends.
class Statement {
 public:
  explicit Statement(SQLHDBC dbc) {
    odbc::check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_), SQL_HANDLE_DBC, dbc, "SQLAllocHandle");
  }
  ~Statement() {
    if (h_) SQLFreeHandle(SQL_HANDLE_STMT, h_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  SQLHSTMT get() const { return h_; }
  void check(SQLRETURN rc, const char* what) const { odbc::check(rc, SQL_HANDLE_STMT, h_, what); }

 private:
  SQLHSTMT h_ = nullptr;
};

// One bound parameter: its value in the C layout the driver reads, kept
// alive until the statement has run.
struct Parameter {
  SQLSMALLINT cType = SQL_C_WCHAR;
  SQLSMALLINT sqlType = SQL_WVARCHAR;
  SQLULEN columnSize = 1;
  SQLSMALLINT digits = 0;
  QByteArray data;
  SQLLEN indicator = 0;
};

template <typename T>
QByteArray bytesOf(const T& value) {
  return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

SQLSMALLINT sqlTypeOfNull(const QVariant& v) {
  switch (valueKind(v.metaType())) {
    case ValueKind::Bool: return SQL_BIT;
    case ValueKind::Integer: return SQL_BIGINT;
    case ValueKind::Real: return SQL_DOUBLE;
    case ValueKind::Date: return SQL_TYPE_DATE;
    case ValueKind::DateTime: return SQL_TYPE_TIMESTAMP;
    case ValueKind::Time: return SQL_TYPE_TIME;
    case ValueKind::Bytes: return SQL_VARBINARY;
    case ValueKind::Text: return SQL_WVARCHAR;
  }
  return SQL_WVARCHAR;
}

Parameter parameterOf(const QVariant& v) {
  Parameter p;
  if (v.isNull()) {
    p.sqlType = sqlTypeOfNull(v);
    if (p.sqlType == SQL_TYPE_TIMESTAMP) {
      p.columnSize = 23;
      p.digits = 3;
    } else if (p.sqlType == SQL_TYPE_DATE) {
      p.columnSize = 10;
    } else if (p.sqlType == SQL_TYPE_TIME) {
      p.columnSize = 8;
    }
    p.indicator = SQL_NULL_DATA;
    return p;
  }
  switch (valueKind(v.metaType())) {
    case ValueKind::Bool: {
      const unsigned char b = v.toBool() ? 1 : 0;
      p.cType = SQL_C_BIT;
      p.sqlType = SQL_BIT;
      p.data = bytesOf(b);
      break;
    }
    case ValueKind::Integer: {
      const qlonglong n = v.toLongLong();
      if (n >= std::numeric_limits<SQLINTEGER>::min() && n <= std::numeric_limits<SQLINTEGER>::max()) {
        p.cType = SQL_C_SLONG;
        p.sqlType = SQL_INTEGER;
        p.data = bytesOf(SQLINTEGER(n));
      } else {
        p.cType = SQL_C_SBIGINT;
        p.sqlType = SQL_BIGINT;
        p.data = bytesOf(SQLBIGINT(n));
      }
      break;
    }
    case ValueKind::Real:
      p.cType = SQL_C_DOUBLE;
      p.sqlType = SQL_DOUBLE;
      p.columnSize = 15;
      p.data = bytesOf(v.toDouble());
      break;
    case ValueKind::Date: {
      const QDate d = v.toDate();
      SQL_DATE_STRUCT s{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
      p.cType = SQL_C_TYPE_DATE;
      p.sqlType = SQL_TYPE_DATE;
      p.columnSize = 10;
      p.data = bytesOf(s);
      break;
    }
    case ValueKind::DateTime: {
      const QDateTime dt = v.toDateTime().toLocalTime();
      const QDate d = dt.date();
      const QTime t = dt.time();
      SQL_TIMESTAMP_STRUCT s{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()),
                             SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                             SQLUINTEGER(t.msec()) * 1000000u};
      p.cType = SQL_C_TYPE_TIMESTAMP;
      p.sqlType = SQL_TYPE_TIMESTAMP;
      p.columnSize = 23;
      p.digits = 3;
      p.data = bytesOf(s);
      break;
    }
    case ValueKind::Time: {
      const QTime t = v.toTime();
      SQL_TIME_STRUCT s{SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
      p.cType = SQL_C_TYPE_TIME;
      p.sqlType = SQL_TYPE_TIME;
      p.columnSize = 8;
      p.data = bytesOf(s);
      break;
    }
    case ValueKind::Bytes:
      p.cType = SQL_C_BINARY;
      p.data = v.toByteArray();
      p.sqlType = p.data.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY;
      p.columnSize = SQLULEN(qMax<qsizetype>(p.data.size(), 1));
      break;
    case ValueKind::Text: {
      const QString s = v.toString();
      p.cType = SQL_C_WCHAR;
      p.sqlType = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
      p.columnSize = SQLULEN(qMax<qsizetype>(s.size(), 1));
      p.data = QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * qsizetype(sizeof(SQLWCHAR)));
      break;
    }
  }
  p.indicator = SQLLEN(p.data.size());
  return p;
}

QMetaType typeOfColumn(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits) {
  switch (sqlType) {
    case SQL_BIT: return QMetaType(QMetaType::Bool);
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return QMetaType(QMetaType::LongLong);
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return digits == 0 && size <= 18 ? QMetaType(QMetaType::LongLong) : QMetaType(QMetaType::Double);
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return QMetaType(QMetaType::Double);
    case SQL_TYPE_DATE:
    case SQL_DATE: return QMetaType(QMetaType::QDate);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return QMetaType(QMetaType::QDateTime);
    case SQL_TYPE_TIME:
    case SQL_TIME: return QMetaType(QMetaType::QTime);
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);  // text, and whatever else reads as text
  }
}

template <typename T>
bool getFixed(const Statement& st, SQLUSMALLINT column, SQLSMALLINT cType, T& value) {
  SQLLEN indicator = 0;
  st.check(SQLGetData(st.get(), column, cType, &value, sizeof value, &indicator), "SQLGetData");
  return indicator != SQL_NULL_DATA;
}

// Long values arrive in pieces; each call fills the buffer and says whether
// more is left.
QVariant getLong(const Statement& st, SQLUSMALLINT column, SQLSMALLINT cType, QMetaType type) {
  const bool text = cType == SQL_C_WCHAR;
  const qsizetype terminator = text ? qsizetype(sizeof(SQLWCHAR)) : 0;
  QByteArray whole;
  char buffer[8192];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(st.get(), column, cType, buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA) break;
    st.check(rc, "SQLGetData");
    if (indicator == SQL_NULL_DATA) return QVariant(type);
    const qsizetype room = qsizetype(sizeof buffer) - terminator;
    const qsizetype got = indicator == SQL_NO_TOTAL || indicator > room ? room : qsizetype(indicator);
    whole.append(buffer, got - (text ? got % qsizetype(sizeof(SQLWCHAR)) : 0));
    if (rc == SQL_SUCCESS) break;
  }
  if (!text) return whole;
  return fromWide(reinterpret_cast<const SQLWCHAR*>(whole.constData()), whole.size() / qsizetype(sizeof(SQLWCHAR)));
}

QVariant getValue(const Statement& st, SQLUSMALLINT column, QMetaType type) {
  switch (type.id()) {
    case QMetaType::Bool: {
      unsigned char b = 0;
      return getFixed(st, column, SQL_C_BIT, b) ? QVariant(b != 0) : QVariant(type);
    }
    case QMetaType::LongLong: {
      SQLBIGINT n = 0;
      return getFixed(st, column, SQL_C_SBIGINT, n) ? QVariant(qlonglong(n)) : QVariant(type);
    }
    case QMetaType::Double: {
      double d = 0;
      return getFixed(st, column, SQL_C_DOUBLE, d) ? QVariant(d) : QVariant(type);
    }
    case QMetaType::QDate: {
      SQL_DATE_STRUCT s{};
      return getFixed(st, column, SQL_C_TYPE_DATE, s) ? QVariant(QDate(s.year, s.month, s.day)) : QVariant(type);
    }
    case QMetaType::QDateTime: {
      SQL_TIMESTAMP_STRUCT s{};
      if (!getFixed(st, column, SQL_C_TYPE_TIMESTAMP, s)) return QVariant(type);
      return QDateTime(QDate(s.year, s.month, s.day), QTime(s.hour, s.minute, s.second, int(s.fraction / 1000000)));
    }
    case QMetaType::QTime: {
      SQL_TIME_STRUCT s{};
      return getFixed(st, column, SQL_C_TYPE_TIME, s) ? QVariant(QTime(s.hour, s.minute, s.second)) : QVariant(type);
    }
    case QMetaType::QByteArray: return getLong(st, column, SQL_C_BINARY, type);
    default: return getLong(st, column, SQL_C_WCHAR, type);
  }
}

Result fetchAll(const Statement& st, SQLSMALLINT columns) {
  Result r;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
    SQLWCHAR name[512] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    st.check(SQLDescribeColW(st.get(), c, name, SQLSMALLINT(std::size(name)), &nameLength, &sqlType, &size,
                             &digits, &nullable),
             "SQLDescribeCol");
    r.columns.append(fromWide(name, qMin<qsizetype>(nameLength, qsizetype(std::size(name)) - 1)));
    r.types.append(typeOfColumn(sqlType, size, digits));
  }
  for (;;) {
    const SQLRETURN rc = SQLFetch(st.get());
    if (rc == SQL_NO_DATA) break;
    st.check(rc, "SQLFetch");
    QVariantList row;
    row.reserve(columns);
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) row.append(getValue(st, c, r.types[c - 1]));
    r.rows.append(std::move(row));
  }
  return r;
}

QString settingsValue(const QString& key) {
  return platform::readIniString(platform::GetSettingsPath(false), QStringLiteral("ODBC"), key).trimmed();
}

QString getInfo(SQLHDBC dbc, SQLUSMALLINT what) {
  SQLWCHAR buffer[256] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, what, buffer, sizeof buffer, &length))) return {};
  return fromWide(buffer, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buffer)) - 1));
}

}  // namespace

Error::Kind errorKind(const QList<DiagnosticRecord>& records) {
  // SQL Server's numbers: 4060 "Cannot open database ... requested by the
  // login", 911 "Database ... does not exist", 18456 "Login failed". A
  // missing database is told first: the server follows its 4060 with 18456.
  for (const DiagnosticRecord& r : records)
    if (r.native == 4060 || r.native == 911) return Error::Kind::DatabaseMissing;
  for (const DiagnosticRecord& r : records)
    if (r.native == 18456 || r.state == u"28000") return Error::Kind::LoginFailed;
  return Error::Kind::Other;
}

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
    const QStringList pairs = fromWide(attributes, qMin<qsizetype>(attributesLength, qsizetype(std::size(attributes)) - 1))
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
  choice.driver = cs.value(QStringLiteral("Driver")).trimmed();
  if (choice.driver.isEmpty()) choice.driver = settingsValue(QStringLiteral("Driver"));
  const QList<InstalledDriver> installed = installedDrivers();
  if (choice.driver.isEmpty()) choice.driver = chooseDriver(installed);
  if (choice.driver.isEmpty())
    throw Error(QStringLiteral(
        "No ODBC driver for SQL Server is installed. Install FreeTDS (Debian package tdsodbc) or the "
        "vendor's ODBC driver, or name the driver in quorix.ini, section [ODBC], key Driver."));
  QString library;
  for (const InstalledDriver& d : installed)
    if (d.name.compare(choice.driver, Qt::CaseInsensitive) == 0) library = d.library;
  choice.kind = driverKind(choice.driver, library);
  choice.appName = cs.value(QStringLiteral("Application Name"));
  if (choice.appName.isEmpty()) choice.appName = QCoreApplication::applicationName();
  choice.options = settingsValue(QStringLiteral("Options"));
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
  check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
        env, "SQLSetEnvAttr");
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
    throw Error(message.isEmpty() ? QStringLiteral("The ODBC driver '%1' refused the connection.").arg(driver_)
                                  : message,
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
  if (SQL_SUCCEEDED(SQLGetConnectAttrW(static_cast<SQLHDBC>(dbc_), SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer,
                                       &length)) &&
      length > 0)
    return fromWide(buffer, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buffer)) - 1));
  return initialCatalog_;
}

Outcome OdbcBackend::run(const QString& sqlText, const Params& params, const ResultSink& onResult) {
  QStringList names;
  const QString text =
      sql::positionalMarkers(dialect_ == Dialect::Embedded ? sql::adaptForEmbedded(sqlText) : sqlText, names);
  std::vector<Parameter> bound;
  bound.reserve(size_t(names.size()));
  for (const QString& name : names) {
    auto it = params.constBegin();
    while (it != params.constEnd() && it.key().compare(name, Qt::CaseInsensitive) != 0) ++it;
    if (it == params.constEnd()) throw Error(QStringLiteral("No value given for parameter :%1.").arg(name));
    bound.push_back(parameterOf(it.value()));
  }

  Statement st(static_cast<SQLHDBC>(dbc_));
  for (size_t i = 0; i < bound.size(); ++i) {
    Parameter& p = bound[i];
    st.check(SQLBindParameter(st.get(), SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType, p.columnSize,
                              p.digits, p.data.isEmpty() ? nullptr : p.data.data(), SQLLEN(p.data.size()),
                              &p.indicator),
             "SQLBindParameter");
  }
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
    // (the change log) do not count.
    QString text = sqlText.trimmed();
    while (text.endsWith(u';')) text.chop(1);
    const Outcome out = run(text + QStringLiteral("\r\n;SELECT CAST(SCOPE_IDENTITY() AS bigint) AS id"), params);
    if (out.rowsAffected < 1) throw Error(QStringLiteral("The statement inserted no row."));
    if (!out.hasResult || out.result.rows.isEmpty()) return {};
    return out.result.rows[0][0];
  }
  const Outcome out = run(sqlText, params);
  if (out.rowsAffected < 1) throw Error(QStringLiteral("The statement inserted no row."));
  const Result id = run(QStringLiteral("SELECT last_insert_rowid()"), {}).result;
  return id.rows.isEmpty() ? QVariant() : id.rows[0][0];
}

// Transactions the ODBC way: manual commit mode until the end, then back to
// autocommit.
void OdbcBackend::beginTransaction() {
  auto* dbc = static_cast<SQLHDBC>(dbc_);
  check(SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
        SQL_HANDLE_DBC, dbc, "SQLSetConnectAttr");
}

void OdbcBackend::commit() {
  auto* dbc = static_cast<SQLHDBC>(dbc_);
  check(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_HANDLE_DBC, dbc, "SQLEndTran");
  SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

void OdbcBackend::rollback() {
  auto* dbc = static_cast<SQLHDBC>(dbc_);
  const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
  SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  check(rc, SQL_HANDLE_DBC, dbc, "SQLEndTran");
}

}  // namespace db::odbc
