// quorix-notify: mails each responsible person the records of the register
// whose notice window has opened, and the administrators a summary. Meant
// for a daily schedule; the exit status tells the scheduler whether every
// notice went out.
//
//   quorix-notify [--data-dir DIR | --server NAME] [--database NAME]
//                 [--user NAME] [--settings FILE] [--today YYYY-MM-DD]
//                 [--dry-run] [--store-smtp-password]
//
// The SMTP password comes from QUORIX_SMTP_PASSWORD or from the credential
// store (--store-smtp-password or the client's mail settings put it there),
// never from the settings file. --dry-run needs no mail server in [MAIL].
// Without --database the register is the one the settings file opens on
// the engine or server chosen, else QuorixDemo.

#include <curl/curl.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>
#include <optional>
#include <qt6keychain/keychain.h>

#include "db/connection.h"
#include "db/error.h"
#include "db/sqldialect.h"
#include "lang/language.h"
#include "notify/mail.h"
#include "notify/notices.h"
#include "notify/smtp.h"
#include "platform/ini.h"
#include "platform/settingsfile.h"
#include "platform/settingspath.h"
#include "quorixdb/commandlinesignin.h"

namespace {

const QString kKeychainService = QStringLiteral("Quorix Desk");

enum Exit { kOk = 0, kFailed = 1, kUsage = 2 };

int fail(const QString& message, int code) {
  QTextStream(stderr) << "quorix-notify: " << message << Qt::endl;
  return code;
}

// Runs a credential-store job to its end; true when it succeeded.
bool runJob(QKeychain::Job& job) {
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.setAutoDelete(false);
  job.start();
  loop.exec();
  return job.error() == QKeychain::NoError;
}

std::optional<QString> storedPassword(const notify::MailSettings& s) {
  QKeychain::ReadPasswordJob job(kKeychainService);
  job.setKey(notify::smtpPasswordKey(s));
  if (!runJob(job)) return std::nullopt;
  return job.textData();
}

void printMail(QTextStream& out, const notify::Mail& m) {
  out << "To: " << (m.toName.isEmpty() ? m.to : QStringLiteral("%1 <%2>").arg(m.toName, m.to)) << '\n'
      << "Subject: " << m.subject << "\n\n"
      << m.plain << "\n";
  out.flush();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorix-notify"));
  QCommandLineParser p;
  p.setApplicationDescription(
      QStringLiteral("Mails the responsible persons of the register the records whose notice window (90, 30 or 15 "
                     "days, or expired) has opened, and a summary to [MAIL] AdminAddress. Mail settings come from "
                     "section [MAIL] of the settings file; the SMTP password from the environment variable "
                     "QUORIX_SMTP_PASSWORD or the credential store. The password of --user comes from "
                     "QUORIX_DB_PASSWORD or standard input. Exit status: 0 all sent, 1 something was not sent, "
                     "2 wrong options or settings."));
  p.addHelpOption();
  cli::SignInOptions signIn(
      QStringLiteral("QuorixDemo"),
      QStringLiteral("the one the settings file opens on that engine or server, else QuorixDemo"));
  signIn.addTo(p);
  const QCommandLineOption settings(
      QStringLiteral("settings"),
      QStringLiteral("Settings file to read [MAIL] and [LANGUAGE] from (default: the client's quorix.ini)."),
      QStringLiteral("FILE"));
  const QCommandLineOption dryRun(
      QStringLiteral("dry-run"),
      QStringLiteral("Print the mails instead of sending them; write nothing. Needs no mail server in [MAIL]."));
  const QCommandLineOption today(QStringLiteral("today"),
                                 QStringLiteral("Count days left from this day instead of the current one."),
                                 QStringLiteral("YYYY-MM-DD"));
  const QCommandLineOption storePassword(
      QStringLiteral("store-smtp-password"),
      QStringLiteral("Read the SMTP password of [MAIL] User from standard input, keep it in the credential store and "
                     "end."));
  p.addOptions({settings, dryRun, today, storePassword});
  if (!p.parse(app.arguments())) return fail(p.errorText(), kUsage);
  if (p.isSet(QStringLiteral("help"))) {
    QTextStream(stdout) << p.helpText();
    return kOk;
  }
  if (!p.positionalArguments().isEmpty())
    return fail(QStringLiteral("unexpected argument \"%1\" (see --help)").arg(p.positionalArguments().first()), kUsage);

  const QString settingsPath = p.isSet(settings) ? p.value(settings) : platform::GetSettingsPath(false);
  // The register the client opens, unless --database names another: an
  // empty register's administrator schedules quorix-notify as it is.
  if (const QString opened = cli::settingsDatabaseFor(p, signIn, settingsPath); !opened.isEmpty())
    signIn.defaultDatabase = opened;
  // Without --today, the day the database counts the days left from (below).
  QDate day;
  if (p.isSet(today)) {
    day = QDate::fromString(p.value(today), Qt::ISODate);
    if (!day.isValid())
      return fail(QStringLiteral("--today \"%1\" is not a date YYYY-MM-DD").arg(p.value(today)), kUsage);
  }

  const bool dry = p.isSet(dryRun) && !p.isSet(storePassword);
  notify::MailSettings mail;
  if (dry) {
    // A dry run sends nothing: it needs no mail server and no sender, and
    // runs before [MAIL] is set; a value that is set must still be right.
    if (p.isSet(settings) && !QFileInfo(settingsPath).isFile())
      return fail(QStringLiteral("%1: no such settings file").arg(settingsPath), kUsage);
    const notify::MailFields fields = notify::readMailFields(settingsPath);
    for (const notify::MailFieldError& e : notify::checkMailFields(fields))
      if (e.problem != notify::MailProblem::ServerMissing && e.problem != notify::MailProblem::FromMissing)
        return fail(QStringLiteral("%1: %2").arg(settingsPath, notify::describeMailProblem(e)), kUsage);
    mail = notify::mailSettings(fields);
  } else {
    try {
      mail = notify::readMailSettings(settingsPath);
    } catch (const notify::MailError& e) {
      return fail(QString::fromUtf8(e.what()), kUsage);
    }
  }

  if (p.isSet(storePassword)) {
    if (mail.user.isEmpty()) return fail(QStringLiteral("[MAIL] User is not set: no password to keep"), kUsage);
    QString password;
    if (!cli::readSecretLine("SMTP password: ", password))
      return fail(QStringLiteral("no password on standard input"), kFailed);
    QKeychain::WritePasswordJob job(kKeychainService);
    job.setKey(notify::smtpPasswordKey(mail));
    job.setTextData(password);
    if (!runJob(job))
      return fail(QStringLiteral("the credential store refused the password: %1").arg(job.errorString()), kFailed);
    return kOk;
  }

  if (!mail.user.isEmpty() && !dry) {
    if (qEnvironmentVariableIsSet("QUORIX_SMTP_PASSWORD")) {
      mail.password = qEnvironmentVariable("QUORIX_SMTP_PASSWORD");
    } else if (const std::optional<QString> stored = storedPassword(mail)) {
      mail.password = *stored;
    } else {
      return fail(QStringLiteral("no SMTP password for %1: set QUORIX_SMTP_PASSWORD or run with --store-smtp-password")
                      .arg(mail.user),
                  kUsage);
    }
  }

  // The mails speak the language of the settings file, else Russian.
  const QString code = platform::readLanguageCode(settingsPath, QStringLiteral("ru"));
  try {
    lang::LoadLanguage(code);
  } catch (const platform::FileError& e) {
    return fail(e.message(), kFailed);
  }

  QTextStream out(stdout);
  out.setEncoding(QStringConverter::Utf8);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  int status = kOk;
  try {
    db::Connection c;
    c.open(cli::signInConnectionString(p, signIn, QStringLiteral("quorix-notify"), "QUORIX_DB_PASSWORD"));
    if (!day.isValid()) day = db::databaseToday(c);
    if (!dry) notify::ensureNoticeTable(c);
    const QList<notify::DueNotice> due =
        notify::dueNotices(notify::loadCandidates(c, day.addDays(90)), notify::loadSentNotices(c), day);

    QList<notify::PersonNotices> sent, unaddressed, failed;
    for (const notify::PersonNotices& person : notify::groupByPerson(due)) {
      if (person.personId == 0 || !notify::isUsableAddress(person.email)) {
        unaddressed.append(person);
        continue;
      }
      const notify::Mail m = notify::personMail(person);
      if (dry) {
        printMail(out, m);
        sent.append(person);
        continue;
      }
      try {
        notify::sendMail(
            mail, {m.to},
            notify::composeMessage(m, mail.from, QDateTime::currentDateTime(), notify::newMessageId(mail.from)));
      } catch (const notify::MailError& e) {
        fail(QStringLiteral("mail to %1 not sent: %2").arg(m.to, QString::fromUtf8(e.what())), kFailed);
        failed.append(person);
        status = kFailed;
        continue;
      }
      notify::markSent(c, person.notices, m.to, QDateTime::currentDateTime());
      sent.append(person);
      out << "sent to " << m.to << ": " << person.notices.size() << " record(s)\n";
      out.flush();
    }

    if (!sent.isEmpty() || !unaddressed.isEmpty() || !failed.isEmpty()) {
      if (mail.adminAddress.isEmpty()) {
        if (!unaddressed.isEmpty()) {
          int records = 0;
          for (const notify::PersonNotices& person : unaddressed) records += int(person.notices.size());
          fail(QStringLiteral("%1 record(s) have no responsible person with a mail address, and [MAIL] AdminAddress "
                              "is not set: nobody was told of them")
                   .arg(records),
               kFailed);
          status = kFailed;
        }
      } else {
        const notify::Mail m = notify::summaryMail(mail.adminAddress, sent, unaddressed, failed);
        if (dry) {
          printMail(out, m);
        } else {
          try {
            notify::sendMail(
                mail, {m.to},
                notify::composeMessage(m, mail.from, QDateTime::currentDateTime(), notify::newMessageId(mail.from)));
            QList<notify::DueNotice> told;
            for (const notify::PersonNotices& person : unaddressed) told += person.notices;
            notify::markSent(c, told, m.to, QDateTime::currentDateTime());
            out << "summary sent to " << m.to << "\n";
          } catch (const notify::MailError& e) {
            fail(QStringLiteral("summary to %1 not sent: %2").arg(m.to, QString::fromUtf8(e.what())), kFailed);
            status = kFailed;
          }
        }
      }
    }
    if (due.isEmpty()) out << "no notices due\n";
  } catch (const cli::SignInError& e) {
    status = fail(QString::fromUtf8(e.what()), kFailed);
  } catch (const db::Error& e) {
    status = fail(e.message(), kFailed);
  }
  curl_global_cleanup();
  return status;
}
