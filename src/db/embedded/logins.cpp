#include "db/embedded/logins.h"

#include <sodium.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "db/error.h"
#include "platform/system.h"

namespace db::embedded {
namespace {

void initSodium() {
  // The static runs sodium_init once, even with several threads. It returns 1 when the library was
  // already initialised, so only a negative value is a failure, and that failure is remembered for
  // later calls.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw Error(QStringLiteral("The password library could not be initialised."));
}

// A handle on the master catalog, closed when it goes out of scope.
class Master {
 public:
  // The file exists: Logins::ensureMaster makes it.
  explicit Master(const QString& path) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      const QString msg = h_ ? QString::fromUtf8(sqlite3_errmsg(h_)) : QString();
      sqlite3_close(h_);
      h_ = nullptr;
      throw Error(QStringLiteral("Cannot open the master catalog %1: %2").arg(path, msg));
    }
    sqlite3_busy_timeout(h_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec(
        "CREATE TABLE IF NOT EXISTS logins ("
        " login_key TEXT PRIMARY KEY,"
        " name TEXT NOT NULL,"
        " password_hash TEXT NOT NULL,"
        " created TEXT NOT NULL,"
        " changed TEXT NOT NULL)");
  }
  ~Master() { sqlite3_close(h_); }
  Master(const Master&) = delete;
  Master& operator=(const Master&) = delete;

  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(h_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      // The message is copied before the buffer, which SQLite allocated, is freed.
      const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(h_));
      sqlite3_free(err);
      throw Error(msg);
    }
  }

  // Runs a statement with text arguments; answers the first column of the
  // first row (empty when none) and the number of changed rows.
  QString run(const char* sql, const QStringList& args, int* changes = nullptr) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h_, sql, -1, &st, nullptr) != SQLITE_OK) throw Error(QString::fromUtf8(sqlite3_errmsg(h_)));
    // Holds the UTF-8 bytes until the statement is finished: SQLITE_STATIC tells SQLite to use
    // them in place. Growing the list moves the QByteArray objects, not the bytes they point to.
    QList<QByteArray> keep;
    for (int i = 0; i < args.size(); ++i) {
      keep.append(args[i].toUtf8());
      sqlite3_bind_text(st, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_STATIC);
    }
    QString out;
    // A single step is enough: a write completes in it, and of a query only the first row is
    // wanted.
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
      out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else if (rc != SQLITE_DONE) {
      // Read before finalizing, while the message still belongs to this failure.
      const QString msg = QString::fromUtf8(sqlite3_errmsg(h_));
      sqlite3_finalize(st);
      throw Error(msg);
    }
    sqlite3_finalize(st);
    if (changes) *changes = sqlite3_changes(h_);
    return out;
  }

 private:
  sqlite3* h_ = nullptr;
};

// "Anna" and "ANNA" give the same key and therefore share one login.
QString key(const QString& name) { return name.toCaseFolded(); }
QString now() { return QDateTime::currentDateTime().toString(Qt::ISODate); }

void checkName(const QString& name) {
  // Trimming serves only the test for a blank name; outer spaces are otherwise kept and count
  // towards the 128.
  if (name.trimmed().isEmpty() || name.size() > 128)
    throw Error(QStringLiteral("'%1' is not a valid name for a login.").arg(name));
  for (const QChar c : name)
    if (c.unicode() < 0x20) throw Error(QStringLiteral("'%1' is not a valid name for a login.").arg(name));
}

void checkNewPassword(const QString& password) {
  if (password.isEmpty()) throw Error(QStringLiteral("Password validation failed. The password is empty."));
}

}  // namespace

// The result carries its own random salt and cost limits, so hashing the same password twice gives
// different texts. Compare through checkPassword, never by equality.
QString hashPassword(const QString& password) {
  initSodium();
  const QByteArray pw = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw Error(QStringLiteral("Out of memory while hashing a password."));
  return QString::fromLatin1(out);
}

bool checkPassword(const QString& hash, const QString& password) {
  initSodium();
  const QByteArray h = hash.toLatin1();
  const QByteArray pw = password.toUtf8();
  // The cost limits come from the stored hash, so hashes made earlier still verify after the
  // limits in hashPassword are changed.
  return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

Logins::Logins(const QString& dataDir) : dataDir_(dataDir) {}

QString Logins::masterPath() const { return QDir(dataDir_).filePath(QStringLiteral("master.sqlite")); }

void Logins::ensureMaster() const {
  if (!platform::makePrivateDir(dataDir_))
    throw Error(QStringLiteral("Cannot create the data folder %1.").arg(dataDir_));
  // The catalog holds the password hashes: it is made private before SQLite
  // opens it. A process that made it meanwhile made it so too.
  QString reason;
  if (!QFileInfo::exists(masterPath()) && !platform::createPrivateFile(masterPath(), &reason) &&
      !QFileInfo::exists(masterPath()))
    throw Error(QStringLiteral("Cannot create the master catalog %1: %2").arg(masterPath(), reason));
  Master m(masterPath());
}

QString Logins::verify(const QString& name, const QString& password) const {
  if (!QFileInfo::exists(masterPath())) return {};
  Master m(masterPath());
  const QString hash = m.run("select password_hash from logins where login_key = ?1", {key(name)});
  if (hash.isEmpty() || !checkPassword(hash, password)) return {};
  return m.run("select name from logins where login_key = ?1", {key(name)});
}

QString Logins::nameOf(const QString& name) const {
  if (!QFileInfo::exists(masterPath())) return {};
  Master m(masterPath());
  return m.run("select name from logins where login_key = ?1", {key(name)});
}

bool Logins::exists(const QString& name) const { return !nameOf(name).isEmpty(); }

void Logins::create(const QString& name, const QString& password, bool ifNotExists) const {
  checkName(name);
  ensureMaster();
  if (exists(name)) {
    if (ifNotExists) return;
    throw Error(QStringLiteral("The server principal '%1' already exists.").arg(name));
  }
  checkNewPassword(password);
  const QString hash = hashPassword(password);
  Master m(masterPath());
  m.run("insert into logins (login_key, name, password_hash, created, changed) values (?1, ?2, ?3, ?4, ?4)",
        {key(name), name, hash, now()});
}

void Logins::setPassword(const QString& name, const QString& password) const {
  if (!exists(name))
    throw Error(QStringLiteral("Cannot alter the login '%1', because it does not exist or you do not have permission.")
                    .arg(name));
  checkNewPassword(password);
  const QString hash = hashPassword(password);
  Master m(masterPath());
  m.run("update logins set password_hash = ?2, changed = ?3 where login_key = ?1", {key(name), hash, now()});
}

void Logins::drop(const QString& name, bool ifExists) const {
  if (!exists(name)) {
    if (ifExists) return;
    throw Error(QStringLiteral("Cannot drop the login '%1', because it does not exist or you do not have permission.")
                    .arg(name));
  }
  Master m(masterPath());
  m.run("delete from logins where login_key = ?1", {key(name)});
}

}  // namespace db::embedded
