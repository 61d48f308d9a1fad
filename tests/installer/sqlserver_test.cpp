// The installer's choice of a local database server and the silent setup of
// one: the instance chosen from the registry's list, the order of the probes,
// the systemd unit of the server for Linux, and the setup's configuration
// file, which alone holds the password.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>
#include <set>

#include "installer/sqlserver.h"
#include "testsupport.h"

namespace {

using installer::DetectSqlServer;

QStringList list(std::initializer_list<const char*> names) {
  QStringList result;
  for (const char* name : names) result << QString::fromLatin1(name);
  return result;
}

TEST(SqlServerDetection, InstanceChosenFromTheRegistryList) {
  struct Case {
    QStringList names;
    bool found;
    const char* dataSource;
  };
  const Case cases[] = {
      {list({"MSSQLSERVER", "SQLEXPRESS"}), true, ".\\SQLEXPRESS"},
      {list({"SQLEXPRESS", "MSSQLSERVER"}), true, ".\\SQLEXPRESS"},
      {list({"SQL2019", "sqlexpress"}), true, ".\\SQLEXPRESS"},
      {list({"mssqlserver"}), true, "."},
      {list({"SQL2019", "MSSQLSERVER"}), true, ".\\SQL2019"},
      {list({"Sql2019"}), true, ".\\Sql2019"},
      {{}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.names.join(u',')));
    QString dataSource = QStringLiteral("left over");
    EXPECT_EQ(installer::findSqlInstance(c.names, dataSource), c.found);
    EXPECT_EQ(dataSource, QString::fromLatin1(c.dataSource));
  }
}

struct FakeProbes : installer::SqlProbes {
  std::optional<QStringList> names;
  QStringList services;
  bool linuxUnit = false;
  bool embedded = false;

  std::optional<QStringList> registryInstanceNames() override { return names; }
  bool serviceExists(const QString& name) override { return services.contains(name); }
  bool linuxServerInstalled() override { return linuxUnit; }
  bool embeddedEngineFallback() override { return embedded; }
};

TEST(SqlServerDetection, ProbesAskedInOrder) {
  struct Case {
    const char* what;
    std::optional<QStringList> names;
    QStringList services;
    bool linuxUnit, embedded, found;
    const char* dataSource;
  };
  const Case cases[] = {
      {"registry before services", list({"SQL2019"}), list({"MSSQL$SQLEXPRESS"}), false, false, true, ".\\SQL2019"},
      {"empty key, express service", QStringList(), list({"MSSQL$SQLEXPRESS"}), false, false, true, ".\\SQLEXPRESS"},
      {"no key, both services", std::nullopt, list({"MSSQLSERVER", "MSSQL$SQLEXPRESS"}), false, false, true,
       ".\\SQLEXPRESS"},
      {"no key, default service", std::nullopt, list({"MSSQLSERVER"}), false, true, true, "."},
      {"other service only", std::nullopt, list({"MSSQL$SQL2019"}), false, false, false, ""},
      {"nothing on Windows", std::nullopt, {}, false, false, false, ""},
      {"server for Linux", std::nullopt, {}, true, true, true, "."},
      {"embedded engine", std::nullopt, {}, false, true, true, "(embedded)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeProbes probes;
    probes.names = c.names;
    probes.services = c.services;
    probes.linuxUnit = c.linuxUnit;
    probes.embedded = c.embedded;
    QString dataSource = QStringLiteral("left over");
    EXPECT_EQ(DetectSqlServer(probes, dataSource), c.found);
    EXPECT_EQ(dataSource, QString::fromLatin1(c.dataSource));
  }
}

TEST(SqlServerDetection, LinuxUnitFileUnderTheRoot) {
  struct Case {
    const char* folder;  // where the unit file lies; none when empty
    const char* dataSource;
  };
  const Case cases[] = {
      {"usr/lib/systemd/system", "."},
      {"lib/systemd/system", "."},
      {"etc/systemd/system", "."},
      {"usr/local/lib/systemd/system", "(embedded)"},
      {"", "(embedded)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const testsupport::TempDir root;
    const QString folder = QString::fromLatin1(c.folder);
    if (!folder.isEmpty()) {
      ASSERT_TRUE(QDir(root.path()).mkpath(folder));
      testsupport::writeFile(root.file(folder + QStringLiteral("/mssql-server.service")), "");
    }
    installer::LinuxSqlProbes probes(root.path());
    QString dataSource;
    EXPECT_TRUE(DetectSqlServer(probes, dataSource));
    EXPECT_EQ(dataSource, QString::fromLatin1(c.dataSource));
  }
}

// The value of an option of the file's [OPTIONS] section, as written.
QString option(const QString& text, const char* name) {
  const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QLatin1String(name)),
                                QRegularExpression::MultilineOption);
  const auto match = line.match(text);
  return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

TEST(SqlServerSetup, ConfigurationFileHoldsTheOptionsAndThePassword) {
  const testsupport::TempDir folder;
  const QString path = installer::writeSqlSetupConfig(QStringLiteral("DOMAIN\\user"), folder.path());
  {
    const installer::SqlSetupConfigGuard guard(path);
    const QString text = QString::fromUtf8(testsupport::readFile(path));
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("^\\[OPTIONS\\]\r?$"), QRegularExpression::MultilineOption)));
    EXPECT_EQ(option(text, "ACTION"), QStringLiteral("\"Install\""));
    EXPECT_EQ(option(text, "FEATURES"), QStringLiteral("\"SQLEngine\""));
    EXPECT_EQ(option(text, "INSTANCENAME"), QStringLiteral("\"SQLEXPRESS\""));
    EXPECT_EQ(option(text, "SECURITYMODE"), QStringLiteral("\"SQL\""));
    EXPECT_EQ(option(text, "SQLSVCACCOUNT"), QStringLiteral("\"NT AUTHORITY\\NETWORK SERVICE\""));
    EXPECT_EQ(option(text, "SQLSYSADMINACCOUNTS"), QStringLiteral("\"BUILTIN\\Administrators\" \"DOMAIN\\user\""));
    EXPECT_EQ(option(text, "TCPENABLED"), QStringLiteral("\"1\""));
    EXPECT_EQ(option(text, "NPENABLED"), QStringLiteral("\"1\""));

    const QString password = option(text, "SAPWD").mid(1).chopped(1);
    EXPECT_EQ(password.size(), 24);
    const QStringList arguments = installer::sqlSetupArguments(path);
    EXPECT_EQ(arguments,
              QStringList({QStringLiteral("/Q"), QStringLiteral("/IACCEPTSQLSERVERLICENSETERMS"),
                           QStringLiteral("/CONFIGURATIONFILE=\"%1\"").arg(QDir::toNativeSeparators(path))}));
    EXPECT_FALSE(arguments.join(u' ').contains(password));
    EXPECT_FALSE(arguments.join(u' ').contains(QStringLiteral("SAPWD"), Qt::CaseInsensitive));

#ifndef _WIN32
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
  }
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(SqlServerSetup, PasswordRandomAndStrongEachTime) {
  const testsupport::TempDir folder;
  const QRegularExpression upper(QStringLiteral("[A-Z]")), lower(QStringLiteral("[a-z]")),
      digit(QStringLiteral("[0-9]")), symbol(QStringLiteral("[^A-Za-z0-9]"));
  std::set<QString> seen;
  for (int i = 0; i < 40; ++i) {
    const QString path = installer::writeSqlSetupConfig(QStringLiteral("DOMAIN\\user"), folder.path());
    const installer::SqlSetupConfigGuard guard(path);
    const QString password = option(QString::fromUtf8(testsupport::readFile(path)), "SAPWD").mid(1).chopped(1);
    SCOPED_TRACE(i);
    EXPECT_EQ(password.size(), 24);
    EXPECT_TRUE(password.contains(upper) && password.contains(lower) && password.contains(digit) &&
                password.contains(symbol));
    // Nothing that would end the quoted value or be read as an escape.
    EXPECT_FALSE(password.contains(u'"') || password.contains(u'\\') || password.contains(u' '));
    EXPECT_TRUE(seen.insert(password).second);
  }
}

TEST(SqlServerSetup, AccountThatCannotBeWrittenLeavesNoFile) {
  const testsupport::TempDir folder;
  for (const char* account : {"DOMAIN\\us\"er", "DOMAIN\\user\r\nSAPWD=\"x\""}) {
    SCOPED_TRACE(account);
    EXPECT_THROW(installer::writeSqlSetupConfig(QString::fromLatin1(account), folder.path()), std::runtime_error);
  }
  EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

}  // namespace
