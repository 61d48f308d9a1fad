// quorix-notify run as a program against a copy of the demo database and a
// mail server on 127.0.0.1 started by the test (smtpsink.py).

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include "db/connection.h"
#include "smtpsink.h"
#include "testsupport.h"

namespace {

using testsupport::Outcome;
using testsupport::show;
using testsupport::TempDir;

const QString kAdmins = QStringLiteral("admins@example.com");

// One message the server took: its envelope recipients and the decoded
// subject and parts.
struct Received {
  QStringList to;
  QString subject;
  QString plain;
  QString html;
  QByteArray raw;
};

QString decodeWords(const QString& value) {
  static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
  QByteArray bytes;
  for (const QRegularExpressionMatch& m : word.globalMatch(value))
    bytes += QByteArray::fromBase64(m.captured(1).toLatin1());
  return QString::fromUtf8(bytes);
}

Received parseMessage(const QByteArray& raw) {
  Received r;
  r.raw = raw;
  const qsizetype bodyAt = raw.indexOf("\r\n\r\n");
  const QString head = QString::fromUtf8(raw.left(bodyAt)).replace(QStringLiteral("\r\n "), QStringLiteral(" "));
  for (const QString& line : head.split(QStringLiteral("\r\n"))) {
    if (line.startsWith(QStringLiteral("X-Envelope-To: "))) r.to << line.mid(15);
    if (line.startsWith(QStringLiteral("Subject: ")))
      r.subject = line.contains(QStringLiteral("=?UTF-8?B?")) ? decodeWords(line.mid(9)) : line.mid(9);
  }
  static const QRegularExpression boundary(QStringLiteral("boundary=\"([^\"]+)\""));
  const QByteArray b = "--" + boundary.match(head).captured(1).toLatin1();
  qsizetype at = raw.indexOf(b, bodyAt);
  while (at >= 0) {
    const qsizetype next = raw.indexOf(b, at + b.size());
    if (next < 0) break;
    const QByteArray part = raw.mid(at + b.size(), next - at - b.size());
    const qsizetype partBody = part.indexOf("\r\n\r\n");
    const QString text = QString::fromUtf8(QByteArray::fromBase64(part.mid(partBody + 4)))
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (part.left(partBody).contains("text/plain; charset=UTF-8")) r.plain = text;
    if (part.left(partBody).contains("text/html; charset=UTF-8")) r.html = text;
    at = next;
  }
  return r;
}

class QuorixNotify : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.open(demo_.osLogin());
    // The demo's dates count from the day its script ran: the record that
    // expires "today" tells which day that was.
    day_ = db_.query(QStringLiteral("SELECT DTexpire FROM licenses WHERE name = :n"),
                     {{QStringLiteral("n"), QStringLiteral("Поддержка сайта компании")}})
               .value(0, "DTexpire")
               .toDate();
    ASSERT_TRUE(day_.isValid());
    QDir().mkpath(dir_.file("box"));
  }

  void TearDown() override { stopServer(); }

  // Starts the mail server (accept or refuse) and writes the settings for it.
  void startServer(const QString& mode = QStringLiteral("accept"), const QString& extraSettings = {}) {
    port_ = server_.start(dir_.file("box"), mode);
    ASSERT_GT(port_, 0) << "the mail server did not start";
    writeSettings(extraSettings);
  }

  void stopServer() { server_.stop(); }

  void writeSettings(const QString& extra = {}) {
    testsupport::writeFile(dir_.file("quorix.ini"), QStringLiteral("[MAIL]\r\nServer=127.0.0.1\r\nPort=%1\r\n"
                                                                   "Security=none\r\nFrom=quorix@example.com\r\n"
                                                                   "AdminAddress=%2\r\n%3")
                                                        .arg(port_)
                                                        .arg(kAdmins, extra)
                                                        .toUtf8());
  }

  Outcome run(const QStringList& more = {}, int daysLater = 0, const QString& dbPassword = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!dbPassword.isNull()) env.insert(QStringLiteral("QUORIX_DB_PASSWORD"), dbPassword);
    return testsupport::runProgram(
        QDir(testsupport::binDir()).filePath(QStringLiteral("quorix-notify")),
        QStringList{QStringLiteral("--data-dir"), demo_.dataDir(), QStringLiteral("--settings"),
                    dir_.file("quorix.ini"), QStringLiteral("--today"), day_.addDays(daysLater).toString(Qt::ISODate)} +
            more,
        {}, env);
  }

  // The messages received so far, oldest first; `from` skips the first ones.
  QList<Received> received(qsizetype from = 0) const {
    QList<Received> all;
    for (int n = int(from) + 1; QFile::exists(dir_.file(QStringLiteral("box/%1.eml").arg(n))); ++n)
      all << parseMessage(testsupport::readFile(dir_.file(QStringLiteral("box/%1.eml").arg(n))));
    return all;
  }

  // The notices recorded: "record name|window|sent to" in a stable order.
  QStringList notices() {
    const db::Result r = db_.query(QStringLiteral(
        "SELECT l.name, n.NoticeWindow, n.SentTo FROM LicNotices n INNER JOIN licenses l ON l.id = n.RecordID "
        "ORDER BY l.name, n.NoticeWindow"));
    QStringList out;
    for (const QVariantList& row : r.rows)
      out << QStringLiteral("%1|%2|%3").arg(row[0].toString(), row[1].toString(), row[2].toString());
    return out;
  }

  void execute(const QString& sql, const db::Params& params = {}) { db_.execute(sql, params); }

  testsupport::DemoDatabase demo_;
  TempDir dir_;
  db::Connection db_;
  QDate day_;
  testsupport::SmtpSink server_;
  int port_ = 0;
};

// The demo's records and what the first run owes each: its window and the
// address its mail goes to; nothing for those outside every window.
struct Expected {
  const char* name;
  int window;  // -1: no notice
  const char* to;
};
const Expected kFirstRun[] = {
    {"Облачное хранилище Orbilane Drive для отдела продаж", 0, "e.vasilyeva@example.com"},
    {"Zelmora Макет Студия", 0, "e.vasilyeva@example.com"},
    {"Тальвирон: Учёт и зарплата, дополнительные рабочие места", 15, "i.petrov@example.com"},
    {"Стратокод IDE Профессиональная", 15, "m.kuznetsova@example.com"},
    {"Обслуживание копировальной техники", 15, "i.petrov@example.com"},  // no 90-day flag
    {"Веримакс Щит Корпоративный", 15, "s.belov@example.com"},
    {"Сопровождение локальной сети", 30, "s.belov@example.com"},                       // responsible changed from 9
    {"Стратокод База данных, редакция для разработчиков", 90, "s.belov@example.com"},  // no 15-day flag
    {"Хостинг корпоративной почты", 90, "a.sokolov@example.com"},
    {"Фьордекс ОС Рабочая станция 11, корпоративная", 90, "o.nikitina@example.com"},
    {"Сопровождение сервера печати", -1, ""},                // not active
    {"Веримакс Щит Корпоративный, прошлый период", -1, ""},  // not active
    {"Обучение пользователей учётной системы", -1, ""},      // 95 days left
    {"Стратокод Анализатор кода", -1, ""},                   // prolonged
    {"Orbilane Sync, пробная версия", -1, ""},               // deleted
    {"Nimbrava Вебинары", -1, ""},                           // not active
};

TEST_F(QuorixNotify, EachPersonGetsTheirRecordsOnceAndTheSummaryAll) {
  startServer();
  const Outcome first = run();
  ASSERT_EQ(first.exitCode, 0) << show(first);
  const QList<Received> mails = received();
  const QStringList recorded = notices();
  for (const Expected& e : kFirstRun) {
    const QString name = QString::fromUtf8(e.name);
    SCOPED_TRACE(e.name);
    QStringList holders;
    for (const Received& m : mails)
      if (m.plain.contains(QStringLiteral("- ") + name + u'\n')) holders << m.to.join(u',');
    if (e.window < 0) {
      EXPECT_TRUE(holders.isEmpty()) << holders.join(u' ').toStdString();
      EXPECT_TRUE(recorded.filter(name + u'|').isEmpty());
      continue;
    }
    // The person's mail and the summary, nobody else.
    EXPECT_EQ(holders.join(u' ').toStdString(), (QString::fromUtf8(e.to) + u' ' + kAdmins).toStdString());
    EXPECT_TRUE(recorded.contains(QStringLiteral("%1|%2|%3").arg(name).arg(e.window).arg(e.to)))
        << recorded.filter(name).join(u"; ").toStdString();
  }
  // One mail per person, the summary last.
  ASSERT_FALSE(mails.isEmpty());
  QStringList recipients;
  for (const Received& m : mails) recipients << m.to;
  EXPECT_EQ(recipients.removeDuplicates(), 0) << recipients.join(u' ').toStdString();
  EXPECT_EQ(mails.last().to, QStringList{kAdmins});
  EXPECT_TRUE(mails.first().subject.startsWith(QStringLiteral("Сроки записей реестра подходят к концу: ")))
      << mails.first().subject.toStdString();

  // A second run on the same day owes nothing.
  const Outcome second = run();
  EXPECT_EQ(second.exitCode, 0) << show(second);
  EXPECT_TRUE(second.out.contains(QStringLiteral("no notices due"))) << show(second);
  EXPECT_EQ(received(mails.size()).size(), 0);
  EXPECT_EQ(notices(), recorded);
}

TEST_F(QuorixNotify, ALaterDateOrANarrowerWindowIsNotifiedAgain) {
  startServer();
  ASSERT_EQ(run().exitCode, 0);
  const qsizetype before = received().size();
  // Prolonged from 1 to 25 days left: its 30-day window for the new date.
  execute(QStringLiteral("UPDATE licenses SET DTexpire = :d WHERE name = :n"),
          {{QStringLiteral("d"), day_.addDays(25)},
           {QStringLiteral("n"), QStringLiteral("Стратокод IDE Профессиональная")}});
  Outcome r = run();
  ASSERT_EQ(r.exitCode, 0) << show(r);
  QList<Received> mails = received(before);
  ASSERT_EQ(mails.size(), 2) << show(r);
  EXPECT_EQ(mails[0].to, QStringList{QStringLiteral("m.kuznetsova@example.com")});
  EXPECT_TRUE(mails[0].plain.contains(QStringLiteral("Стратокод IDE Профессиональная")));
  EXPECT_EQ(mails[0].plain.count(QStringLiteral("\n- ")), 1) << "one record only";
  EXPECT_TRUE(notices().contains(QStringLiteral("Стратокод IDE Профессиональная|30|m.kuznetsova@example.com")));

  // Fifteen days on, "Сопровождение локальной сети" (30 left at first) reaches
  // its 15-day window.
  r = run({}, 15);
  ASSERT_EQ(r.exitCode, 0) << show(r);
  EXPECT_TRUE(notices().contains(QStringLiteral("Сопровождение локальной сети|15|s.belov@example.com")));
}

TEST_F(QuorixNotify, PersonsWithoutAddressAreListedInTheSummary) {
  startServer();
  execute(QStringLiteral("UPDATE licworkersContacts SET Email = NULL WHERE workerID = 8"));
  execute(QStringLiteral("UPDATE licworkersContacts SET Email = 'not an address' WHERE workerID = 1"));
  const Outcome r = run();
  ASSERT_EQ(r.exitCode, 0) << show(r);
  const QList<Received> mails = received();
  for (const Received& m : mails) {
    EXPECT_FALSE(m.to.contains(QStringLiteral("o.nikitina@example.com")));
    EXPECT_FALSE(m.to.join(u' ').contains(QStringLiteral("not an address")));
  }
  ASSERT_FALSE(mails.isEmpty());
  const Received& summary = mails.last();
  ASSERT_EQ(summary.to, QStringList{kAdmins});
  const qsizetype noAddress = summary.plain.indexOf(QStringLiteral("Нет адреса электронной почты"));
  const qsizetype sentPart = summary.plain.indexOf(QStringLiteral("Отправлено ответственным"));
  ASSERT_GE(noAddress, 0) << summary.plain.toStdString();
  for (const char* line : {"Никитина Ольга Сергеевна", "Фьордекс ОС Рабочая станция 11, корпоративная",
                           "Соколов Андрей Викторович", "Хостинг корпоративной почты"}) {
    const qsizetype at = summary.plain.indexOf(QString::fromUtf8(line));
    EXPECT_TRUE(at > noAddress && (sentPart < 0 || at < sentPart)) << line;
  }
  // The summary told the administrators: those notices are done.
  EXPECT_TRUE(notices().contains(QStringLiteral("Фьордекс ОС Рабочая станция 11, корпоративная|90|") + kAdmins));
}

TEST_F(QuorixNotify, AMailNotTakenIsNotMarkedAndFailsTheRun) {
  for (const char* how : {"refuse", "closed"}) {
    SCOPED_TRACE(how);
    startServer(how == std::string("refuse") ? QStringLiteral("refuse") : QStringLiteral("accept"));
    if (how == std::string("closed")) stopServer();  // its port now refuses connections
    const Outcome r = run();
    EXPECT_EQ(r.exitCode, 1) << show(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("not sent"))) << show(r);
    if (how == std::string("refuse")) {
      EXPECT_TRUE(r.err.contains(QStringLiteral("550"))) << show(r);
    }
    EXPECT_TRUE(notices().isEmpty()) << notices().join(u"; ").toStdString();
    EXPECT_TRUE(received().isEmpty());
    stopServer();
  }
  // With the server back, the next run sends them.
  startServer();
  const Outcome r = run();
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_FALSE(notices().isEmpty());
}

// Without --database the register is the one the settings file opens on
// that engine, so an empty register's administrator schedules the program as
// it is; another server in the file, or --database, leave it to the demo.
TEST_F(QuorixNotify, TheDatabaseIsTheOneTheSettingsFileOpens) {
  struct Case {
    const char* login;  // [LOGIN] of the settings file
    QStringList more;
    bool demo;  // the run reads the demo; otherwise it looks for Elsewhere
  };
  startServer();
  const Case cases[] = {
      {"Server=(EMBEDDED)\r\nDatabase=Elsewhere\r\n", {}, false},
      {"Server=(embedded)\r\nDatabase=Elsewhere\r\n",
       {QStringLiteral("--database"), QStringLiteral("QuorixDemo")},
       true},
      {"Server=db.example.com\r\nDatabase=Elsewhere\r\n", {}, true},
      {"", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login);
    writeSettings(QStringLiteral("[LOGIN]\r\n") + QString::fromUtf8(c.login));
    const Outcome r = run(QStringList{QStringLiteral("--dry-run")} + c.more);
    if (c.demo) {
      EXPECT_EQ(r.exitCode, 0) << show(r);
      EXPECT_TRUE(r.out.contains(QStringLiteral("Zelmora Макет Студия"))) << show(r);
    } else {
      EXPECT_NE(r.exitCode, 0) << show(r);
      EXPECT_TRUE(r.err.contains(QStringLiteral("Elsewhere"))) << show(r);
    }
  }
}

TEST_F(QuorixNotify, DryRunPrintsAndNeitherSendsNorWrites) {
  startServer();
  // A database made before the table of notices: a dry run leaves it so.
  // The table and its index as the engine keeps them, blanks aside.
  const auto definition = [&] {
    QStringList out;
    for (const QVariantList& row :
         db_.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = 'LicNotices' ORDER BY type, name"))
             .rows)
      out << row.value(0).toString().simplified();
    return out;
  };
  const QStringList asScript = definition();
  ASSERT_EQ(asScript.size(), 2);
  execute(QStringLiteral("DROP TABLE LicNotices"));
  const Outcome dry = run({QStringLiteral("--dry-run")});
  ASSERT_EQ(dry.exitCode, 0) << show(dry);
  EXPECT_TRUE(dry.out.contains(QStringLiteral("To: Васильева Елена Андреевна <e.vasilyeva@example.com>"))) << show(dry);
  EXPECT_TRUE(dry.out.contains(QStringLiteral("To: ") + kAdmins)) << show(dry);
  EXPECT_TRUE(dry.out.contains(QStringLiteral("Zelmora Макет Студия")));
  EXPECT_TRUE(received().isEmpty());
  EXPECT_TRUE(db_.query(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'LicNotices'")).rows.isEmpty());

  // A real run makes the table as the demo script does and records there.
  const Outcome real = run();
  ASSERT_EQ(real.exitCode, 0) << show(real);
  EXPECT_EQ(db_.query(QStringLiteral("SELECT * FROM LicNotices WHERE 1 = 0")).columns.join(u','),
            QStringLiteral("ID,RecordID,NoticeWindow,DTexpire,SentAt,SentTo"));
  EXPECT_EQ(definition(), asScript);
  EXPECT_FALSE(notices().isEmpty());
  EXPECT_FALSE(received().isEmpty());
}

TEST_F(QuorixNotify, TheMailIsMultipartUtf8InTheLanguageOfTheSettings) {
  startServer(QStringLiteral("accept"), QStringLiteral("[LANGUAGE]\r\nCode=en\r\n"));
  execute(QStringLiteral("UPDATE licenses SET name = :n WHERE name = :o"),
          {{QStringLiteral("n"), QStringLiteral("Tom & Jerry <b>Studio</b>")},
           {QStringLiteral("o"), QStringLiteral("Zelmora Макет Студия")}});
  const Outcome r = run();
  ASSERT_EQ(r.exitCode, 0) << show(r);
  QList<Received> mails = received();
  const auto it = std::find_if(mails.begin(), mails.end(), [](const Received& m) {
    return m.to == QStringList{QStringLiteral("e.vasilyeva@example.com")};
  });
  ASSERT_NE(it, mails.end());
  const QString head = QString::fromUtf8(it->raw.left(it->raw.indexOf("\r\n\r\n")));
  for (const char* header :
       {"\r\nDate: ", "\r\nMessage-ID: <", "\r\nMIME-Version: 1.0\r\n",
        "\r\nFrom: Quorix Desk <quorix@example.com>\r\n", "\r\nContent-Type: multipart/alternative; boundary="})
    EXPECT_TRUE(head.contains(QString::fromUtf8(header))) << header << "\n" << head.toStdString();
  EXPECT_EQ(it->subject.toStdString(), "Licence and contract terms are running out: 7");
  EXPECT_TRUE(it->plain.contains(QStringLiteral("Hello, Васильева Елена Андреевна!"))) << it->plain.toStdString();
  EXPECT_TRUE(it->plain.contains(QStringLiteral("- Tom & Jerry <b>Studio</b>\n")));
  EXPECT_TRUE(it->plain.contains(QStringLiteral("Expiry date: ") + day_.addDays(-1).toString(Qt::ISODate)));
  EXPECT_TRUE(it->html.contains(QStringLiteral("Tom &amp; Jerry &lt;b&gt;Studio&lt;/b&gt;")));
  EXPECT_TRUE(it->html.contains(QStringLiteral("ОБ-2207")));
}

TEST_F(QuorixNotify, SignsInWithASqlLoginWhosePasswordIsInTheEnvironment) {
  startServer();
  const QStringList asAdmin{QStringLiteral("--user"), QStringLiteral("demo_admin"), QStringLiteral("--dry-run")};
  const Outcome wrong = run(asAdmin, 0, QStringLiteral("not the password"));
  EXPECT_EQ(wrong.exitCode, 1) << show(wrong);
  EXPECT_TRUE(wrong.err.contains(QStringLiteral("Login failed for user 'demo_admin'"))) << show(wrong);
  const Outcome right = run(asAdmin, 0, QStringLiteral("Quorix-demo-1"));
  EXPECT_EQ(right.exitCode, 0) << show(right);
  EXPECT_TRUE(right.out.contains(QStringLiteral("To: ") + kAdmins)) << show(right);
}

TEST_F(QuorixNotify, ADryRunNeedsNoMailServerButChecksWhatIsSet) {
  const struct {
    const char* settings;
    int exitCode;
    const char* says;  // on standard output for 0, else on standard error
  } cases[] = {
      {"[LANGUAGE]\r\nCode=en\r\n", 0, "To: Васильева Елена Андреевна <e.vasilyeva@example.com>"},
      {"[MAIL]\r\nAdminAddress=admins@example.com\r\n", 0, "To: admins@example.com"},
      {"[MAIL]\r\nPort=99999\r\n", 2, "Port \"99999\""},
      {"[MAIL]\r\nFrom=nobody\r\n", 2, "From \"nobody\""},
      {"[MAIL]\r\nServer=a/b\r\n", 2, "Server \"a/b\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    testsupport::writeFile(dir_.file("quorix.ini"), c.settings);
    const Outcome r = run({QStringLiteral("--dry-run")});
    EXPECT_EQ(r.exitCode, c.exitCode) << show(r);
    EXPECT_TRUE((c.exitCode == 0 ? r.out : r.err).contains(QString::fromUtf8(c.says))) << show(r);
  }
  // A settings file named but missing is still a mistake.
  QFile::remove(dir_.file("quorix.ini"));
  const Outcome r = run({QStringLiteral("--dry-run")});
  EXPECT_EQ(r.exitCode, 2) << show(r);
  EXPECT_TRUE(r.err.contains(QStringLiteral("no such settings file"))) << show(r);
  EXPECT_TRUE(notices().isEmpty());
}

TEST_F(QuorixNotify, WrongSettingsAreNamedAndTouchNothing) {
  const struct {
    const char* settings;
    const char* says;
  } cases[] = {
      {"[MAIL]\r\nFrom=q@example.com\r\n", "Server is not set"},
      {"[MAIL]\r\nServer=h\r\nFrom=q@example.com\r\nSecurity=ssl\r\n", "Security \"ssl\""},
      {"[MAIL]\r\nServer=h\r\nFrom=q@example.com\r\nPort=99999\r\n", "Port \"99999\""},
      {"[MAIL]\r\nServer=h\r\nFrom=nobody\r\n", "From \"nobody\""},
      {"[MAIL]\r\nServer=h\r\nFrom=q@example.com\r\nUser=u\r\nSecurity=none\r\n", "over TLS only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    testsupport::writeFile(dir_.file("quorix.ini"), c.settings);
    const Outcome r = run();
    EXPECT_EQ(r.exitCode, 2) << show(r);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << show(r);
  }
  QFile::remove(dir_.file("quorix.ini"));
  const Outcome r = run();
  EXPECT_EQ(r.exitCode, 2) << show(r);
  EXPECT_TRUE(r.err.contains(QStringLiteral("no such settings file"))) << show(r);
  EXPECT_TRUE(notices().isEmpty());
}

}  // namespace
