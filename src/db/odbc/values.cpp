#include "db/odbc/values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <limits>

#include "db/error.h"

namespace db::odbc {
namespace {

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

// A date or time parameter's size as the driver wants it told: the
// characters of its text form, and the digits of its fraction.
void setTemporalSize(Parameter& p) {
  switch (p.sqlType) {
    case SQL_TYPE_TIMESTAMP:
      p.columnSize = 23;
      p.digits = 3;
      break;
    case SQL_TYPE_DATE: p.columnSize = 10; break;
    case SQL_TYPE_TIME: p.columnSize = 8; break;
    default: break;
  }
}

Parameter parameterOf(const QVariant& v) {
  Parameter p;
  if (v.isNull()) {
    p.sqlType = sqlTypeOfNull(v);
    setTemporalSize(p);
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
      setTemporalSize(p);
      p.data = bytesOf(s);
      break;
    }
    case ValueKind::DateTime: {
      const QDateTime dt = v.toDateTime().toLocalTime();
      const QDate d = dt.date();
      const QTime t = dt.time();
      SQL_TIMESTAMP_STRUCT s{SQLSMALLINT(d.year()),           SQLUSMALLINT(d.month()),  SQLUSMALLINT(d.day()),
                             SQLUSMALLINT(t.hour()),          SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                             SQLUINTEGER(t.msec()) * 1000000u};
      p.cType = SQL_C_TYPE_TIMESTAMP;
      p.sqlType = SQL_TYPE_TIMESTAMP;
      setTemporalSize(p);
      p.data = bytesOf(s);
      break;
    }
    case ValueKind::Time: {
      const QTime t = v.toTime();
      SQL_TIME_STRUCT s{SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
      p.cType = SQL_C_TYPE_TIME;
      p.sqlType = SQL_TYPE_TIME;
      setTemporalSize(p);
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

// Column types of SQL Server's own, as its drivers and FreeTDS report them
// beside ODBC's.
constexpr SQLSMALLINT kSqlVariant = -150;         // sql_variant
constexpr SQLSMALLINT kSqlXml = -152;             // xml
constexpr SQLSMALLINT kSqlTime2 = -154;           // time(n)
constexpr SQLSMALLINT kSqlDateTimeOffset = -155;  // datetimeoffset(n)

}  // namespace

QMetaType typeOfColumn(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits) {
  switch (sqlType) {
    case SQL_BIT: return QMetaType(QMetaType::Bool);
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return QMetaType(QMetaType::LongLong);
    case SQL_DECIMAL:
    case SQL_NUMERIC: return digits == 0 && size <= 18 ? QMetaType(QMetaType::LongLong) : QMetaType(QMetaType::Double);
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
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_GUID:
    case kSqlXml:
    case kSqlTime2:
    case kSqlDateTimeOffset:
    // A sql_variant may hold a value of another type in every row: its text
    // form, which the drivers make from whatever it holds, is one type for
    // the column.
    case kSqlVariant: return QMetaType(QMetaType::QString);
    default: return {};
  }
}

namespace {

template <typename T>
bool getFixed(const Statement& st, SQLUSMALLINT column, SQLSMALLINT cType, T& value) {
  SQLLEN indicator = 0;
  st.check(SQLGetData(st.get(), column, cType, &value, sizeof value, &indicator), "SQLGetData");
  return indicator != SQL_NULL_DATA;
}

// Long values arrive in pieces; each call fills the buffer and says how much
// was left before it (or that it does not know). A value that fitted is
// whole, whatever the call answered: FreeTDS reports a sql_variant that is
// no text as cut short on every call and hands out the same piece again.
QVariant getLong(const Statement& st, SQLUSMALLINT column, const QString& name, SQLSMALLINT cType, QMetaType type) {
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
    if (indicator < 0 && indicator != SQL_NO_TOTAL)
      throw Error(QStringLiteral("The ODBC driver gave the length %1 for a value of the column '%2'.")
                      .arg(qlonglong(indicator))
                      .arg(name));
    const qsizetype room = qsizetype(sizeof buffer) - terminator;
    const bool fitted = indicator != SQL_NO_TOTAL && indicator <= room;
    const qsizetype got = fitted ? qsizetype(indicator) : room;
    whole.append(buffer, got - (text ? got % qsizetype(sizeof(SQLWCHAR)) : 0));
    if (rc == SQL_SUCCESS || fitted) break;
  }
  if (!text) return whole;
  return fromWide(reinterpret_cast<const SQLWCHAR*>(whole.constData()), whole.size() / qsizetype(sizeof(SQLWCHAR)));
}

QVariant getValue(const Statement& st, SQLUSMALLINT column, const QString& name, QMetaType type) {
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
    case QMetaType::QByteArray: return getLong(st, column, name, SQL_C_BINARY, type);
    default: return getLong(st, column, name, SQL_C_WCHAR, type);
  }
}

}  // namespace

std::vector<Parameter> parametersOf(const QStringList& names, const Params& params) {
  std::vector<Parameter> parameters;
  parameters.reserve(size_t(names.size()));
  for (const QString& name : names) parameters.push_back(parameterOf(paramValue(params, name)));
  return parameters;
}

void bindParameters(const Statement& st, std::vector<Parameter>& parameters) {
  for (size_t i = 0; i < parameters.size(); ++i) {
    Parameter& p = parameters[i];
    st.check(
        SQLBindParameter(st.get(), SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType, p.columnSize, p.digits,
                         p.data.isEmpty() ? nullptr : p.data.data(), SQLLEN(p.data.size()), &p.indicator),
        "SQLBindParameter");
  }
}

Result describeColumns(const Statement& st, SQLSMALLINT columns) {
  Result r;
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c) {
    SQLWCHAR name[512] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    st.check(SQLDescribeColW(st.get(), c, name, SQLSMALLINT(std::size(name)), &nameLength, &sqlType, &size, &digits,
                             &nullable),
             "SQLDescribeCol");
    r.columns.append(fromWide(name, qMin<qsizetype>(nameLength, qsizetype(std::size(name)) - 1)));
    r.types.append(typeOfColumn(sqlType, size, digits));
    if (!r.types.last().isValid())
      throw Error(QStringLiteral("The column '%1' is of a type the ODBC reader does not know (SQL type %2); CAST it "
                                 "to a type of text, number, date or bytes in the statement.")
                      .arg(r.columns.last())
                      .arg(sqlType));
  }
  return r;
}

Result fetchAll(const Statement& st, SQLSMALLINT columns) {
  Result r = describeColumns(st, columns);
  for (;;) {
    const SQLRETURN rc = SQLFetch(st.get());
    if (rc == SQL_NO_DATA) break;
    st.check(rc, "SQLFetch");
    QVariantList row;
    row.reserve(columns);
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
      row.append(getValue(st, c, r.columns[c - 1], r.types[c - 1]));
    r.rows.append(std::move(row));
  }
  return r;
}

bool fetchRow(const Statement& st, const Result& header, RowStore::RowWriter& w) {
  const SQLRETURN rc = SQLFetch(st.get());
  if (rc == SQL_NO_DATA) return false;
  st.check(rc, "SQLFetch");
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(header.types.size()); ++c) {
    const QMetaType type = header.types[c - 1];
    switch (type.id()) {
      case QMetaType::LongLong: {
        SQLBIGINT n = 0;
        getFixed(st, c, SQL_C_SBIGINT, n) ? w.addInteger(n) : w.addNull();
        break;
      }
      case QMetaType::Double: {
        double d = 0;
        getFixed(st, c, SQL_C_DOUBLE, d) ? w.addDouble(d) : w.addNull();
        break;
      }
      case QMetaType::Bool: {
        unsigned char b = 0;
        getFixed(st, c, SQL_C_BIT, b) ? w.addBool(b != 0) : w.addNull();
        break;
      }
      case QMetaType::QDate: {
        SQL_DATE_STRUCT s{};
        getFixed(st, c, SQL_C_TYPE_DATE, s) ? w.addDate(QDate(s.year, s.month, s.day)) : w.addNull();
        break;
      }
      case QMetaType::QDateTime: {
        SQL_TIMESTAMP_STRUCT s{};
        if (getFixed(st, c, SQL_C_TYPE_TIMESTAMP, s))
          w.addLocalDateTime(QDate(s.year, s.month, s.day),
                             QTime(s.hour, s.minute, s.second, int(s.fraction / 1000000)));
        else
          w.addNull();
        break;
      }
      case QMetaType::QString: {
        const QVariant v = getValue(st, c, header.columns[c - 1], type);
        if (v.isNull()) {
          w.addNull();
        } else {
          const QByteArray utf8 = v.toString().toUtf8();
          w.addText(utf8.constData(), int(utf8.size()));
        }
        break;
      }
      default: w.addVariant(getValue(st, c, header.columns[c - 1], type)); break;
    }
  }
  return true;
}

}  // namespace db::odbc
