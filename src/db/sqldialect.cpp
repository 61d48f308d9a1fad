#include "db/sqldialect.h"
#include "db/connection.h"
#include "db/error.h"

#include "db/embedded/backupfile.h"
#include "db/sqltext.h"

namespace db {

QString quoteName(const QString& name) {
  QString n = name;
  n.replace(u'"', QStringLiteral("\"\""));
  return u'"' + n + u'"';
}

QString quoteText(const QString& text) {
  QString t = text;
  t.replace(u'\'', QStringLiteral("''"));
  return QStringLiteral("N'") + t + u'\'';
}

QString SqlDialect::alterPassword(const QString& name, const QString& password) {
  return QStringLiteral("ALTER LOGIN %1 WITH PASSWORD = %2").arg(quoteName(name), quoteText(password));
}

QString SqlDialect::loginExists(const QString& name) {
  return QStringLiteral("SELECT CASE WHEN SUSER_ID(%1) IS NULL THEN 0 ELSE 1 END AS present").arg(quoteText(name));
}

QString SqlDialect::mayManageLogins() {
  return QStringLiteral(
      "SELECT CASE WHEN IS_SRVROLEMEMBER('sysadmin') = 1 OR IS_SRVROLEMEMBER('securityadmin') = 1 THEN 1 ELSE 0 END "
      "AS may");
}

QString SqlDialect::dropUser(const QString& name) {
  return QStringLiteral("IF DATABASE_PRINCIPAL_ID(%1) IS NOT NULL DROP USER %2").arg(quoteText(name), quoteName(name));
}

QString SqlDialect::backupDatabase(const QString& database, const QString& path) {
  return QStringLiteral("BACKUP DATABASE ") + sql::bracketName(database) + QStringLiteral(" TO DISK = ") +
         quoteText(path) + QStringLiteral(" WITH INIT, FORMAT, CHECKSUM, STATS = 10");
}

QString SqlDialect::verifyBackup(const QString& path) {
  return QStringLiteral("RESTORE VERIFYONLY FROM DISK = ") + quoteText(path);
}

QString SqlDialect::restoreDatabase(const QString& database, const QString& path) {
  return QStringLiteral("RESTORE DATABASE ") + sql::bracketName(database) + QStringLiteral(" FROM DISK = ") +
         quoteText(path) + QStringLiteral(" WITH REPLACE");
}

namespace {

class EmbeddedDialect : public SqlDialect {
 public:
  QString exactCollation() const override { return QStringLiteral(" COLLATE BINARY"); }
  QString holdsValue(const QString& column, const QString& param, QMetaType type, const QVariant& old) const override {
    // Dates are stored as text; compare the moments.
    if (type.id() == QMetaType::QDate || type.id() == QMetaType::QDateTime)
      return QStringLiteral("julianday(%1) = julianday(%2)").arg(column, param);
    // Text columns ignore letter case; a change of case is a change too.
    if (old.typeId() == QMetaType::QString) return column + QStringLiteral(" = ") + param + exactCollation();
    return column + QStringLiteral(" = ") + param;
  }

  QString table(const QString& name) const override { return name; }
  QString lockedRead() const override { return {}; }
  QString abandonTransaction() const override { return {}; }
  QString tableExists(const QString& name) const override {
    return QStringLiteral("SELECT COUNT(*) AS present FROM sqlite_master WHERE type = 'table' AND name = %1")
        .arg(quoteText(name));
  }

  // The engine's logins have no default database.
  QString createLogin(const QString& name, const QString& password, const QString&) const override {
    return QStringLiteral("CREATE LOGIN %1 WITH PASSWORD = %2").arg(quoteName(name), quoteText(password));
  }
  QString dropLogin(const QString& name) const override {
    return QStringLiteral("DROP LOGIN IF EXISTS ") + quoteName(name);
  }
  QString databaseUser(const QString& name) const override {
    return QStringLiteral(
               "IF DATABASE_PRINCIPAL_ID(%1) IS NULL CREATE USER %2 FOR LOGIN %2 WITH DEFAULT_SCHEMA = dbo"
               " ELSE ALTER USER %2 WITH LOGIN = %2")
        .arg(quoteText(name), quoteName(name));
  }
  QString roleMembership(const QString& role, const QString& name, bool member) const override {
    return QStringLiteral("IF DATABASE_PRINCIPAL_ID(%1) IS NOT NULL AND IS_ROLEMEMBER(%1, %2) = %3 ALTER ROLE %4 %5 %6")
        .arg(quoteText(role), quoteText(name), member ? QStringLiteral("0") : QStringLiteral("1"), quoteName(role),
             member ? QStringLiteral("ADD MEMBER") : QStringLiteral("DROP MEMBER"), quoteName(name));
  }

  QString backupSupport() const override { return {}; }
  QString babelfishProbe() const override { return QStringLiteral("SELECT 0 AS babelfish"); }
  QString defaultBackupFolder() const override { return {}; }
  QString serverToday() const override { return {}; }
  // The engine checks that the file is a sound database, and the client
  // can see which tables it holds.
  std::optional<QStringList> backupTables(const QString& path) const override {
    return embedded::verifyBackupFile(path);
  }

  QString takeSessionLock() const override { return {}; }
  QString releaseSessionLock() const override { return {}; }

  QStringList noticeTable() const override {
    return {QStringLiteral("CREATE TABLE LicNotices (\n"
                           "  ID              INTEGER PRIMARY KEY,\n"
                           "  RecordID        INT NOT NULL REFERENCES licenses (id),\n"
                           "  NoticeWindow    INT NOT NULL,\n"
                           "  DTexpire        DATE NOT NULL,\n"
                           "  SentAt          DATETIME NOT NULL DEFAULT (GETDATE()),\n"
                           "  SentTo          NVARCHAR(255) COLLATE CI_AS NOT NULL\n"
                           ")"),
            QStringLiteral("CREATE INDEX IX_LicNotices_RecordID ON LicNotices (RecordID, DTexpire)"),
            QStringLiteral("IF DATABASE_PRINCIPAL_ID(N'QuorixAdmins') IS NOT NULL "
                           "GRANT SELECT, INSERT ON LicNotices TO QuorixAdmins")};
  }

  QString demoScript() const override { return QStringLiteral("embedded/CreateQuorixDemo.sql"); }
};

class TSqlDialect : public SqlDialect {
 public:
  QString exactCollation() const override { return QStringLiteral(" COLLATE Latin1_General_BIN2"); }
  QString holdsValue(const QString& column, const QString& param, QMetaType, const QVariant& old) const override {
    // A datetime column holds 1/300 s ticks; the value read back has whole
    // milliseconds. Rounded to the column's type again, it meets the stored
    // tick, where a comparison in a finer type would miss it.
    if (old.typeId() == QMetaType::QDateTime) return QStringLiteral("%1 = CAST(%2 AS datetime)").arg(column, param);
    if (old.typeId() == QMetaType::QString) return column + QStringLiteral(" = ") + param + exactCollation();
    return column + QStringLiteral(" = ") + param;
  }

  QString table(const QString& name) const override { return QStringLiteral("dbo.") + name; }
  QString lockedRead() const override { return QStringLiteral(" with (updlock, holdlock)"); }
  // A batch that failed may leave its transaction open, in which, for one,
  // no database can be dropped.
  QString abandonTransaction() const override { return QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"); }
  QString tableExists(const QString& name) const override {
    return QStringLiteral("SELECT CASE WHEN OBJECT_ID(%1, N'U') IS NULL THEN 0 ELSE 1 END AS present")
        .arg(quoteText(table(name)));
  }

  QString createLogin(const QString& name, const QString& password, const QString& database) const override {
    return QStringLiteral("CREATE LOGIN %1 WITH PASSWORD = %2, DEFAULT_DATABASE = %3")
        .arg(quoteName(name), quoteText(password), quoteName(database));
  }
  QString dropLogin(const QString& name) const override {
    return QStringLiteral("IF SUSER_ID(%1) IS NOT NULL DROP LOGIN %2").arg(quoteText(name), quoteName(name));
  }
  QString databaseUser(const QString& name) const override {
    return QStringLiteral(
               "IF DATABASE_PRINCIPAL_ID(%1) IS NULL CREATE USER %2 FOR LOGIN %2 WITH DEFAULT_SCHEMA = dbo"
               " ELSE IF NOT EXISTS (SELECT 1 FROM sys.database_principals WHERE name = %1 AND sid = SUSER_SID(%1))"
               " ALTER USER %2 WITH LOGIN = %2")
        .arg(quoteText(name), quoteName(name));
  }
  // IS_ROLEMEMBER answers NULL where the caller may not see the user's
  // memberships or the role (on SQL Server and Babelfish an administrator of
  // the register who is no server administrator), and so may
  // DATABASE_PRINCIPAL_ID: NULL counts as "not as wanted", so the ALTER runs
  // and succeeds or is refused.
  QString roleMembership(const QString& role, const QString& name, bool member) const override {
    return QStringLiteral("IF COALESCE(IS_ROLEMEMBER(%1, %2), -1) <> %3 ALTER ROLE %4 %5 %6")
        .arg(quoteText(role), quoteText(name), member ? QStringLiteral("1") : QStringLiteral("0"), quoteName(role),
             member ? QStringLiteral("ADD MEMBER") : QStringLiteral("DROP MEMBER"), quoteName(name));
  }

  // Babelfish says what it is in SERVERPROPERTY('Babelfish') (NULL on SQL
  // Server); it has neither BACKUP nor RESTORE DATABASE. SERVERPROPERTY
  // answers sql_variant, which is cast for the driver.
  QString backupSupport() const override {
    return QStringLiteral(
        "SELECT CASE WHEN CAST(SERVERPROPERTY('Babelfish') AS int) = 1 THEN 0 ELSE 1 END AS supported, "
        "CAST(@@VERSION AS nvarchar(4000)) AS server");
  }
  QString babelfishProbe() const override {
    return QStringLiteral(
        "SELECT CASE WHEN CAST(SERVERPROPERTY('Babelfish') AS int) = 1 THEN 1 ELSE 0 END AS babelfish");
  }
  // The server, not the client, writes the file: by default into its own
  // folder for backups (SQL Server 2012 and later name it).
  QString defaultBackupFolder() const override {
    return QStringLiteral("SELECT CAST(SERVERPROPERTY('InstanceDefaultBackupPath') AS nvarchar(4000)) AS folder");
  }
  QString serverToday() const override {
    return QStringLiteral("SELECT CONVERT(nvarchar(10), GETDATE(), 23) AS today");
  }
  // RESTORE VERIFYONLY checks the file on the server's side.
  std::optional<QStringList> backupTables(const QString&) const override { return std::nullopt; }

  // Babelfish answers a lock held elsewhere with -999 when told not to
  // wait, so a caller waits at least a millisecond.
  QString takeSessionLock() const override {
    return QStringLiteral(
        "DECLARE @result int;\n"
        "EXEC @result = sp_getapplock @Resource = :resource, @LockMode = 'Exclusive', @LockOwner = 'Session', "
        "@LockTimeout = :wait;\n"
        "SELECT @result AS result");
  }
  QString releaseSessionLock() const override {
    return QStringLiteral("EXEC sp_releaseapplock @Resource = :resource, @LockOwner = 'Session'");
  }

  QStringList noticeTable() const override {
    return {QStringLiteral("CREATE TABLE dbo.LicNotices (\n"
                           "  ID              int IDENTITY(1,1) NOT NULL,\n"
                           "  RecordID        int NOT NULL,\n"
                           "  NoticeWindow    int NOT NULL,\n"
                           "  DTexpire        date NOT NULL,\n"
                           "  SentAt          datetime NOT NULL CONSTRAINT DF_LicNotices_SentAt DEFAULT (GETDATE()),\n"
                           "  SentTo          nvarchar(255) NOT NULL,\n"
                           "  CONSTRAINT PK_LicNotices PRIMARY KEY (ID),\n"
                           "  CONSTRAINT FK_LicNotices_RecordID FOREIGN KEY (RecordID) REFERENCES dbo.licenses (id)\n"
                           ")"),
            QStringLiteral("CREATE INDEX IX_LicNotices_RecordID ON dbo.LicNotices (RecordID, DTexpire)"),
            QStringLiteral("IF DATABASE_PRINCIPAL_ID(N'QuorixAdmins') IS NOT NULL "
                           "GRANT SELECT, INSERT ON dbo.LicNotices TO QuorixAdmins")};
  }

  QString demoScript() const override { return QStringLiteral("CreateQuorixDemo.sql"); }
};

}  // namespace

const SqlDialect& sqlDialect(Dialect dialect) {
  static const EmbeddedDialect embedded;
  static const TSqlDialect tsql;
  return dialect == Dialect::Embedded ? static_cast<const SqlDialect&>(embedded) : tsql;
}

QDate databaseToday(Connection& connection) {
  const QString sql = sqlDialect(connection.dialect()).serverToday();
  if (sql.isEmpty()) return QDate::currentDate();
  const Result r = connection.query(sql);
  const QDate day = r.rows.isEmpty() ? QDate() : QDate::fromString(r.rows[0].value(0).toString(), Qt::ISODate);
  if (!day.isValid()) throw Error(QStringLiteral("The server did not say which day it is"));
  return day;
}

}  // namespace db
