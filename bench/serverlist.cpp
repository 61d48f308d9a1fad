#include "serverlist.h"

#include <sql.h>
#include <sqlext.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <stdexcept>
#include <vector>

#include "listregister.h"

#include "db/connection.h"
#include "db/connectionstring.h"
#include "db/odbc/datasource.h"
#include "db/odbc/odbcbackend.h"
#include "db/script.h"
#include "db/sqltext.h"

namespace bench {
namespace {

// Rows of one INSERT of the fill: its parameters stay under the server's
// limit of 2,100.
constexpr int kRowsPerInsert = 100;
constexpr int kFirstScreenRows = 50;

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters must be UTF-16");

const SQLWCHAR* wide(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }

// An ODBC connection of its own, by the driver and keys the client uses.
class OdbcSession {
 public:
  OdbcSession(const ServerTarget& server, const QString& database) {
    const db::ConnectionString cs = db::ConnectionString::parse(serverConnectionString(server, database));
    db::odbc::DriverChoice choice;
    const QList<db::odbc::InstalledDriver> installed = db::odbc::installedDrivers();
    choice.driver = db::odbc::chooseDriver(installed);
    if (choice.driver.isEmpty()) throw std::runtime_error("no ODBC driver for SQL Server is installed");
    for (const db::odbc::InstalledDriver& d : installed)
      if (d.name == choice.driver) choice.kind = db::odbc::driverKind(d.name, d.library);
    choice.appName = QStringLiteral("list_bench");
    const QString text = db::odbc::driverConnectionString(cs, choice);
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    SQLSMALLINT length = 0;
    check(SQLDriverConnectW(dbc_, nullptr, const_cast<SQLWCHAR*>(wide(text)), SQL_NTS, nullptr, 0, &length,
                            SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, dbc_, "connect");
    connected_ = true;
  }
  ~OdbcSession() {
    if (st_) SQLFreeHandle(SQL_HANDLE_STMT, st_);
    if (connected_) SQLDisconnect(dbc_);
    if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;

  // A fresh statement handle (the previous one freed).
  SQLHSTMT statement() {
    if (st_) SQLFreeHandle(SQL_HANDLE_STMT, st_);
    st_ = nullptr;
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st_), SQL_HANDLE_DBC, dbc_, "SQLAllocHandle");
    return st_;
  }
  SQLHDBC connection() const { return dbc_; }

  static void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what) {
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
    SQLWCHAR state[6] = {}, message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    QString text = QString::fromLatin1(what);
    if (SQL_SUCCEEDED(
            SQLGetDiagRecW(type, handle, 1, state, &native, message, SQLSMALLINT(std::size(message)), &length)))
      text += QStringLiteral(": ") + QString::fromUtf16(reinterpret_cast<const char16_t*>(message),
                                                        qMin<qsizetype>(length, qsizetype(std::size(message)) - 1));
    throw std::runtime_error(text.toStdString());
  }
  void check(SQLRETURN rc, const char* what) const { check(rc, SQL_HANDLE_STMT, st_, what); }

 private:
  SQLHENV env_ = nullptr;
  SQLHDBC dbc_ = nullptr;
  SQLHSTMT st_ = nullptr;
  bool connected_ = false;
};

// A parameter's value in the C layout ODBC reads, kept until the statement
// has run.
struct Slot {
  SQLSMALLINT cType = SQL_C_WCHAR;
  SQLSMALLINT sqlType = SQL_WVARCHAR;
  SQLULEN size = 1;
  SQLSMALLINT digits = 0;
  QByteArray data;
  SQLLEN indicator = 0;

  static Slot text(const QString& s) {
    Slot slot;
    if (s.isNull()) {
      slot.indicator = SQL_NULL_DATA;
      return slot;
    }
    slot.size = SQLULEN(qMax<qsizetype>(s.size(), 1));
    slot.data = QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    slot.indicator = SQLLEN(slot.data.size());
    return slot;
  }
  template <typename T>
  static Slot fixed(SQLSMALLINT cType, SQLSMALLINT sqlType, const T& value, SQLULEN size = 0, SQLSMALLINT digits = 0) {
    Slot slot;
    slot.cType = cType;
    slot.sqlType = sqlType;
    slot.size = size;
    slot.digits = digits;
    slot.data = QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
    slot.indicator = SQLLEN(slot.data.size());
    return slot;
  }
  static Slot date(QDate d) {
    const SQL_DATE_STRUCT s{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
    return fixed(SQL_C_TYPE_DATE, SQL_TYPE_DATE, s, 10);
  }
  static Slot timestamp(QDate d, QTime t) {
    const SQL_TIMESTAMP_STRUCT s{SQLSMALLINT(d.year()),           SQLUSMALLINT(d.month()),  SQLUSMALLINT(d.day()),
                                 SQLUSMALLINT(t.hour()),          SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                                 SQLUINTEGER(t.msec()) * 1000000u};
    return fixed(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, s, 23, 3);
  }
  static Slot of(const QVariant& v) {
    switch (v.typeId()) {
      case QMetaType::Bool: return fixed(SQL_C_BIT, SQL_BIT, static_cast<unsigned char>(v.toBool()));
      case QMetaType::Int:
      case QMetaType::LongLong: return fixed(SQL_C_SBIGINT, SQL_BIGINT, SQLBIGINT(v.toLongLong()));
      case QMetaType::QDate: return date(v.toDate());
      case QMetaType::QDateTime: return timestamp(v.toDateTime().date(), v.toDateTime().time());
      default: return text(v.toString());
    }
  }
};

void bindAll(const OdbcSession& session, SQLHSTMT st, std::vector<Slot>& slots) {
  for (size_t i = 0; i < slots.size(); ++i) {
    Slot& s = slots[i];
    session.check(SQLBindParameter(st, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, s.cType, s.sqlType, s.size, s.digits,
                                   s.data.isEmpty() ? nullptr : s.data.data(), SQLLEN(s.data.size()), &s.indicator),
                  "SQLBindParameter");
  }
}

// The columns of licenses that the fill writes, in the order of its values.
const char* const kFillColumns =
    "name, DTstart, DTexpire, url, notes, cost, Qty, exp15days, exp30days, exp90days, active, [type], docName,"
    " agentName, category, responsible, DeptID, lastChange, lastChangeUser";
constexpr int kFillColumnCount = 19;

void appendSlots(std::vector<Slot>& slots, const GeneratedRecord& r) {
  auto text = [](const std::string& s) { return Slot::text(s.empty() ? QString() : QString::fromStdString(s)); };
  slots.push_back(text(r.name));
  slots.push_back(Slot::date(r.start));
  slots.push_back(Slot::date(r.expire));
  slots.push_back(text(r.url));
  slots.push_back(text(r.notes));
  slots.push_back(Slot::fixed(SQL_C_DOUBLE, SQL_DOUBLE, r.cost, 15));
  slots.push_back(Slot::fixed(SQL_C_SLONG, SQL_INTEGER, SQLINTEGER(r.qty)));
  for (const bool flag : {r.exp15, r.exp30, r.exp90, r.active})
    slots.push_back(Slot::fixed(SQL_C_BIT, SQL_BIT, static_cast<unsigned char>(flag)));
  slots.push_back(text(r.type));
  slots.push_back(text(r.docName));
  slots.push_back(text(r.agent));
  slots.push_back(Slot::fixed(SQL_C_SLONG, SQL_INTEGER, SQLINTEGER(r.category)));
  slots.push_back(Slot::fixed(SQL_C_SLONG, SQL_INTEGER, SQLINTEGER(r.responsible)));
  slots.push_back(Slot::fixed(SQL_C_SLONG, SQL_INTEGER, SQLINTEGER(r.dept)));
  slots.push_back(Slot::timestamp(r.start, QTime(9, 30)));
  slots.push_back(text(r.lastChangeUser));
}

QString insertText(int rows) {
  QStringList values;
  const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(kFillColumnCount - 1) + u')';
  for (int i = 0; i < rows; ++i) values.append(row);
  return QStringLiteral("INSERT INTO dbo.licenses (%1) VALUES ").arg(QLatin1String(kFillColumns)) +
         values.join(QStringLiteral(", "));
}

QList<int> column(db::Connection& c, const QString& sql) {
  QList<int> values;
  for (const QVariantList& row : c.query(sql).rows) values.append(row.value(0).toInt());
  return values;
}

// Adds `count` generated records in one transaction, kRowsPerInsert a
// statement. The trigger that logs new records is left off meanwhile where
// the server allows it (the list does not read the log).
void fillRegister(const ServerTarget& server, const QString& database, int count) {
  db::Connection c;
  c.open(serverConnectionString(server, database));
  RecordGenerator generator(column(c, QStringLiteral("SELECT workerID FROM dbo.licworkersContacts")),
                            column(c, QStringLiteral("SELECT catID FROM dbo.licCategories WHERE dtdelete IS NULL")),
                            column(c, QStringLiteral("SELECT ID FROM dbo.licDeparts")));
  bool logOff = false;
  try {
    c.execute(QStringLiteral("DISABLE TRIGGER dbo.TR_licenses_log_insert ON dbo.licenses"));
    logOff = true;
  } catch (const db::Error&) {
  }

  OdbcSession session(server, database);
  OdbcSession::check(SQLSetConnectAttrW(session.connection(), SQL_ATTR_AUTOCOMMIT,
                                        reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
                     SQL_HANDLE_DBC, session.connection(), "SQLSetConnectAttr");
  std::vector<Slot> slots;
  slots.reserve(size_t(kRowsPerInsert * kFillColumnCount));
  for (int done = 0; done < count;) {
    const int rows = qMin(kRowsPerInsert, count - done);
    slots.clear();
    for (int i = 0; i < rows; ++i) appendSlots(slots, generator.next());
    SQLHSTMT st = session.statement();
    bindAll(session, st, slots);
    const QString text = insertText(rows);
    session.check(SQLExecDirectW(st, const_cast<SQLWCHAR*>(wide(text)), SQL_NTS), "INSERT INTO dbo.licenses");
    done += rows;
  }
  OdbcSession::check(SQLEndTran(SQL_HANDLE_DBC, session.connection(), SQL_COMMIT), SQL_HANDLE_DBC, session.connection(),
                     "COMMIT");
  if (logOff) c.execute(QStringLiteral("ENABLE TRIGGER dbo.TR_licenses_log_insert ON dbo.licenses"));
}

// Bytes of the text in UTF-8, as the embedded figures count text.
qint64 utf8Bytes(const char16_t* p, qsizetype n) {
  qint64 bytes = 0;
  for (qsizetype i = 0; i < n; ++i) bytes += p[i] < 0x80 ? 1 : p[i] < 0x800 ? 2 : (p[i] & 0xFC00) == 0xDC00 ? 1 : 3;
  return bytes;
}

volatile qint64 discarded = 0;

}  // namespace

ServerTarget serverFromEnvironment() {
  ServerTarget s{qEnvironmentVariable("QUORIX_TEST_TSQL_SERVER").trimmed(),
                 qEnvironmentVariable("QUORIX_TEST_TSQL_LOGIN"), qEnvironmentVariable("QUORIX_TEST_TSQL_PASSWORD")};
  if (s.name.isEmpty()) throw std::runtime_error("no server: QUORIX_TEST_TSQL_SERVER is not set");
  return s;
}

QString serverConnectionString(const ServerTarget& server, const QString& database) {
  db::ConnectionString cs;
  cs.set(QStringLiteral("Provider"), QStringLiteral("SQLOLEDB"));
  cs.set(QStringLiteral("Data Source"), server.name);
  cs.set(QStringLiteral("Initial Catalog"), database);
  cs.set(QStringLiteral("User ID"), server.login);
  cs.set(QStringLiteral("Password"), server.password);
  cs.set(QStringLiteral("Application Name"), QStringLiteral("list_bench"));
  return cs.toString();
}

QString uniqueServerDatabase() {
  return QStringLiteral("QuorixBench_%1_%2_%3")
      .arg(QCoreApplication::applicationPid())
      .arg(QDateTime::currentMSecsSinceEpoch() % 100000000)
      .arg(QRandomGenerator::global()->bounded(10000));
}

int makeServerRegister(const ServerTarget& server, const QString& database, int records) {
  QFile file(QStringLiteral(QUORIX_SOURCE_DIR "/sql/CreateQuorixDemo.sql"));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.fileName().toStdString());
  static const QRegularExpression demo(QStringLiteral("\\bQuorixDemo\\b"));
  const QString script = db::decodeScript(file.readAll()).replace(demo, database);
  {
    db::Connection master;
    master.open(serverConnectionString(server, QStringLiteral("master")));
    db::runScript(master, script);
  }
  db::Connection c;
  c.open(serverConnectionString(server, database));
  const int held = c.query(QStringLiteral("SELECT COUNT(*) FROM dbo.licenses")).rows[0][0].toInt();
  if (held < records) fillRegister(server, database, records - held);
  return qMax(held, records);
}

void dropServerDatabase(const ServerTarget& server, const QString& database) {
  db::Connection master;
  master.open(serverConnectionString(server, QStringLiteral("master")));
  master.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + db::sql::bracketName(database));
}

class BareOdbcReader::Session : public OdbcSession {
 public:
  using OdbcSession::OdbcSession;
};

BareOdbcReader::BareOdbcReader(const ServerTarget& server, const QString& database)
    : session_(std::make_unique<Session>(server, database)) {}

BareOdbcReader::~BareOdbcReader() = default;

BareRead BareOdbcReader::read(const QString& text, const db::Params& params) {
  OdbcSession& session = *session_;
  QStringList names;
  const QString marked = db::sql::positionalMarkers(text, names);
  std::vector<Slot> slots;
  for (const QString& name : names) slots.push_back(Slot::of(db::paramValue(params, name)));
  BareRead read;
  QElapsedTimer clock;
  clock.start();
  SQLHSTMT st = session.statement();
  bindAll(session, st, slots);
  SQLRETURN rc = SQLExecDirectW(st, const_cast<SQLWCHAR*>(wide(marked)), SQL_NTS);
  session.check(rc, "SQLExecDirect");
  // The variable's declaration before the SELECT gives no rows.
  SQLSMALLINT columns = 0;
  for (;;) {
    session.check(SQLNumResultCols(st, &columns), "SQLNumResultCols");
    if (columns > 0) break;
    rc = SQLMoreResults(st);
    if (rc == SQL_NO_DATA) throw std::runtime_error("the statement gave no rows");
    session.check(rc, "SQLMoreResults");
  }
  std::vector<SQLSMALLINT> cTypes;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
    SQLSMALLINT type = 0, digits = 0, nullable = 0, nameLength = 0;
    SQLULEN size = 0;
    session.check(SQLDescribeColW(st, c, nullptr, 0, &nameLength, &type, &size, &digits, &nullable), "SQLDescribeCol");
    switch (type) {
      case SQL_BIT: cTypes.push_back(SQL_C_BIT); break;
      case SQL_TINYINT:
      case SQL_SMALLINT:
      case SQL_INTEGER:
      case SQL_BIGINT: cTypes.push_back(SQL_C_SBIGINT); break;
      case SQL_DECIMAL:
      case SQL_NUMERIC:
      case SQL_REAL:
      case SQL_FLOAT:
      case SQL_DOUBLE: cTypes.push_back(SQL_C_DOUBLE); break;
      case SQL_TYPE_DATE: cTypes.push_back(SQL_C_TYPE_DATE); break;
      case SQL_TYPE_TIMESTAMP: cTypes.push_back(SQL_C_TYPE_TIMESTAMP); break;
      default: cTypes.push_back(SQL_C_WCHAR); break;
    }
  }
  std::vector<char16_t> buffer(32768);
  qint64 sink = 0;
  for (;;) {
    rc = SQLFetch(st);
    if (rc == SQL_NO_DATA) break;
    session.check(rc, "SQLFetch");
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
      SQLLEN indicator = 0;
      const SQLSMALLINT cType = cTypes[c - 1];
      if (cType == SQL_C_WCHAR) {
        const SQLLEN room = SQLLEN(buffer.size() * sizeof(char16_t));
        session.check(SQLGetData(st, c, cType, buffer.data(), room, &indicator), "SQLGetData");
        if (indicator > 0) {
          const qsizetype chars = qMin<qsizetype>(indicator, room - 2) / 2;
          read.rawBytes += utf8Bytes(buffer.data(), chars);
          sink += buffer[0];
        }
      } else {
        SQL_TIMESTAMP_STRUCT value{};  // the largest of the fixed types
        session.check(SQLGetData(st, c, cType, &value, sizeof value, &indicator), "SQLGetData");
        if (indicator != SQL_NULL_DATA) {
          read.rawBytes += 8;
          sink += value.year;
        }
      }
    }
    if (++read.rows == kFirstScreenRows) read.firstScreen = clock.nsecsElapsed() / 1e9;
  }
  read.whole = clock.nsecsElapsed() / 1e9;
  if (read.rows < kFirstScreenRows) read.firstScreen = read.whole;
  discarded = sink;
  return read;
}

}  // namespace bench
