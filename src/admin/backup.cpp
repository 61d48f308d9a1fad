#include "admin/backup.h"

#include <QDir>
#include <QFileInfo>

#include "db/connection.h"
#include "db/embedded/backupfile.h"
#include "db/error.h"
#include "lang/language.h"
#include "platform/system.h"

namespace admin {
namespace {

QString bracketed(QString name) { return QLatin1Char('[') + name.replace(u']', QLatin1String("]]")) + u']'; }

QString literal(QString text) { return QLatin1String("N'") + text.replace(u'\'', QLatin1String("''")) + u'\''; }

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

QString backupFileName(const QString& databaseName, const QDateTime& at) {
  return databaseName + u'_' + at.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".bak");
}

QString backupStatement(const QString& databaseName, const QString& path) {
  return QStringLiteral("BACKUP DATABASE ") + bracketed(databaseName) + QStringLiteral(" TO DISK = ") + literal(path) +
         QStringLiteral(" WITH INIT, FORMAT, CHECKSUM, STATS = 10");
}

QString verifyStatement(const QString& path) {
  return QStringLiteral("RESTORE VERIFYONLY FROM DISK = ") + literal(path);
}

QString restoreStatement(const QString& databaseName, const QString& path) {
  return QStringLiteral("RESTORE DATABASE ") + bracketed(databaseName) + QStringLiteral(" FROM DISK = ") +
         literal(path) + QStringLiteral(" WITH REPLACE");
}

const QStringList& registerTables() {
  static const QStringList tables{QStringLiteral("licenses"),           QStringLiteral("licCategories"),
                                  QStringLiteral("licworkersContacts"), QStringLiteral("licDeparts"),
                                  QStringLiteral("licUserRoles"),       QStringLiteral("LicLogs")};
  return tables;
}

QString QuorixBackup::BackupDatabase(db::Connection* AConnection, const QString& ABackupFolder,
                                     const QString& ADatabaseName) {
  if (!AConnection) throw db::Error(lang::TranslateText(lang::kMsgBackupNoConnection));
  if (!AConnection->isOpen()) throw db::Error(lang::TranslateText(lang::kMsgBackupNotConnected));
  const QString folder = ABackupFolder.trimmed();
  if (folder.isEmpty()) throw db::Error(lang::TranslateText(lang::kMsgBackupNoFolder));
  if (ADatabaseName.isEmpty() || !fitsFileName(ADatabaseName))
    throw db::Error(lang::TranslateText(lang::kMsgBackupBadName).arg(ADatabaseName));
  // A folder made here is its user's alone, as the backups in it are.
  if (!platform::makePrivateDir(folder)) throw db::Error(lang::TranslateText(lang::kMsgBackupNoFolderMade).arg(folder));

  const QString name = backupFileName(ADatabaseName, QDateTime::currentDateTime());
  QString path = folder;
  if (!path.endsWith(u'/') && !path.endsWith(QDir::separator())) path += QDir::separator();
  path = QDir::toNativeSeparators(path + name);
  // No time-out: the connection waits for the server however long it takes.
  AConnection->execute(backupStatement(ADatabaseName, path));
  return path;
}

QString restoreDatabase(db::Connection& connection, const QString& path) {
  const QString database = connection.database();
  if (connection.dialect() == db::Dialect::Embedded) {
    // The engine checks that the file is a sound database; whether it is a
    // register's is ours to see.
    const QStringList tables = db::embedded::verifyBackupFile(path);
    QStringList missing;
    for (const QString& t : registerTables())
      if (!tables.contains(t, Qt::CaseInsensitive)) missing.append(t);
    if (!missing.isEmpty())
      throw db::Error(lang::TranslateText(lang::kMsgRestoreNotRegister).arg(path, missing.join(QStringLiteral(", "))));
  }

  // A database is replaced from master, never from inside it.
  connection.execute(QStringLiteral("USE master"));
  QString kept;
  try {
    connection.execute(verifyStatement(path));
    const db::Outcome out = connection.run(restoreStatement(database, path));
    if (out.hasResult && !out.result.rows.isEmpty() && out.result.columnIndex(QStringLiteral("KeptFile")) >= 0)
      kept = out.result.value(0, QStringLiteral("KeptFile")).toString();
  } catch (...) {
    try {
      connection.execute(QStringLiteral("USE ") + bracketed(database));
    } catch (const db::Error&) {
      // The restore's own error says more than this one.
    }
    throw;
  }
  connection.execute(QStringLiteral("USE ") + bracketed(database));
  return kept;
}

}  // namespace admin
