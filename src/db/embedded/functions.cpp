#include "db/embedded/functions.h"

#include <sqlite3.h>

#include <QStringList>
#include <QTimeZone>
#include <QVarLengthArray>

#include "db/datepart.h"
#include "db/datetext.h"
#include "db/embedded/logins.h"
#include "db/error.h"

namespace db::embedded {
namespace {

// The sort key of one character: its case-folded code point, with "ё"
// placed between "е" and "ж".
quint64 sortKey(char32_t c) {
  // Doubling the code point leaves a free odd key after each letter: "е" gives 0x86A, "ё" 0x86B
  // and "ж" 0x86C. "Ё" is folded to "ё" first, so it gets the same key.
  char32_t f = QChar::toCaseFolded(c);
  if (f == 0x0451) return (quint64(0x0435) << 1) | 1;  // ё after е
  return quint64(f) << 1;
}

// One element per code point, so that "_" in LIKE also takes a character stored as a surrogate
// pair as one.
QList<char32_t> codePoints(const QString& s) {
  QList<char32_t> out;
  out.reserve(s.size());
  for (char32_t c : s.toUcs4()) out.append(c);
  return out;
}

// On success `i` ends just past the closing bracket. On failure it has run to the end of the
// pattern, so the caller passes a copy of its position.
bool matchSet(const QList<char32_t>& p, qsizetype& i, char32_t c, bool& ok) {
  // p[i] is just past '['. Reads up to ']' and says whether c is in the set.
  bool negate = false;
  if (i < p.size() && p[i] == U'^') {
    negate = true;
    ++i;
  }
  bool found = false;
  const quint64 k = sortKey(c);
  bool first = true;
  // `first` lets a "]" directly after "[" or "[^" be a member of the set: "[]a]" matches "]" or
  // "a".
  while (i < p.size() && (p[i] != U']' || first)) {
    first = false;
    char32_t lo = p[i];
    // A "-" makes a range only with a member on both sides, so "[a-]" holds the two characters "a"
    // and "-". Bounds are compared by sort key: "[е-ж]" includes "ё", and a reversed range matches
    // nothing.
    if (i + 2 < p.size() && p[i + 1] == U'-' && p[i + 2] != U']') {
      char32_t hi = p[i + 2];
      if (k >= sortKey(lo) && k <= sortKey(hi)) found = true;
      i += 3;
    } else {
      if (k == sortKey(lo)) found = true;
      ++i;
    }
  }
  if (i >= p.size()) {
    ok = false;  // no closing bracket: the '[' is an ordinary character
    return false;
  }
  ++i;  // ']'
  ok = true;
  return found != negate;
}

// Matches v from vi against p from pi. Single characters, "_" and sets advance both positions in
// the loop; only "%" recurses, to try the different lengths it could cover.
bool likeAt(const QList<char32_t>& v, qsizetype vi, const QList<char32_t>& p, qsizetype pi, char32_t esc) {
  while (pi < p.size()) {
    const char32_t pc = p[pi];
    // Tested before the wildcards so that an escaped one is compared literally: with "!" as
    // escape, "10!%" matches only "10%". An escape at the very end of the pattern has nothing to
    // protect and falls through to the branches below.
    if (esc && pc == esc && pi + 1 < p.size()) {
      if (vi >= v.size() || sortKey(v[vi]) != sortKey(p[pi + 1])) return false;
      ++vi;
      pi += 2;
    } else if (pc == U'%') {
      while (pi < p.size() && p[pi] == U'%') ++pi;
      // A trailing "%" accepts whatever is left, even nothing, without trying positions.
      if (pi == p.size()) return true;
      for (qsizetype k = vi; k <= v.size(); ++k)
        if (likeAt(v, k, p, pi, esc)) return true;
      return false;
    } else if (pc == U'_') {
      if (vi >= v.size()) return false;
      ++vi;
      ++pi;
    } else if (pc == U'[') {
      if (vi >= v.size()) return false;
      qsizetype j = pi + 1;
      bool ok = false;
      const bool in = matchSet(p, j, v[vi], ok);
      if (ok) {
        if (!in) return false;
        ++vi;
        pi = j;
      } else {
        // An unclosed "[" stands for itself and only that one character is consumed, so "[ab"
        // matches the text "[ab".
        if (sortKey(v[vi]) != sortKey(pc)) return false;
        ++vi;
        ++pi;
      }
    } else {
      if (vi >= v.size() || sortKey(v[vi]) != sortKey(pc)) return false;
      ++vi;
      ++pi;
    }
  }
  // The pattern must cover the whole value: "ab" does not match "abc".
  return vi == v.size();
}

QString textArg(sqlite3_value* v) {
  // The order matters: sqlite3_value_text16 may convert the value to UTF-16, and only then does
  // the byte count belong to that form. Two bytes make one QChar.
  const auto* p = static_cast<const char16_t*>(sqlite3_value_text16(v));
  const int bytes = sqlite3_value_bytes16(v);
  return QString::fromUtf16(p, bytes / 2);
}

void resultText(sqlite3_context* ctx, const QString& s) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, as `s` is often a temporary.
  sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, const QString& message) {
  const QByteArray m = message.toUtf8();
  sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

// Valid only in functions registered with the session as user data; the others have a null pointer
// there.
const Session* session(sqlite3_context* ctx) { return static_cast<const Session*>(sqlite3_user_data(ctx)); }

// An empty answer means either NULL or text that is not a date; callers that treat these
// differently must look at the value's type.
std::optional<QDateTime> dateTimeArg(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return std::nullopt;
  return parseDateTime(textArg(v));
}

// SQLite passes lengths in bytes and no guaranteed terminator, so both lengths are needed.
int collateCi(void*, int n1, const void* s1, int n2, const void* s2) {
  return compareCi(QString::fromUtf8(static_cast<const char*>(s1), n1),
                   QString::fromUtf8(static_cast<const char*>(s2), n2));
}

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  QChar esc;
  if (argc == 3) {
    const QString e = textArg(argv[2]);
    // A NULL escape arrives as empty text and ends here too, as does a character outside the basic
    // plane, which takes two QChars.
    if (e.size() != 1) return resultError(ctx, QStringLiteral("The escape character of LIKE must be one character."));
    esc = e[0];
  }
  // like(pattern, value[, escape])
  sqlite3_result_int(ctx, likeMatch(textArg(argv[1]), textArg(argv[0]), esc) ? 1 : 0);
}

// Replaces SQLite's own upper, which by default changes ASCII letters only.
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  resultText(ctx, textArg(argv[0]).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  resultText(ctx, textArg(argv[0]).toLower());
}

void fnSuserName(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, session(ctx)->login); }
// SUSER_ID(name): 1 when the engine has a login of that name (any letter
// case), NULL otherwise, as the server's number or NULL.
void fnSuserId(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const Session* s = session(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || !s->logins) {
    sqlite3_result_null(ctx);
    return;
  }
  const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
  if (s->logins->exists(name))
    sqlite3_result_int(ctx, 1);
  else
    sqlite3_result_null(ctx);
}

// IS_SRVROLEMEMBER(role): the administrator holds every fixed server role,
// any other login none; NULL for a name that is no fixed server role.
void fnIsSrvRoleMember(sqlite3_context* ctx, int, sqlite3_value** argv) {
  static const QStringList roles = {"sysadmin",     "securityadmin", "serveradmin", "setupadmin",
                                    "processadmin", "diskadmin",     "dbcreator",   "bulkadmin"};
  const QString role = sqlite3_value_type(argv[0]) == SQLITE_NULL
                           ? QString()
                           : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
  if (!roles.contains(role, Qt::CaseInsensitive))
    sqlite3_result_null(ctx);
  else
    sqlite3_result_int(ctx, session(ctx)->administrator ? 1 : 0);
}

void fnHostName(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, session(ctx)->hostName); }
void fnAppName(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, session(ctx)->appName); }

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
  resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto a = dateTimeArg(argv[1]);
  const auto b = dateTimeArg(argv[2]);
  if (!a || !b) {
    // Unreadable text takes precedence over NULL: a NULL first date with "abc" as the second is an
    // error, while a NULL with a valid date gives NULL.
    if ((sqlite3_value_type(argv[1]) != SQLITE_NULL && !a) || (sqlite3_value_type(argv[2]) != SQLITE_NULL && !b))
      return resultError(ctx,
                         QStringLiteral("Conversion failed when converting date and/or time from character string."));
    return sqlite3_result_null(ctx);
  }
  // An exception must not pass through SQLite's C code, so an unknown date part becomes an SQL
  // error here.
  try {
    sqlite3_result_int64(ctx, dateDiff(textArg(argv[0]), *a, *b));
  } catch (const Error& e) {
    resultError(ctx, e.message());
  }
}

void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  const QString text = textArg(argv[2]);
  const auto d = parseDateTime(text);
  if (!d)
    return resultError(ctx,
                       QStringLiteral("Conversion failed when converting date and/or time from character string."));
  try {
    const QDateTime r = dateAdd(textArg(argv[0]), sqlite3_value_int64(argv[1]), *d);
    // Input written as a bare date stays one as long as the result falls on midnight: "2024-01-31"
    // plus one month gives a date, plus one hour gives a full timestamp.
    const bool dateOnly = text.trimmed().size() == 10 && r.time() == QTime(0, 0);
    resultText(ctx, dateOnly ? formatDate(r.date()) : r.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
  } catch (const Error& e) {
    resultError(ctx, e.message());
  }
}

// OBJECT_ID('dbo.name', 'U'): the schema row's number, or NULL.
void fnObjectId(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
  QString name = textArg(argv[0]).trimmed();
  // Only the part after the last dot counts, so "dbo.[Orders]" becomes "[Orders]" and then
  // "Orders".
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0) name = name.mid(dot + 1);
  if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
  QString type;
  if (argc == 2 && sqlite3_value_type(argv[1]) != SQLITE_NULL) {
    const QString t = textArg(argv[1]).trimmed().toUpper();
    if (t == u"U")
      type = QStringLiteral("table");
    else if (t == u"V")
      type = QStringLiteral("view");
    else if (t == u"TR")
      type = QStringLiteral("trigger");
    else
      return sqlite3_result_null(ctx);
  }
  // The lookup runs on the connection that is executing the calling statement, so it sees that
  // connection's schema.
  sqlite3* handle = sqlite3_context_db_handle(ctx);
  sqlite3_stmt* stmt = nullptr;
  const char* sql =
      "select rowid from sqlite_schema where name = ?1 collate nocase "
      "and type in ('table','view','trigger') and (?2 is null or type = ?2)";
  if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
    return resultError(ctx, QString::fromUtf8(sqlite3_errmsg(handle)));
  const QByteArray n = name.toUtf8();
  const QByteArray t = type.toUtf8();
  sqlite3_bind_text(stmt, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
  // An empty type means none was asked for; binding NULL switches off the type filter in the
  // query.
  if (type.isEmpty())
    sqlite3_bind_null(stmt, 2);
  else
    sqlite3_bind_text(stmt, 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(stmt) == SQLITE_ROW)
    sqlite3_result_int64(ctx, sqlite3_column_int64(stmt, 0));
  else
    sqlite3_result_null(ctx);
  sqlite3_finalize(stmt);
}

}  // namespace

int compareCi(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = a[i].unicode(), cb = b[j].unicode();
    // The extra step passes the low surrogate; the increment at the end of the loop then passes
    // the rest of the character.
    if (a[i].isHighSurrogate() && i + 1 < a.size()) ca = QChar::surrogateToUcs4(a[i], a[i + 1]), ++i;
    if (b[j].isHighSurrogate() && j + 1 < b.size()) cb = QChar::surrogateToUcs4(b[j], b[j + 1]), ++j;
    const quint64 ka = sortKey(ca), kb = sortKey(cb);
    if (ka != kb) return ka < kb ? -1 : 1;
    ++i;
    ++j;
  }
  // With all shared characters equal, the longer text sorts last: "ab" comes before "abc".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool likeMatch(const QString& value, const QString& pattern, QChar escape) {
  return likeAt(codePoints(value), 0, codePoints(pattern), 0, escape.isNull() ? 0 : escape.unicode());
}

namespace {

DatePart parsePart(const QString& p, const char* fn) {
  if (const std::optional<DatePart> part = datePartOf(p)) return *part;
  throw Error(QStringLiteral("Invalid parameter 1 specified for %1.").arg(QLatin1String(fn)));
}

// Rounds down where C++ division rounds towards zero: -1 by 7 gives -1, not 0. This keeps weeks
// seven days long on both sides of zero.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
}  // namespace

// Counts the boundaries crossed, not the time elapsed, and is negative when b is earlier. From
// 23:59 to 00:01 the next day is 1 day, 1 hour (24 + 0 - 23) and 2 minutes (1440 + 1 - 1439).
qint64 dateDiff(const QString& part, const QDateTime& a, const QDateTime& b) {
  const DatePart p = parsePart(part, "datediff");
  const qint64 days = a.date().daysTo(b.date());
  auto msOfDay = [](const QDateTime& x) { return qint64(x.time().msecsSinceStartOfDay()); };
  const qint64 msA = msOfDay(a), msB = msOfDay(b);
  switch (p) {
    case DatePart::Year: return b.date().year() - a.date().year();
    case DatePart::Month: return (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    case DatePart::Week: {
      // Sunday starts a week, as on the server by default.
      auto weekNo = [](QDate d) { return floorDiv(d.toJulianDay() + 1, 7); };
      return weekNo(b.date()) - weekNo(a.date());
    }
    case DatePart::Day: return days;
    case DatePart::Hour: return days * 24 + msB / 3600000 - msA / 3600000;
    case DatePart::Minute: return days * 1440 + msB / 60000 - msA / 60000;
    case DatePart::Second: return days * 86400 + msB / 1000 - msA / 1000;
    case DatePart::Millisecond: return days * 86400000 + msB - msA;
  }
  return 0;
}

QDateTime dateAdd(const QString& part, qint64 n, const QDateTime& d) {
  switch (parsePart(part, "dateadd")) {
    case DatePart::Year: return d.addYears(int(n));
    // Qt moves a day that the target month lacks to its last day: 31 January 2024 plus one month
    // is 29 February.
    case DatePart::Month: return d.addMonths(int(n));
    case DatePart::Week: return d.addDays(n * 7);
    case DatePart::Day: return d.addDays(n);
    case DatePart::Hour: return d.addSecs(n * 3600);
    case DatePart::Minute: return d.addSecs(n * 60);
    case DatePart::Second: return d.addSecs(n);
    case DatePart::Millisecond: return d.addMSecs(n);
  }
  return d;
}

void registerFunctions(sqlite3* h, const Session* s) {
  void* ud = const_cast<Session*>(s);
  const int utf = SQLITE_UTF8;
  const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  sqlite3_create_collation(h, "CI_AS", SQLITE_UTF8, nullptr, collateCi);
  sqlite3_create_function(h, "like", 2, det, nullptr, fnLike, nullptr, nullptr);
  sqlite3_create_function(h, "like", 3, det, nullptr, fnLike, nullptr, nullptr);
  sqlite3_create_function(h, "upper", 1, det, nullptr, fnUpper, nullptr, nullptr);
  sqlite3_create_function(h, "lower", 1, det, nullptr, fnLower, nullptr, nullptr);
  sqlite3_create_function(h, "SUSER_NAME", 0, utf, ud, fnSuserName, nullptr, nullptr);
  sqlite3_create_function(h, "SUSER_SNAME", 0, utf, ud, fnSuserName, nullptr, nullptr);
  sqlite3_create_function(h, "SUSER_ID", 1, utf, ud, fnSuserId, nullptr, nullptr);
  sqlite3_create_function(h, "IS_SRVROLEMEMBER", 1, utf, ud, fnIsSrvRoleMember, nullptr, nullptr);
  sqlite3_create_function(h, "HOST_NAME", 0, utf, ud, fnHostName, nullptr, nullptr);
  sqlite3_create_function(h, "APP_NAME", 0, utf, ud, fnAppName, nullptr, nullptr);
  sqlite3_create_function(h, "GETDATE", 0, utf, nullptr, fnGetDate, nullptr, nullptr);
  sqlite3_create_function(h, "DATEDIFF", 3, det, nullptr, fnDateDiff, nullptr, nullptr);
  sqlite3_create_function(h, "DATEADD", 3, det, nullptr, fnDateAdd, nullptr, nullptr);
  sqlite3_create_function(h, "OBJECT_ID", 1, utf, nullptr, fnObjectId, nullptr, nullptr);
  sqlite3_create_function(h, "OBJECT_ID", 2, utf, nullptr, fnObjectId, nullptr, nullptr);
}

}  // namespace db::embedded
