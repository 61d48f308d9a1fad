#pragma once
// Calling the ODBC C API: text to and from its wide characters, the
// diagnostics of a failed call turned into db::Error, and a statement handle
// that is freed however the statement ends. For the ODBC backend's own files.

#ifdef _WIN32
#  include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

#include <QList>
#include <QString>

#include "db/odbc/odbcbackend.h"

namespace db::odbc {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters must be UTF-16");

inline const SQLWCHAR* wide(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }

inline QString fromWide(const SQLWCHAR* p, qsizetype chars) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(p), chars);
}

// The diagnostic records of the handle's last call.
QList<DiagnosticRecord> diagnostics(SQLSMALLINT type, SQLHANDLE handle);

// The messages of the records, each once, one a line.
QString messageOf(const QList<DiagnosticRecord>& records);

// Throws db::Error with the handle's diagnostics when the call failed
// (SQL_NO_DATA is no failure); `what` names the call when the driver says
// nothing.
void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what);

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

}  // namespace db::odbc
