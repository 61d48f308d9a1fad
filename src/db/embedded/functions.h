#pragma once
// What the embedded engine adds to SQLite so that statements written for the
// register behave as on its server: text compared without regard to letter
// case in every alphabet, LIKE with the same rule, and the server's date and
// session functions (SUSER_NAME, SUSER_ID, IS_SRVROLEMEMBER, HOST_NAME...).

#include <QDateTime>
#include <QString>

struct sqlite3;

namespace db::embedded {

class Logins;

// The session facts that functions answer.
struct Session {
  QString login;
  QString appName;
  QString hostName;
  // Whether the session is the engine's administrator (the owner of the
  // data folder), which holds every server role.
  bool administrator = false;
  // The engine's logins, for SUSER_ID; none: no login is known.
  const Logins* logins = nullptr;
};

// Registers the collation CI_AS and every function on one database handle.
void registerFunctions(sqlite3* handle, const Session* session);

// The collation CI_AS: letter case ignored in every alphabet, Latin before
// Cyrillic, "ё" right after "е". Negative, zero or positive.
int compareCi(const QString& a, const QString& b);

// LIKE: "%" any run, "_" one character, "[abc]", "[a-z]", "[^a]" sets, and
// an optional escape character; letter case ignored.
bool likeMatch(const QString& value, const QString& pattern, QChar escape = QChar());

// DATEDIFF and DATEADD by date part (db/datepart.h: DAY, MONTH, YEAR, HOUR,
// MINUTE, SECOND, WEEK, and their short forms). Throws db::Error on an
// unknown part.
qint64 dateDiff(const QString& part, const QDateTime& a, const QDateTime& b);
QDateTime dateAdd(const QString& part, qint64 n, const QDateTime& d);

}  // namespace db::embedded
