// quorix-notify: rolls over the auto-renewing contracts whose expiry has
// come, then mails each responsible person one digest of the records whose
// notice window has opened (the windows count to the last day to cancel
// when a record has a notice period, else to its expiry), the heads of
// department the undecided records whose last day to cancel is near, and the
// administrators a summary. A record decided (renew or cancel) for its
// current term gets no more notices. Meant for a daily schedule; the exit
// status tells the scheduler whether every notice went out.
//
//   quorix-notify [--data-dir DIR | --server NAME] [--database NAME]
//                 [--user NAME] [--settings FILE] [--today YYYY-MM-DD]
//                 [--digest daily|weekly] [--weekday DAY] [--wait SECONDS]
//                 [--dry-run] [--store-smtp-password]
//   quorix-notify [sign-in options] [--settings FILE] --calendar FILE
//
// A person's digest goes out every day, or once a week on one weekday: as
// their DigestDay in the register says (0 daily, 1 Monday ... 7 Sunday),
// else as --digest and --weekday say (default daily; weekly on Monday). On
// the other days a weekly person's notices wait, so that their next digest
// holds everything that came due since the last. An undecided record whose
// last day to cancel (else its expiry) is EscalationDays (a setting of the
// register, default 7, 0 off) or fewer days away goes once to the heads of
// its department, else to the administrators, else to [MAIL] AdminAddress.
// The rollover renews only the records the login may change (none for a
// role that changes no records). Runs on one register take turns: a second
// one waits for the first (--wait, default 60 seconds), else ends with
// status 1 having sent nothing.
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
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <optional>
#include <qt6keychain/keychain.h>

#include "db/connection.h"
#include "db/error.h"
#include "db/sqldialect.h"
#include "lang/language.h"
#include "notify/mail.h"
#include "notify/notices.h"
#include "notify/runlock.h"
#include "notify/smtp.h"
#include "platform/ini.h"
#include "platform/settingsfile.h"
#include "platform/settingspath.h"
#include "quorixdb/commandlinesignin.h"
#include "register/calendar.h"
#include "register/registersettings.h"
#include "register/renewal.h"
#include "register/statements.h"
#include "register/upgrade.h"
#include "reports/error.h"
#include "rights/rights.h"

namespace {

const QString kKeychainService = QStringLiteral("Quorix Desk");

enum Exit { kOk = 0, kFailed = 1, kUsage = 2 };

// Prints the message and hands the code back, so that main can end with "return fail(...)". Where
// main carries on after an error, the result is dropped and status is set separately.
int fail(const QString& message, int code) {
  QTextStream(stderr) << "quorix-notify: " << message << Qt::endl;
  return code;
}

// Runs a credential-store job to its end; true when it succeeded.
bool runJob(QKeychain::Job& job) {
  // Jobs report their end through a signal, so a local event loop waits for it here. That needs
  // the QCoreApplication of main to exist already.
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  // The job lives on the caller's stack and is asked for its error and text after the loop, so it
  // must not delete itself when finished.
  job.setAutoDelete(false);
  job.start();
  loop.exec();
  return job.error() == QKeychain::NoError;
}

// The ISO weekday of "1".."7" or "monday".."sunday"; 0 when it is neither.
int parseWeekday(const QString& text) {
  static const char* const kDays[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  bool ok = false;
  const int n = text.toInt(&ok);
  if (ok) return n >= 1 && n <= 7 ? n : 0;
  for (int i = 0; i < 7; ++i)
    if (text.compare(QLatin1String(kDays[i]), Qt::CaseInsensitive) == 0) return i + 1;
  return 0;
}

// Sends one mail; false (and the reason on standard error) when the server
// did not take it.
bool send(const notify::MailSettings& settings, const notify::Mail& m, const char* what) {
  try {
    notify::sendMail(
        settings, {m.to},
        notify::composeMessage(m, settings.from, QDateTime::currentDateTime(), notify::newMessageId(settings.from)));
    return true;
  } catch (const notify::MailError& e) {
    fail(QStringLiteral("%1 to %2 not sent: %3").arg(QLatin1String(what), m.to, QString::fromUtf8(e.what())), kFailed);
    return false;
  }
}

std::optional<QString> storedPassword(const notify::MailSettings& s) {
  QKeychain::ReadPasswordJob job(kKeychainService);
  job.setKey(notify::smtpPasswordKey(s));
  if (!runJob(job)) return std::nullopt;
  return job.textData();
}

// Shows the plain text, not the HTML. It writes to the caller's stream, so the mails keep their
// order among the other output.
void printMail(QTextStream& out, const notify::Mail& m) {
  out << "To: " << (m.toName.isEmpty() ? m.to : QStringLiteral("%1 <%2>").arg(m.toName, m.to)) << '\n'
      << "Subject: " << m.subject << "\n\n"
      << m.plain << "\n";
  out.flush();
}

// A register made by an earlier version lacks the columns the notices read.
void requireCurrentRegister(db::Connection& c) {
  if (registry::registerNeedsUpgrade(c))
    throw db::Error(QStringLiteral("the register %1 was made by an earlier version of Quorix Desk: bring it up to date "
                                   "with quorixdb --upgrade --database %1 first")
                        .arg(c.database()));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorix-notify"));
  QCommandLineParser p;
  p.setApplicationDescription(
      QStringLiteral("Rolls over the auto-renewing contracts whose expiry has come and that the login may change (a "
                     "term row each, as a renewal), "
                     "then mails each responsible person one digest of the records whose notice window (90, 30 or 15 "
                     "days before the last day to cancel, else before the expiry, or passed) has opened, sorted by "
                     "that day; a record decided renew or cancel for its term gets none. An undecided record whose "
                     "last day to cancel is EscalationDays (register setting, default 7) or fewer days away goes "
                     "once to the heads of its department, else to the administrators, else to [MAIL] AdminAddress. "
                     "A summary goes to [MAIL] AdminAddress. Runs on one register take turns (--wait). Mail "
                     "settings come from "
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
      QStringLiteral("Print the mails and the records a rollover would renew instead of sending and renewing; write "
                     "nothing. Needs no mail server in [MAIL]."));
  const QCommandLineOption today(QStringLiteral("today"),
                                 QStringLiteral("Count days left from this day instead of the current one."),
                                 QStringLiteral("YYYY-MM-DD"));
  const QCommandLineOption storePassword(
      QStringLiteral("store-smtp-password"),
      QStringLiteral("Read the SMTP password of [MAIL] User from standard input, keep it in the credential store and "
                     "end."));
  const QCommandLineOption digest(
      QStringLiteral("digest"),
      QStringLiteral("How often a person whose DigestDay is empty gets their digest: daily (default) or weekly."),
      QStringLiteral("daily|weekly"), QStringLiteral("daily"));
  const QCommandLineOption weekday(
      QStringLiteral("weekday"),
      QStringLiteral("The day of the weekly digest: 1 to 7 or monday to sunday (default monday)."),
      QStringLiteral("DAY"), QStringLiteral("monday"));
  const QCommandLineOption wait(
      QStringLiteral("wait"),
      QStringLiteral("How long to wait for another run on the same register to end before giving up (default 60)."),
      QStringLiteral("SECONDS"), QStringLiteral("60"));
  p.addOptions({settings, dryRun, today, digest, weekday, wait, storePassword});
  const QCommandLineOption calendar(
      QStringLiteral("calendar"),
      QStringLiteral("Write the register's cancel-by and expiry dates to FILE as a calendar (iCalendar) and end; no "
                     "mail is sent. The events keep their UIDs from one file to the next."),
      QStringLiteral("FILE"));
  p.addOption(calendar);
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

  // The digest day of a person whose DigestDay is empty: 0 daily, else the
  // ISO weekday of the weekly digest.
  int runDigestDay = 0;
  const QString digestMode = p.value(digest).toLower();
  const int digestWeekday = parseWeekday(p.value(weekday));
  if (digestMode != QLatin1String("daily") && digestMode != QLatin1String("weekly"))
    return fail(QStringLiteral("--digest \"%1\" is neither daily nor weekly").arg(p.value(digest)), kUsage);
  if (digestWeekday == 0)
    return fail(QStringLiteral("--weekday \"%1\" is no day 1-7 or monday-sunday").arg(p.value(weekday)), kUsage);
  if (p.isSet(weekday) && digestMode != QLatin1String("weekly"))
    return fail(QStringLiteral("--weekday needs --digest weekly"), kUsage);
  if (digestMode == QLatin1String("weekly")) runDigestDay = digestWeekday;
  bool waitOk = false;
  const int waitSeconds = p.value(wait).toInt(&waitOk);
  if (!waitOk || waitSeconds < 0 || waitSeconds > 86400)
    return fail(QStringLiteral("--wait \"%1\" is no number of seconds 0-86400").arg(p.value(wait)), kUsage);

  // --calendar: the dates of every record the login may see, in the
  // language of the settings file; no mail, so no [MAIL] is needed.
  if (p.isSet(calendar)) {
    if (p.isSet(dryRun) || p.isSet(storePassword))
      return fail(QStringLiteral("--calendar goes with neither --dry-run nor --store-smtp-password"), kUsage);
    const QString file = p.value(calendar);
    try {
      lang::LoadLanguage(platform::readLanguageCode(settingsPath, QStringLiteral("ru")));
      db::Connection c;
      c.open(cli::signInConnectionString(p, signIn, QStringLiteral("quorix-notify"), "QUORIX_DB_PASSWORD"));
      requireCurrentRegister(c);
      const int events = registry::writeRegisterCalendar(c, file);
      QTextStream(stdout) << "calendar: " << events << " event(s) written to " << file << Qt::endl;
      return kOk;
    } catch (const platform::FileError& e) {
      return fail(e.message(), kFailed);
    } catch (const cli::SignInError& e) {
      return fail(QString::fromUtf8(e.what()), kFailed);
    } catch (const db::Error& e) {
      return fail(e.message(), kFailed);
    } catch (const reports::Error& e) {
      return fail(e.message(), kFailed);
    }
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
    requireCurrentRegister(c);
    // Everything from the rollover to the last mail is one run's alone; a
    // dry run writes nothing and needs no turn.
    notify::RunLock runLock;
    if (!dry) {
      if (const QString busy = runLock.take(c, waitSeconds); !busy.isEmpty()) {
        curl_global_cleanup();
        return fail(busy, kFailed);
      }
    }
    if (!day.isValid()) day = db::databaseToday(c);
    // An auto-renewing contract whose expiry has come takes its next term
    // first, so that its notices count to the new dates; only the records
    // the login may change, as in the client.
    const rights::RoleRecord role = registry::readRole(c);
    const QString changeable = registry::changeableRowCondition(role);
    QSet<int> wouldRollOver;  // a dry run's: their notices count to the next term
    if (!rights::mayChangeRecords(role.role)) {
      out << "rollover skipped: " << role.login << " may change no records\n";
    } else if (dry) {
      QList<notify::Rollover> due, behind;
      for (const notify::Rollover& r : notify::loadRollovers(c, day, changeable))
        (r.tooFarBehind ? behind : due).append(r);
      out << "would roll over " << due.size() << " record(s)\n";
      for (const notify::Rollover& r : due) {
        out << "  " << r.name << " (" << r.expires.toString(Qt::ISODate) << ")\n";
        wouldRollOver.insert(r.recordId);
      }
      for (const notify::Rollover& r : behind)
        out << "would not roll over, too many terms behind: " << r.name << " (expired "
            << r.expires.toString(Qt::ISODate) << ")\n";
    } else {
      try {
        QList<registry::NotRolledOver> behind;
        out << "rolled over " << registry::rollOverDue(c, day, changeable, &behind) << " record(s)\n";
        for (const registry::NotRolledOver& r : behind)
          out << "not rolled over, too many terms behind: " << r.name << " (expired " << r.expires.toString(Qt::ISODate)
              << ")\n";
      } catch (const db::Error& e) {
        status = fail(QStringLiteral("no rollover: %1").arg(e.message()), kFailed);
      }
    }
    out.flush();
    if (!dry) notify::ensureNoticeTable(c);
    const registry::RegisterSettings registerSettings = registry::readRegisterSettings(c);
    QList<notify::Candidate> candidates =
        notify::loadCandidates(c, day.addDays(std::max(90, registerSettings.escalationDays)));
    // What a dry run would roll over takes a term that ends after today, so
    // it shows none of the old term's notices the real run would not send.
    candidates.removeIf([&](const notify::Candidate& k) { return wouldRollOver.contains(k.recordId); });
    const QList<notify::SentNotice> sentBefore = notify::loadSentNotices(c);
    const QList<notify::DueNotice> due = notify::dueNotices(candidates, sentBefore, day);
    const QList<notify::DueNotice> escalations =
        notify::dueEscalations(candidates, sentBefore, day, registerSettings.escalationDays);

    QList<notify::PersonNotices> sent, unaddressed, failed, held, failedEscalations;
    for (const notify::PersonNotices& person : notify::groupByPerson(due)) {
      if (person.personId == 0 || !notify::isUsableAddress(person.email)) {
        unaddressed.append(person);
        continue;
      }
      if (!notify::digestDue(person.digestDay, runDigestDay, day)) {
        held.append(person);
        continue;
      }
      const notify::Mail m = notify::personMail(person);
      if (dry) {
        printMail(out, m);
        sent.append(person);
        continue;
      }
      if (!send(mail, m, "mail")) {
        failed.append(person);
        status = kFailed;
        continue;
      }
      notify::markSent(c, person.notices, m.to, QDateTime::currentDateTime());
      sent.append(person);
      out << "sent to " << m.to << ": " << person.notices.size() << " record(s)\n";
      out.flush();
    }
    if (!held.isEmpty()) {
      int records = 0;
      for (const notify::PersonNotices& person : held) records += int(person.notices.size());
      out << "held for a weekly digest: " << records << " record(s) of " << held.size() << " person(s)\n";
    }

    // The escalations: marked for a record once one recipient took it.
    if (!escalations.isEmpty()) {
      const QList<notify::PersonNotices> recipients =
          notify::groupEscalations(escalations, notify::loadEscalationContacts(c), mail.adminAddress);
      for (const notify::PersonNotices& recipient : recipients) {
        if (recipient.email.isEmpty()) {
          status = fail(QStringLiteral("%1 undecided record(s) could not be escalated: no head of department or "
                                       "administrator has a mail address, and [MAIL] AdminAddress is not set")
                            .arg(recipient.notices.size()),
                        kFailed);
          continue;
        }
        const notify::Mail m = notify::escalationMail(recipient);
        if (dry) {
          printMail(out, m);
          continue;
        }
        if (!send(mail, m, "escalation")) {
          // Tried again at the next run; meanwhile the administrators hear of it.
          failedEscalations.append(recipient);
          status = kFailed;
          continue;
        }
        notify::markSent(c, recipient.notices, m.to, QDateTime::currentDateTime());
        out << "escalated to " << m.to << ": " << recipient.notices.size() << " record(s)\n";
        out.flush();
      }
    }

    if (!sent.isEmpty() || !unaddressed.isEmpty() || !failed.isEmpty() || !failedEscalations.isEmpty()) {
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
        const notify::Mail m = notify::summaryMail(mail.adminAddress, sent, unaddressed, failed, failedEscalations);
        if (dry) {
          printMail(out, m);
        } else if (send(mail, m, "summary")) {
          QList<notify::DueNotice> told;
          for (const notify::PersonNotices& person : unaddressed) told += person.notices;
          notify::markSent(c, told, m.to, QDateTime::currentDateTime());
          out << "summary sent to " << m.to << "\n";
        } else {
          status = kFailed;
        }
      }
    }
    if (due.isEmpty() && escalations.isEmpty()) out << "no notices due\n";
  } catch (const cli::SignInError& e) {
    status = fail(QString::fromUtf8(e.what()), kFailed);
  } catch (const db::Error& e) {
    status = fail(e.message(), kFailed);
  }
  curl_global_cleanup();
  return status;
}
