// Running statements on the embedded engine: values bound to a
// statement's parameters and read from its rows, run() over a batch of
// statements and server commands, insert() and beginTransaction(). Opening
// a database is in engine_open.cpp, cursors in engine_cursor.cpp.

#include "db/embedded/engine.h"

#include <sqlite3.h>

#include "db/datetext.h"
#include "db/embedded/columntype.h"
#include "db/embedded/databasefiles.h"
#include "db/error.h"
#include "db/sqltext.h"

namespace db::embedded {
namespace {

using sql::Lexer;
using sql::Token;

QVariant columnValue(sqlite3_stmt* st, int i, QMetaType type) {
  const int storage = sqlite3_column_type(st, i);
  if (storage == SQLITE_NULL) return type.isValid() ? QVariant(type) : QVariant();
  auto text = [&] {
    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st, i));
    return QString::fromUtf16(p, sqlite3_column_bytes16(st, i) / 2);
  };
  switch (type.id()) {
    case QMetaType::Bool:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return sqlite3_column_int64(st, i) != 0;
      break;
    case QMetaType::LongLong:
      if (storage == SQLITE_INTEGER) return qlonglong(sqlite3_column_int64(st, i));
      break;
    case QMetaType::Double:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return sqlite3_column_double(st, i);
      break;
    case QMetaType::QDate:
      if (storage == SQLITE_TEXT)
        if (const auto dt = parseDateTime(text())) return dt->date();
      break;
    case QMetaType::QDateTime:
      if (storage == SQLITE_TEXT)
        if (const auto dt = parseDateTime(text())) return *dt;
      break;
    case QMetaType::QString: return text();
    default: break;
  }
  switch (storage) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return sqlite3_column_double(st, i);
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default: return text();
  }
}

void bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
  if (v.isNull()) {
    sqlite3_bind_null(st, i);
    return;
  }
  // In the database's own encoding: a UTF-16 value would be converted again
  // each time a row is compared with it.
  auto bindText = [&](const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    sqlite3_bind_text(st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
  };
  switch (valueKind(v.metaType())) {
    case ValueKind::Bool: sqlite3_bind_int(st, i, v.toBool() ? 1 : 0); break;
    case ValueKind::Integer: sqlite3_bind_int64(st, i, v.toLongLong()); break;
    case ValueKind::Real: sqlite3_bind_double(st, i, v.toDouble()); break;
    case ValueKind::Date: bindText(formatDate(v.toDate())); break;
    case ValueKind::DateTime: bindText(formatDateTime(v.toDateTime())); break;
    case ValueKind::Time: bindText(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"))); break;
    case ValueKind::Bytes: {
      const QByteArray b = v.toByteArray();
      sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      break;
    }
    case ValueKind::Text: bindText(v.toString()); break;
  }
}

// BEGIN, COMMIT, ROLLBACK and their kin: a rollback cuts an open cursor
// short, so open cursors are read to their end before any of them.
bool controlsTransaction(sqlite3_stmt* st) {
  Lexer lex(QString::fromUtf8(sqlite3_sql(st)));
  lex.setStrict(false);
  const Token t = lex.next();
  return t.isWord("BEGIN") || t.isWord("COMMIT") || t.isWord("END") || t.isWord("ROLLBACK") || t.isWord("SAVEPOINT") ||
         t.isWord("RELEASE");
}

bool changesRows(sqlite3_stmt* st) {
  if (sqlite3_stmt_readonly(st)) return false;
  Lexer lex(QString::fromUtf8(sqlite3_sql(st)));
  lex.setStrict(false);
  const Token t = lex.next();
  return t.isWord("INSERT") || t.isWord("UPDATE") || t.isWord("DELETE") || t.isWord("REPLACE") || t.isWord("WITH");
}

}  // namespace

void Engine::fail(int rc) const {
  if (rc == SQLITE_AUTH && isMaster(database_))
    throw Error(
        QStringLiteral("The master database holds the engine's logins only: create a database and USE it first."));
  if (rc == SQLITE_AUTH) throw Error(deniedMessage(access_));
  throw Error(QString::fromUtf8(sqlite3_errmsg(handle_)));
}

sqlite3_stmt* Engine::prepare(const QString& text, qsizetype& pos) {
  refreshRights();
  access_.denial = {};
  access_.writing.clear();
  const auto* start = reinterpret_cast<const char16_t*>(text.utf16()) + pos;
  const void* tail = nullptr;
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare16_v2(handle_, start, int((text.size() - pos) * 2), &st, &tail);
  if (rc != SQLITE_OK) fail(rc);
  pos = tail ? pos + (static_cast<const char16_t*>(tail) - start) : text.size();
  return st;
}

void Engine::bind(sqlite3_stmt* st, const Params& params) {
  const int n = sqlite3_bind_parameter_count(st);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(st, i);
    if (!raw) throw Error(QStringLiteral("Statement parameters must be named, as :name."));
    bindValue(st, i, paramValue(params, QString::fromUtf8(raw + 1)));
  }
}

void Engine::step(sqlite3_stmt* st, Outcome& out, const ResultSink& onResult) {
  const int ncol = sqlite3_column_count(st);
  // Rows are read in any case; they are kept when someone takes them: the
  // first set for the outcome, every set for a sink.
  const bool collect = ncol > 0 && (onResult || !out.hasResult);
  Result result;
  if (collect) {
    for (int c = 0; c < ncol; ++c) {
      const auto* name = static_cast<const char16_t*>(sqlite3_column_name16(st, c));
      result.columns.append(QString::fromUtf16(name));
      result.types.append(typeOfDecl(sqlite3_column_decltype(st, c)));
    }
  }
  while (true) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail(sqlite3_reset(st));
    if (collect) {
      QVariantList row;
      row.reserve(ncol);
      for (int c = 0; c < ncol; ++c) row.append(columnValue(st, c, result.types[c]));
      result.rows.append(std::move(row));
    }
  }
  if (changesRows(st)) out.rowsAffected += sqlite3_changes64(handle_);
  if (collect) deliver(std::move(result), out, onResult);
}

void Engine::deliver(Result result, Outcome& out, const ResultSink& onResult) {
  if (onResult) onResult(result);
  if (!out.hasResult) {
    out.result = std::move(result);
    out.hasResult = true;
  }
}

Outcome Engine::run(const QString& sqlText, const Params& params, const ResultSink& onResult) {
  Outcome out;
  runText(sql::adaptForEmbedded(sqlText), params, out, onResult);
  return out;
}

void Engine::runText(const QString& text, const Params& params, Outcome& out, const ResultSink& onResult) {
  qsizetype pos = 0;
  while (!sql::atEnd(text, pos)) {
    if (runServerCommand(text, pos, params, out, onResult)) continue;
    sqlite3_stmt* st = prepare(text, pos);
    if (!st) continue;
    try {
      if (!cursors_.isEmpty() && (!sqlite3_stmt_readonly(st) || controlsTransaction(st))) drainCursors();
      bind(st, params);
      step(st, out, onResult);
    } catch (...) {
      sqlite3_finalize(st);
      throw;
    }
    sqlite3_finalize(st);
  }
}

QVariant Engine::insert(const QString& sql, const Params& params) {
  const Outcome out = run(sql, params);
  if (out.rowsAffected < 1) throw Error(QStringLiteral("The statement inserted no row."));
  return qlonglong(sqlite3_last_insert_rowid(handle_));
}

void Engine::beginTransaction() {
  // Taking the write lock at once: a transaction that read first and wrote
  // later could not be upgraded while another connection writes.
  run(QStringLiteral("BEGIN IMMEDIATE"), {});
}

}  // namespace db::embedded
