#include "db/embedded/backupfile.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/embedded/functions.h"
#include "db/error.h"

namespace db::embedded {
namespace {

// How many lines of the integrity check's findings an error quotes.
constexpr int kFindingsQuoted = 3;

[[noreturn]] void malformed(const QString& path, const QString& reason) {
  throw Error(QStringLiteral("The media family on device '%1' is incorrectly formed. "
                             "SQL Server cannot process this media family: %2")
                  .arg(path, reason));
}

// A URI that opens the file read-only and immutable: SQLite then takes no
// lock and neither reads nor creates a -wal or -shm file beside it.
QByteArray immutableUri(const QString& path) {
  QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
  if (!file.startsWith('/')) file.prepend('/');  // a drive letter: file:///C:/...
  return "file://" + file.toPercentEncoding("/") + "?immutable=1";
}

// The rows of a statement's first column; the SQLite error as a reason.
QStringList column(sqlite3* h, const char* sql, QString& reason) {
  QStringList values;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(st, 0));
      values.append(QString::fromUtf16(text, sqlite3_column_bytes16(st, 0) / 2));
    }
  }
  if (rc != SQLITE_DONE) reason = QString::fromUtf8(sqlite3_errmsg(h));
  sqlite3_finalize(st);
  return values;
}

}  // namespace

QStringList verifyBackupFile(const QString& filePath) {
  const QFileInfo info(filePath);
  const QString path = QDir::toNativeSeparators(filePath);
  if (!info.exists())
    throw Error(QStringLiteral("Cannot open backup device '%1'. Operating system error 2(The system cannot find the "
                               "file specified.).")
                    .arg(path));
  if (info.isDir()) throw Error(QStringLiteral("Cannot open backup device '%1'. It is a folder.").arg(path));
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot open backup device '%1': %2").arg(path, file.errorString()));
  const QByteArray header = file.read(16);
  file.close();
  // SQLite takes an empty file for an empty database; as a backup it holds
  // nothing.
  if (header.isEmpty()) malformed(path, QStringLiteral("the file is empty"));
  if (header != QByteArray("SQLite format 3", 16)) malformed(path, QStringLiteral("file is not a database"));
  // A write-ahead log beside the file holds changes that the file lacks: it
  // is a database some program has open or left unfinished, not a backup.
  if (QFileInfo(filePath + QStringLiteral("-wal")).size() > 0)
    malformed(path, QStringLiteral("its write-ahead log '%1-wal' holds changes that are not in the file").arg(path));

  sqlite3* h = nullptr;
  if (sqlite3_open_v2(immutableUri(filePath).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
      SQLITE_OK) {
    const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
    sqlite3_close_v2(h);
    throw Error(QStringLiteral("Cannot open backup device '%1': %2").arg(path, msg));
  }
  // The schema's collation and functions, which the check of its indexes
  // calls on.
  static const Session none;
  registerFunctions(h, &none);
  QString reason;
  const QStringList findings = column(h, "PRAGMA integrity_check", reason);
  if (reason.isEmpty() && findings != QStringList{QStringLiteral("ok")})
    reason = findings.isEmpty() ? QStringLiteral("the integrity check gave no answer")
                                : findings.mid(0, kFindingsQuoted).join(QStringLiteral("; "));
  QStringList tables;
  if (reason.isEmpty())
    tables = column(h,
                    "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\'"
                    " and name not in ('sys_database_principals', 'sys_database_role_members',"
                    " 'sys_database_permissions') order by name",
                    reason);
  sqlite3_close_v2(h);
  if (!reason.isEmpty()) malformed(path, reason);
  return tables;
}

}  // namespace db::embedded
