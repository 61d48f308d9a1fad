// The embedded engine's cursors: a single SELECT kept prepared while its
// rows are read a slice at a time straight into a row store, and read to
// its end before a statement that writes.

#include "db/embedded/engine.h"

#include <sqlite3.h>

#include "db/datetext.h"
#include "db/embedded/columntype.h"
#include "db/error.h"
#include "db/rowstore.h"
#include "db/sqltext.h"

namespace db::embedded {
namespace {

using sql::Lexer;
using sql::Token;

int digits(const char* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

// "YYYY-MM-DD" as the engine writes dates; anything else goes the long way.
QDate plainDate(const char* p, int n) {
  if (n < 10 || p[4] != '-' || p[7] != '-') return {};
  const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
  return y < 0 || m < 0 || d < 0 ? QDate() : QDate(y, m, d);
}

// "YYYY-MM-DD HH:MM:SS" with any fraction of a second, as the engine writes
// moments; an invalid time when the text has another form.
QTime plainTime(const char* p, int n) {
  if (n < 19 || (p[10] != ' ' && p[10] != 'T') || p[13] != ':' || p[16] != ':') return {};
  const int h = digits(p + 11, 2), m = digits(p + 14, 2), sec = digits(p + 17, 2);
  if (h < 0 || m < 0 || sec < 0) return {};
  int ms = 0;
  if (n > 19) {
    if (p[19] != '.' || n == 20 || digits(p + 20, n - 20) < 0) return {};
    for (int i = 0; i < 3; ++i) ms = ms * 10 + (20 + i < n ? p[20 + i] - '0' : 0);
  }
  return QTime(h, m, sec, ms);
}

// A cell in the form columnValue gives it, written straight to the store.
void writeCell(sqlite3_stmt* st, int i, QMetaType type, RowStore::RowWriter& w) {
  if (type.id() == QMetaType::QString) {
    // A text column keeps any value as its text: no need to ask for the
    // storage class first (one call less for most cells of a list).
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? w.addText(p, sqlite3_column_bytes(st, i)) : w.addNull();
  }
  const int storage = sqlite3_column_type(st, i);
  if (storage == SQLITE_NULL) return w.addNull();
  auto text = [&] {
    return std::pair(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
  };
  switch (type.id()) {
    case QMetaType::Bool:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return w.addBool(sqlite3_column_int64(st, i) != 0);
      break;
    case QMetaType::LongLong:
      if (storage == SQLITE_INTEGER) return w.addInteger(sqlite3_column_int64(st, i));
      break;
    case QMetaType::Double:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return w.addDouble(sqlite3_column_double(st, i));
      break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      if (storage == SQLITE_TEXT) {
        const auto [p, n] = text();
        if (const QDate d = plainDate(p, n); d.isValid()) {
          const QTime t = n == 10 ? QTime(0, 0) : plainTime(p, n);
          if (t.isValid()) return type.id() == QMetaType::QDate ? w.addDate(d) : w.addLocalDateTime(d, t);
        }
        if (const auto dt = parseDateTime(QString::fromUtf8(p, n)))
          return type.id() == QMetaType::QDate ? w.addDate(dt->date()) : w.addDateTime(*dt);
      }
      break;
    default: break;
  }
  switch (storage) {
    case SQLITE_INTEGER: return w.addInteger(sqlite3_column_int64(st, i));
    case SQLITE_FLOAT: return w.addDouble(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
      return w.addVariant(
          QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: {
      const auto [p, n] = text();
      return w.addText(p, n);
    }
  }
}

}  // namespace

// A SELECT kept prepared between slices of its rows.
class StatementCursor : public StatementCursorBase {
 public:
  StatementCursor(Engine* engine, sqlite3_stmt* st) : engine_(engine), st_(st) {
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
      columns_.append(QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(st, c))));
      types_.append(typeOfDecl(sqlite3_column_decltype(st, c)));
    }
    engine_->cursors_.append(this);
  }
  ~StatementCursor() override { end(); }

  QStringList columns() const override { return columns_; }
  QList<QMetaType> types() const override { return types_; }
  void setTarget(RowStore* store) override { target_ = store; }

  bool fetch(int maxRows) override {
    if (!error_.isEmpty()) throw Error(error_);
    if (!st_) return false;
    if (!target_) throw Error(QStringLiteral("The cursor has no row store."));
    RowStore::RowWriter w(*target_);
    const int n = int(types_.size());
    for (int r = 0; r < maxRows; ++r) {
      const int rc = sqlite3_step(st_);
      if (rc == SQLITE_DONE) {
        end();
        return false;
      }
      if (rc != SQLITE_ROW) {
        error_ = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st_)));
        end();
        throw Error(error_);
      }
      for (int c = 0; c < n; ++c) writeCell(st_, c, types_[c], w);
      w.finish();
    }
    return true;
  }

 private:
  bool reading() const override { return st_ != nullptr; }
  void end() override {
    if (st_) sqlite3_finalize(st_);
    st_ = nullptr;
    if (engine_) engine_->cursors_.removeOne(this);
    engine_ = nullptr;
  }

  Engine* engine_;
  sqlite3_stmt* st_;
  QStringList columns_;
  QList<QMetaType> types_;
  RowStore* target_ = nullptr;
};

void Engine::drainCursors() {
  // Draining ends a cursor, which takes it off the list.
  while (!cursors_.isEmpty()) {
    StatementCursor* c = cursors_.first();
    c->drain();
    cursors_.removeOne(c);
  }
}

void Engine::detachCursors() {
  while (!cursors_.isEmpty()) cursors_.first()->detach();
}

std::unique_ptr<Cursor> Engine::openCursor(const QString& sqlText, const Params& params) {
  const QString text = sql::adaptForEmbedded(sqlText);
  Lexer lex(text);
  lex.setStrict(false);
  const Token first = lex.next();
  if (!first.isWord("SELECT") && !first.isWord("WITH")) return Backend::openCursor(sqlText, params);
  qsizetype pos = 0;
  sqlite3_stmt* st = prepare(text, pos);
  if (!st) return Backend::openCursor(sqlText, params);
  if (!sql::atEnd(text, pos) || !sqlite3_stmt_readonly(st) || sqlite3_column_count(st) == 0) {
    sqlite3_finalize(st);
    return Backend::openCursor(sqlText, params);
  }
  try {
    bind(st, params);
  } catch (...) {
    sqlite3_finalize(st);
    throw;
  }
  return std::make_unique<StatementCursor>(this, st);
}

}  // namespace db::embedded
