#include "installer/installation.h"

#include <QDateTime>
#include <QFileInfo>

#include "installer/deploy.h"
#include "installer/files.h"
#include "installer/launch.h"
#include "installer/messages.h"
#include "installer/settingsfile.h"
#include "installer/sqlserver.h"

namespace installer {

QString trimmedTarget(const QString& text) {
  // Blanks and control characters (a pasted tab or line break) at both ends.
  auto cut = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
  qsizetype begin = 0, end = text.size();
  while (begin < end && cut(text[begin])) ++begin;
  while (end > begin && cut(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

QString logLine(const QString& text) {
  return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + text;
}

void runInstallation(const InstallOptions& options, const std::function<void(const QString&)>& log,
                     const InstallEnvironment& environment) {
  const QString& language = options.languageCode;
  auto msg = [&](const char* key) { return messageText(QString::fromLatin1(key), language); };
  auto step = [&](const char* key) { log(msg(key)); };

  const QString typed = trimmedTarget(options.target);
  if (typed.isEmpty()) throw InstallError(msg("EmptyTarget"));
  const QString target = absoluteTarget(typed);

  step("CheckArchive");
  const QString archive = environment.archive.isEmpty() ? archivePath() : environment.archive;
  if (!QFileInfo(archive).isFile()) throw InstallError(msg("MissingArchive"));

  step("Unpack");
  checkSettingsFilePaths(target);
  extractArchive(archive, target);

  step("CheckSql");
  QString server;
  bool found = false;
  const std::unique_ptr<SqlProbes> probes = environment.probes ? environment.probes() : systemProbes();
  if (DetectSqlServer(*probes, server)) {
    log(msg("SqlFound") + server);
    found = true;
  } else {
    step("SqlMissing");
    const QString setup = environment.setupPath.isEmpty() ? sqlSetupPath() : environment.setupPath;
    // A setup program already there is used as it is.
    if (!QFileInfo::exists(setup)) {
      step("DownloadSql");
      const bool downloaded =
          environment.downloadSqlExpress ? environment.downloadSqlExpress(setup) : DownloadSqlExpress(setup);
      if (!downloaded) throw InstallError(msg("DownloadFail"));
    }
    step("InstallSql");
    const bool installed =
        environment.installSqlExpress ? environment.installSqlExpress(setup) : InstallSqlExpress(setup);
    if (!installed) throw InstallError(msg("InstallSqlFail"));
    server = sqlDataSource(QString(kSqlExpressInstance));
  }

  DeployOptions deploy;
  deploy.content = options.content;
  deploy.database = !environment.database.isEmpty()                 ? environment.database
                    : options.content == db::RegisterContent::Empty ? QString(kEmptyRegisterDatabase)
                                                                    : QString(kDemoDatabase);
  if (options.sqlLogin) {
    if (found && !isEmbeddedDataSource(server))
      deploy.login = options.sqlLogin;
    else
      step("SqlLoginUnused");
  }

  step(options.content == db::RegisterContent::Empty ? "DeployEmptyDb" : "DeployDb");
  if (DeployDatabase(server, target, language, deploy) == DeployResult::Skipped) step("DeploySkipped");

  step("CreateIni");
  WriteSettingsFile(target, server, language,
                    ClientSignIn{deploy.database, deploy.login ? deploy.login->name : QString()});

  if (options.shortcuts.desktop || options.shortcuts.programsMenu) {
    step("CreateShortcuts");
    MakeShortcuts(target, options.shortcuts, language);
  }

  if (options.runAfterInstall) {
    step("RunApp");
    RunApplication(target, language);
  }

  step("CheckApp");
  CheckApplication(target, language, environment.runClientCheck);

  step("SuccessLog");
}

}  // namespace installer
