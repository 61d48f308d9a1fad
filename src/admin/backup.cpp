#include "admin/backup.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include "admin/progress.h"
#include "db/connection.h"
#include "db/error.h"
#include "db/sqldialect.h"
#include "db/sqltext.h"
#include "lang/errortext.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/system.h"
#include "platform/ui/messagebox.h"

namespace admin {
namespace {

const db::SqlDialect& dialectOf(db::Connection& connection) { return db::sqlDialect(connection.dialect()); }

// The server's own folder for backups; nullopt where the client writes the
// file or the server names none (Babelfish, SQL Server before 2012).
std::optional<QString> serverBackupFolder(db::Connection& connection) {
  const QString sql = dialectOf(connection).defaultBackupFolder();
  if (sql.isEmpty()) return std::nullopt;
  const QString folder = connection.query(sql).rows.value(0).value(0).toString().trimmed();
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

bool samePath(const QString& a, const QString& b) {
  auto cleaned = [](const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path.trimmed())); };
  return cleaned(a).compare(cleaned(b), Qt::CaseInsensitive) == 0;
}

// `name` in `folder`. A folder of the server's keeps its own separators (a
// Windows server's path read on Linux has backslashes); the client's folder
// is written with the client's.
QString pathIn(const QString& folder, const QString& name, bool serversFolder) {
  if (!serversFolder) {
    QString path = folder;
    if (!path.endsWith(u'/') && !path.endsWith(QDir::separator())) path += QDir::separator();
    return QDir::toNativeSeparators(path + name);
  }
  if (folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder + name;
  const QChar separator = folder.contains(u'\\') && !folder.contains(u'/') ? u'\\' : u'/';
  return folder + separator + name;
}

// Characters that cannot be part of a file name here: path separators and
// NUL everywhere; on Windows also the reserved ones and control characters.
bool fitsFileName(const QString& name) {
  for (const QChar c : name) {
    if (c == u'/' || c == u'\\' || c.unicode() == 0) return false;
#ifdef Q_OS_WIN
    if (c.unicode() < 0x20 || QStringLiteral(":*?\"<>|").contains(c)) return false;
#endif
  }
  return true;
}

}  // namespace

QString backupFolder() {
  const QString beside = QDir(platform::programDir()).filePath(QStringLiteral("Backup"));
  const QFileInfo folder(beside);
  const bool ours =
      folder.exists() ? !(folder.isDir() && !folder.isWritable()) : QFileInfo(platform::programDir()).isWritable();
  return ours ? beside : QDir(platform::embeddedDataDir()).filePath(QStringLiteral("Backup"));
}

QString backupFolder(db::Connection& connection) {
  if (const std::optional<QString> folder = serverBackupFolder(connection)) return *folder;
  return backupFolder();
}

void requireBackupSupport(db::Connection& connection) {
  const QString sql = dialectOf(connection).backupSupport();
  if (sql.isEmpty()) return;
  const db::Result r = connection.query(sql);
  if (r.rows.isEmpty() || r.value(0, QStringLiteral("supported")).toInt() == 1) return;
  // The first line of the server's description names it and its version.
  const QString server = r.value(0, QStringLiteral("server")).toString().section(u'\n', 0, 0).trimmed();
  throw lang::Refusal(lang::TranslateText(lang::kMsgBackupNotOnServer).arg(server));
}

QString backupFileName(const QString& databaseName, const QDateTime& at) {
  return databaseName + u'_' + at.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".bak");
}

QString backupStatement(const QString& databaseName, const QString& path) {
  return db::SqlDialect::backupDatabase(databaseName, path);
}

const QStringList& registerTables() {
  static const QStringList tables{QStringLiteral("licenses"),           QStringLiteral("licCategories"),
                                  QStringLiteral("licworkersContacts"), QStringLiteral("licDeparts"),
                                  QStringLiteral("licUserRoles"),       QStringLiteral("LicLogs")};
  return tables;
}

QString QuorixBackup::BackupDatabase(db::Connection* AConnection, const QString& ABackupFolder,
                                     const QString& ADatabaseName) {
  if (!AConnection) throw lang::Refusal(lang::TranslateText(lang::kMsgBackupNoConnection));
  if (!AConnection->isOpen()) throw lang::Refusal(lang::TranslateText(lang::kMsgBackupNotConnected));
  const QString folder = ABackupFolder.trimmed();
  if (folder.isEmpty()) throw lang::Refusal(lang::TranslateText(lang::kMsgBackupNoFolder));
  if (ADatabaseName.isEmpty() || !fitsFileName(ADatabaseName))
    throw lang::Refusal(lang::TranslateText(lang::kMsgBackupBadName).arg(ADatabaseName));
  requireBackupSupport(*AConnection);
  // The server's own folder is on the server's machine and the server's to
  // keep. A folder made here is its user's alone, as the backups in it are.
  const std::optional<QString> serversFolder = serverBackupFolder(*AConnection);
  const bool servers = serversFolder && samePath(*serversFolder, folder);
  if (!servers && !platform::makePrivateDir(folder))
    throw lang::Refusal(lang::TranslateText(lang::kMsgBackupNoFolderMade).arg(folder));

  const QString path = pathIn(folder, backupFileName(ADatabaseName, QDateTime::currentDateTime()), servers);
  // No time-out: the connection waits for the server however long it takes.
  AConnection->execute(backupStatement(ADatabaseName, path));
  return path;
}

QString restoreDatabase(db::Connection& connection, const QString& path) {
  const QString database = connection.database();
  requireBackupSupport(connection);
  // Where the client reads the file, the engine has checked that it is a
  // sound database; whether it is a register's is ours to see.
  if (const std::optional<QStringList> tables = dialectOf(connection).backupTables(path)) {
    QStringList missing;
    for (const QString& t : registerTables())
      if (!tables->contains(t, Qt::CaseInsensitive)) missing.append(t);
    if (!missing.isEmpty())
      throw lang::Refusal(
          lang::TranslateText(lang::kMsgRestoreNotRegister).arg(path, missing.join(QStringLiteral(", "))));
  }

  // A database is replaced from master, never from inside it.
  connection.execute(QStringLiteral("USE master"));
  QString kept;
  try {
    connection.execute(dialectOf(connection).verifyBackup(path));
    const db::Outcome out = connection.run(dialectOf(connection).restoreDatabase(database, path));
    if (out.hasResult && !out.result.rows.isEmpty() && out.result.columnIndex(QStringLiteral("KeptFile")) >= 0)
      kept = out.result.value(0, QStringLiteral("KeptFile")).toString();
  } catch (...) {
    try {
      connection.execute(QStringLiteral("USE ") + db::sql::bracketName(database));
    } catch (const db::Error&) {
      // The restore's own error says more than this one.
    }
    throw;
  }
  connection.execute(QStringLiteral("USE ") + db::sql::bracketName(database));
  return kept;
}

void backUpShowingProgress(QWidget* owner, db::Connection& connection) {
  QString path;
  try {
    // A closed connection is refused by the backup itself, in its words.
    const bool open = connection.isOpen();
    const QString folder = open ? backupFolder(connection) : backupFolder();
    const QString database = open ? connection.database() : QString();
    runShowingProgress(owner, lang::TranslateText(lang::kProgressBackupTitle),
                       lang::TranslateText(lang::kProgressBackup).arg(database),
                       [&] { path = QuorixBackup::BackupDatabase(&connection, folder, database); });
  } catch (const std::exception& e) {
    platform::MessageBox::show(
        owner, lang::TranslateText(lang::kMsgBackupFailed) + QStringLiteral("\r\n") + lang::errorText(e),
        platform::MessageBox::Icon::Error);
    return;
  }
  platform::MessageBox::show(owner, lang::TranslateText(lang::kMsgBackupCreated) + QStringLiteral("\r\n") + path);
}

QString restoreShowingProgress(QWidget* owner, db::Connection& connection, const QString& path) {
  QString kept;
  runShowingProgress(owner, lang::TranslateText(lang::kProgressRestoreTitle),
                     lang::TranslateText(lang::kProgressRestore).arg(connection.database(), path),
                     [&] { kept = restoreDatabase(connection, path); });
  return kept;
}

}  // namespace admin
