#include "installer/sqlserver.h"

#include <sodium.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "db/backend.h"

#ifdef _WIN32
#  include <string>
#  include <vector>

#  include "installer/windows/sqlserver_win.h"
#endif

namespace installer {
namespace {

constexpr std::string_view kUpper = "ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr std::string_view kLower = "abcdefghijkmnopqrstuvwxyz";
constexpr std::string_view kDigits = "23456789";
// No quote, backslash, semicolon, percent or blank: the password stands
// between quotes in an INI file read by the setup.
constexpr std::string_view kSymbols = "!#*+-=?@_~.";
constexpr int kPasswordLength = 24;

char randomFrom(std::string_view alphabet) {
  return alphabet[randombytes_uniform(static_cast<uint32_t>(alphabet.size()))];
}

// A password the server's policy accepts: one character of each class, the
// rest from all of them, shuffled so that the classes stand anywhere.
void fillPassword(QByteArray& password) {
  if (sodium_init() < 0) throw std::runtime_error("The random number library could not be initialised.");
  static const std::string all =
      std::string(kUpper) + std::string(kLower) + std::string(kDigits) + std::string(kSymbols);
  password.resize(kPasswordLength);
  const std::array<std::string_view, 4> classes{kUpper, kLower, kDigits, kSymbols};
  for (int i = 0; i < kPasswordLength; ++i)
    password[i] = i < static_cast<int>(classes.size()) ? randomFrom(classes[i]) : randomFrom(all);
  for (int i = kPasswordLength - 1; i > 0; --i)
    std::swap(password[i], password[static_cast<int>(randombytes_uniform(static_cast<uint32_t>(i + 1)))]);
}

bool nameWritable(const QString& account) {
  for (const QChar c : account)
    if (c == u'"' || c.category() == QChar::Other_Control) return false;
  return true;
}

}  // namespace

bool isEmbeddedDataSource(const QString& dataSource) {
  return db::dataSourceDialect(dataSource) == db::Dialect::Embedded;
}

QString sqlDataSource(const QString& instanceName) {
  if (instanceName.compare(kDefaultInstance, Qt::CaseInsensitive) == 0) return QStringLiteral(".");
  return QStringLiteral(".\\") + instanceName;
}

bool findSqlInstance(const QStringList& instanceNames, QString& dataSource) {
  dataSource.clear();
  if (instanceNames.contains(kSqlExpressInstance, Qt::CaseInsensitive)) {
    dataSource = sqlDataSource(kSqlExpressInstance);
    return true;
  }
  if (instanceNames.isEmpty()) return false;
  dataSource = sqlDataSource(instanceNames.first());
  return true;
}

bool DetectSqlServer(SqlProbes& probes, QString& dataSource) {
  dataSource.clear();
  if (const auto names = probes.registryInstanceNames(); names && findSqlInstance(*names, dataSource)) return true;
  if (probes.serviceExists(kSqlExpressService)) {
    dataSource = sqlDataSource(kSqlExpressInstance);
    return true;
  }
  if (probes.serviceExists(kDefaultInstanceService) || probes.linuxServerInstalled()) {
    dataSource = sqlDataSource(kDefaultInstance);
    return true;
  }
  if (probes.embeddedEngineFallback()) {
    dataSource = QString(kEmbeddedDataSource);
    return true;
  }
  return false;
}

LinuxSqlProbes::LinuxSqlProbes(QString root) : root_(std::move(root)) {}

std::optional<QStringList> LinuxSqlProbes::registryInstanceNames() { return std::nullopt; }

bool LinuxSqlProbes::serviceExists(const QString&) { return false; }

bool LinuxSqlProbes::linuxServerInstalled() {
  const QDir root(root_);
  for (const char* folder : {"usr/lib/systemd/system", "lib/systemd/system", "etc/systemd/system"})
    if (QFileInfo::exists(root.filePath(QLatin1String(folder) + QStringLiteral("/mssql-server.service")))) return true;
  return false;
}

bool LinuxSqlProbes::embeddedEngineFallback() { return true; }

#ifdef _WIN32
namespace {

class WindowsSqlProbes : public SqlProbes {
 public:
  std::optional<QStringList> registryInstanceNames() override {
    const auto names = windows::registryInstanceNames();
    if (!names) return std::nullopt;
    QStringList result;
    for (const std::wstring& name : *names) result << QString::fromStdWString(name);
    return result;
  }
  bool serviceExists(const QString& name) override { return windows::serviceExists(name.toStdWString()); }
  bool linuxServerInstalled() override { return false; }
  // Windows sets the SQLEXPRESS instance up where no server is found.
  bool embeddedEngineFallback() override { return false; }
};

}  // namespace

std::unique_ptr<SqlProbes> systemProbes() { return std::make_unique<WindowsSqlProbes>(); }
#else
std::unique_ptr<SqlProbes> systemProbes() { return std::make_unique<LinuxSqlProbes>(); }
#endif

QString writeSqlSetupConfig(const QString& installingAccount, const QString& folder) {
  if (!nameWritable(installingAccount))
    throw std::runtime_error("The installing account's name cannot be written into the setup's configuration.");

  // QTemporaryFile makes a new name and creates the file for its owner only
  // (mode 0600 on Unix); on Windows the folder is the user's own temporary
  // folder, which only the user and the administrators read.
  // Until it is complete the file is removed when this function leaves.
  QTemporaryFile file(QDir(folder).filePath(QStringLiteral("quorix-sqlsetup-XXXXXX.ini")));
  if (!file.open()) throw std::runtime_error("The setup's configuration file cannot be created.");
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  QByteArray password;
  fillPassword(password);
  QByteArray text;
  text.reserve(1024);
  text +=
      "; The silent setup of the SQLEXPRESS instance for Quorix Desk.\r\n"
      "[OPTIONS]\r\n"
      "ACTION=\"Install\"\r\n"
      "FEATURES=\"SQLEngine\"\r\n"
      "INSTANCENAME=\"SQLEXPRESS\"\r\n"
      "SECURITYMODE=\"SQL\"\r\n"
      "SAPWD=\"";
  text += password;
  text +=
      "\"\r\n"
      "SQLSVCACCOUNT=\"NT AUTHORITY\\NETWORK SERVICE\"\r\n"
      "SQLSYSADMINACCOUNTS=\"BUILTIN\\Administrators\"";
  if (!installingAccount.isEmpty()) text += " \"" + installingAccount.toUtf8() + '"';
  // TCP stays on although the instance serves this machine alone: the ODBC
  // drivers the client may use (FreeTDS among them) connect over TCP only.
  text +=
      "\r\n"
      "TCPENABLED=\"1\"\r\n"
      "NPENABLED=\"1\"\r\n";
  const bool written = file.write(text) == text.size() && file.flush();
  sodium_memzero(text.data(), static_cast<size_t>(text.size()));
  sodium_memzero(password.data(), static_cast<size_t>(password.size()));
  if (!written) throw std::runtime_error("The setup's configuration file cannot be written.");
  file.close();
  file.setAutoRemove(false);
  return file.fileName();
}

QStringList sqlSetupArguments(const QString& configFile) {
  return {QStringLiteral("/Q"), QStringLiteral("/IACCEPTSQLSERVERLICENSETERMS"),
          QStringLiteral("/CONFIGURATIONFILE=\"%1\"").arg(QDir::toNativeSeparators(configFile))};
}

SqlSetupConfigGuard::SqlSetupConfigGuard(QString path) : path_(std::move(path)) {}

SqlSetupConfigGuard::~SqlSetupConfigGuard() {
  if (!path_.isEmpty()) QFile::remove(path_);
}

QString sqlSetupPath() {
  QString folder = qEnvironmentVariable("TEMP");
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder).filePath(QString::fromLatin1(kSqlSetupFileName));
}

#ifdef _WIN32
bool DownloadSqlExpress(const QString& setupPath) {
  const QFileInfo target(setupPath);
  std::wstring error;
  const std::optional<std::wstring> file = windows::downloadSignedFile(QString::fromLatin1(kSqlSetupUrl).toStdWString(),
                                                                       target.fileName().toStdWString(), error);
  if (!file) return false;
  // The download lands in the user's temporary folder; where TEMP names
  // another, the file moves there.
  const QString downloaded = QString::fromStdWString(*file);
  if (QFileInfo(downloaded) == target) return true;
  QFile::remove(setupPath);
  if (QFile::rename(downloaded, setupPath)) return true;
  QFile::remove(downloaded);
  return false;
}

bool InstallSqlExpress(const QString& setupPath) {
  const QString domain = qEnvironmentVariable("USERDOMAIN");
  const QString user = qEnvironmentVariable("USERNAME");
  const QString account = domain.isEmpty() || user.isEmpty() ? user : domain + QLatin1Char('\\') + user;
  try {
    const QString configFile = writeSqlSetupConfig(account);
    const SqlSetupConfigGuard guard(configFile);
    return windows::installSqlExpress(QDir::toNativeSeparators(setupPath).toStdWString(),
                                      sqlSetupArguments(configFile).join(QLatin1Char(' ')).toStdWString());
  } catch (const std::exception&) {
    return false;
  }
}
#else
bool DownloadSqlExpress(const QString&) { return false; }
bool InstallSqlExpress(const QString&) { return false; }
#endif

}  // namespace installer
