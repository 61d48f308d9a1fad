// quorix-notify run as a program against a copy of the demo database and a
// mail server on 127.0.0.1 started by the test (smtpsink.py).

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <memory>
#include <vector>

#include "db/connection.h"
#include "register/renewal.h"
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
    return testsupport::runProgram(program(), arguments(more, daysLater), {}, env);
  }
  static QString program() { return QDir(testsupport::binDir()).filePath(QStringLiteral("quorix-notify")); }
  QStringList arguments(const QStringList& more, int daysLater = 0) const {
    return QStringList{QStringLiteral("--data-dir"), demo_.dataDir(),
                       QStringLiteral("--settings"), dir_.file("quorix.ini"),
                       QStringLiteral("--today"),    day_.addDays(daysLater).toString(Qt::ISODate)} +
           more;
  }
  // `count` runs started at once, each to its end.
  QList<Outcome> runTogether(int count) const {
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < count; ++i) {
      runs.push_back(std::make_unique<QProcess>());
      runs.back()->start(program(), arguments({}));
    }
    QList<Outcome> out;
    for (const auto& p : runs) {
      EXPECT_TRUE(p->waitForFinished(120000));
      out.append({p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
                  QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError())});
    }
    return out;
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

  // A responsible person of the IT department (its head: demo_head).
  int addPerson(const QString& name, const QString& email) {
    execute(QStringLiteral("INSERT INTO licworkersContacts (FIO, RoleID, DeptID, Email) VALUES (:n, 3, 1, :e)"),
            {{QStringLiteral("n"), name}, {QStringLiteral("e"), email}});
    return db_
        .query(QStringLiteral("SELECT workerID FROM licworkersContacts WHERE FIO = :n"), {{QStringLiteral("n"), name}})
        .value(0, "workerID")
        .toInt();
  }
  // An active record of the IT department with every notice flag on.
  int addRecord(const QString& name, QDate expires, const QVariant& noticeDays, bool autoRenew, const QVariant& months,
                int person) {
    execute(
        QStringLiteral("INSERT INTO licenses (name, DTstart, DTexpire, docName, cost, currency, responsible, DeptID, "
                       "active, exp15days, exp30days, exp90days, noticeDays, autoRenew, renewMonths) "
                       "VALUES (:n, :s, :e, 'Д-1', 1000, 'RUB', :p, 1, 1, 1, 1, 1, :nd, :ar, :m)"),
        {{QStringLiteral("n"), name},
         {QStringLiteral("s"), expires.addYears(-1).addDays(1)},
         {QStringLiteral("e"), expires},
         {QStringLiteral("p"), person},
         {QStringLiteral("nd"), noticeDays},
         {QStringLiteral("ar"), autoRenew},
         {QStringLiteral("m"), months}});
    return db_.query(QStringLiteral("SELECT id FROM licenses WHERE name = :n"), {{QStringLiteral("n"), name}})
        .value(0, "id")
        .toInt();
  }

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
    {"Хостинг корпоративной почты", 30, "a.sokolov@example.com"},                      // 89 days left, 60 days' notice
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
  // Escalations have a test of their own.
  execute(QStringLiteral("UPDATE LicSettings SET Value = '0' WHERE Name = 'EscalationDays'"));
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

QStringList recipientsOf(const QList<Received>& mails) {
  QStringList out;
  for (const Received& m : mails) out << m.to.join(u',');
  return out;
}

QString dateText(QDate d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// A contract with 60 days' notice that renews itself for 12 months: its
// reminders count to its last day to cancel and come in its person's digest
// with their other records, sorted by that day; undecided a week before it,
// it goes to the head of the department, once; on its expiry day it takes
// the next term, the old one kept as a term row. A record decided meanwhile
// gets nothing more.
TEST_F(QuorixNotify, AContractWithANoticePeriodIsRemindedEscalatedAndRolledOver) {
  startServer();
  execute(QStringLiteral("UPDATE licenses SET active = 0"));
  const QString ryabova = QStringLiteral("d.ryabova@example.com");
  const int person = addPerson(QStringLiteral("Рябова Дарья Олеговна"), ryabova);
  const QDate expires = day_.addDays(150);  // last day to cancel: day_ + 90
  const int hosting = addRecord(QStringLiteral("Хостинг сайта"), expires, 60, true, 12, person);
  const int other =
      addRecord(QStringLiteral("Лицензия без срока уведомления"), day_.addDays(85), {}, false, {}, person);
  const QString head = QStringLiteral("m.kuznetsova@example.com");

  // Each milestone: one digest with both records, the nearer last day first.
  const struct {
    int day;
    int window;  // of the contract; the other record's is the same
  } milestones[] = {{0, 90}, {60, 30}, {75, 15}};
  for (const auto& step : milestones) {
    SCOPED_TRACE(step.day);
    const qsizetype before = received().size();
    const Outcome r = run({}, step.day);
    ASSERT_EQ(r.exitCode, 0) << show(r);
    const QList<Received> mails = received(before);
    ASSERT_EQ(recipientsOf(mails), (QStringList{ryabova, kAdmins})) << show(r);
    const QString& plain = mails[0].plain;
    EXPECT_TRUE(mails[0].subject.endsWith(QStringLiteral(": 2")));
    // The days to the last day to cancel beside it: the milestone reached.
    EXPECT_TRUE(
        plain.contains(QStringLiteral("- Хостинг сайта\n  Номер договора: Д-1\n  Отказ до: %1 (осталось %4 дн.)\n"
                                      "  Дата окончания: %2\n  Осталось дней: %3\n  Продлевается автоматически")
                           .arg(dateText(day_.addDays(90)), dateText(expires))
                           .arg(150 - step.day)
                           .arg(step.window)))
        << plain.toStdString();
    EXPECT_LT(plain.indexOf(QStringLiteral("- Лицензия без срока уведомления")),
              plain.indexOf(QStringLiteral("- Хостинг сайта")));
    EXPECT_TRUE(notices().contains(QStringLiteral("Хостинг сайта|%1|%2").arg(step.window).arg(ryabova)));
    EXPECT_TRUE(
        notices().contains(QStringLiteral("Лицензия без срока уведомления|%1|%2").arg(step.window).arg(ryabova)));
    // Nothing more the next day.
    const Outcome next = run({}, step.day + 1);
    EXPECT_TRUE(next.out.contains(QStringLiteral("no notices due"))) << show(next);
  }
  EXPECT_EQ(received().size(), 6);

  // The other record is decided: cancel. A week before the contract's last
  // day to cancel, still undecided, it goes to the head, alone.
  execute(QStringLiteral("UPDATE licenses SET decision = 2, decisionFor = DTexpire WHERE id = :id"),
          {{QStringLiteral("id"), other}});
  Outcome r = run({}, 83);
  ASSERT_EQ(r.exitCode, 0) << show(r);
  QList<Received> mails = received(6);
  ASSERT_EQ(recipientsOf(mails), QStringList{head}) << show(r);
  EXPECT_TRUE(mails[0].subject.endsWith(QStringLiteral(": 1"))) << mails[0].subject.toStdString();
  EXPECT_TRUE(mails[0].plain.contains(QStringLiteral("- Хостинг сайта\n  Номер договора: Д-1\n  Ответственный: Рябова "
                                                     "Дарья Олеговна\n  Отказ до: %1")
                                          .arg(dateText(day_.addDays(90)))))
      << mails[0].plain.toStdString();
  EXPECT_TRUE(notices().contains(QStringLiteral("Хостинг сайта|-1|") + head));
  // Once.
  r = run({}, 84);
  EXPECT_TRUE(r.out.contains(QStringLiteral("no notices due"))) << show(r);
  EXPECT_EQ(received().size(), 7);

  // On its expiry day: a dry run tells, the run renews.
  const auto terms = [&] {
    QStringList out;
    for (const QVariantList& row :
         db_.query(QStringLiteral("SELECT RecordID, DTstart, DTexpire, Renewal FROM LicTerms ORDER BY ID")).rows)
      out << QStringLiteral("%1|%2|%3|%4")
                 .arg(row[0].toString(), row[1].toDate().toString(Qt::ISODate), row[2].toDate().toString(Qt::ISODate),
                      row[3].toString());
    return out;
  };
  r = run({QStringLiteral("--dry-run")}, 150);
  ASSERT_EQ(r.exitCode, 0) << show(r);
  EXPECT_TRUE(r.out.contains(
      QStringLiteral("would roll over 1 record(s)\n  Хостинг сайта (%1)").arg(expires.toString(Qt::ISODate))))
      << show(r);
  // It shows no mail of the old term, which the run that rolls it over does
  // not send either.
  EXPECT_TRUE(r.out.contains(QStringLiteral("no notices due"))) << show(r);
  EXPECT_TRUE(terms().isEmpty());
  r = run({}, 150);
  ASSERT_EQ(r.exitCode, 0) << show(r);
  EXPECT_TRUE(r.out.contains(QStringLiteral("rolled over 1 record(s)"))) << show(r);
  EXPECT_TRUE(r.out.contains(QStringLiteral("no notices due"))) << show(r);
  EXPECT_EQ(terms(), QStringList{QStringLiteral("%1|%2|%3|auto")
                                     .arg(hosting)
                                     .arg(expires.addYears(-1).addDays(1).toString(Qt::ISODate),
                                          expires.toString(Qt::ISODate))});
  const db::Result now = db_.query(QStringLiteral("SELECT DTstart, DTexpire FROM licenses WHERE id = :id"),
                                   {{QStringLiteral("id"), hosting}});
  EXPECT_EQ(now.value(0, "DTstart").toDate(), expires.addDays(1));
  EXPECT_EQ(now.value(0, "DTexpire").toDate(), registry::nextExpiry(expires, 12));
  EXPECT_EQ(db_.query(QStringLiteral("SELECT COUNT(*) FROM LicLogs WHERE ActionType = 'RENEW' AND RecordID = :id"),
                      {{QStringLiteral("id"), hosting}})
                .rows.value(0)
                .value(0)
                .toInt(),
            1);
  r = run({}, 151);
  EXPECT_TRUE(r.out.contains(QStringLiteral("rolled over 0 record(s)"))) << show(r);
  EXPECT_EQ(received().size(), 7);
  EXPECT_EQ(terms().size(), 1);
}

// A weekly person's notices wait for their weekday, then come in one digest
// with everything reached since: by their DigestDay, or by --digest weekly
// when it is empty; DigestDay 0 is daily whatever the run says.
TEST_F(QuorixNotify, AWeeklyDigestWaitsForItsWeekdayAndThenHoldsEverything) {
  static const char* const kDays[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  startServer();
  execute(QStringLiteral("UPDATE licenses SET active = 0"));
  execute(QStringLiteral("UPDATE LicSettings SET Value = '0' WHERE Name = 'EscalationDays'"));
  const QString address = QStringLiteral("d.ryabova@example.com");
  const int person = addPerson(QStringLiteral("Рябова Дарья Олеговна"), address);
  addRecord(QStringLiteral("Хостинг сайта"), day_.addDays(140), 60, true, 12, person);          // 80 days to cancel
  addRecord(QStringLiteral("Резервное копирование"), day_.addDays(17), {}, false, {}, person);  // 30, then 15
  const int weekday = day_.addDays(2).dayOfWeek();
  const QStringList weekly{QStringLiteral("--digest"), QStringLiteral("weekly"), QStringLiteral("--weekday"),
                           QString::fromLatin1(kDays[weekday - 1])};
  const struct {
    const char* name;
    QVariant digestDay;
    QStringList options;
    bool held;
  } cases[] = {
      {"DigestDay", weekday, {}, true},
      {"--digest weekly", QVariant(), weekly, true},
      {"DigestDay 0", 0, weekly, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    execute(QStringLiteral("DELETE FROM LicNotices"));
    execute(QStringLiteral("UPDATE licworkersContacts SET DigestDay = :d WHERE workerID = :p"),
            {{QStringLiteral("d"), k.digestDay}, {QStringLiteral("p"), person}});
    qsizetype before = received().size();
    Outcome r = run(k.options, 0);
    ASSERT_EQ(r.exitCode, 0) << show(r);
    if (!k.held) {
      EXPECT_EQ(recipientsOf(received(before)), (QStringList{address, kAdmins})) << show(r);
      continue;
    }
    for (int d : {0, 1}) {
      if (d) r = run(k.options, d);
      EXPECT_TRUE(r.out.contains(QStringLiteral("held for a weekly digest: 2 record(s) of 1 person(s)"))) << show(r);
    }
    EXPECT_TRUE(received(before).isEmpty());
    EXPECT_TRUE(notices().isEmpty()) << notices().join(u"; ").toStdString();
    r = run(k.options, 2);
    ASSERT_EQ(r.exitCode, 0) << show(r);
    const QList<Received> mails = received(before);
    ASSERT_EQ(recipientsOf(mails), (QStringList{address, kAdmins})) << show(r);
    EXPECT_EQ(mails[0].plain.count(QStringLiteral("\n- ")), 2);
    EXPECT_EQ(notices(), (QStringList{QStringLiteral("Резервное копирование|15|") + address,
                                      QStringLiteral("Хостинг сайта|90|") + address}));
  }

  // Wrong digest options are named.
  const struct {
    QStringList options;
    const char* says;
  } wrong[] = {
      {{QStringLiteral("--digest"), QStringLiteral("hourly")}, "--digest \"hourly\""},
      {{QStringLiteral("--digest"), QStringLiteral("weekly"), QStringLiteral("--weekday"), QStringLiteral("8")},
       "--weekday \"8\""},
      {{QStringLiteral("--weekday"), QStringLiteral("friday")}, "--weekday needs --digest weekly"},
  };
  for (const auto& w : wrong) {
    const Outcome r = run(w.options);
    EXPECT_EQ(r.exitCode, 2) << show(r);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(w.says))) << show(r);
  }
}

// The rollover renews only what the login may change: its own records for a
// responsible person, its department's for a head, all for an
// administrator, none for an observer; a dry run names the same records.
TEST_F(QuorixNotify, TheRolloverRenewsOnlyTheRecordsTheLoginMayChange) {
  startServer();
  execute(QStringLiteral("UPDATE licenses SET active = 0"));
  execute(QStringLiteral("UPDATE LicSettings SET Value = '0' WHERE Name = 'EscalationDays'"));
  const QDate expired = day_.addDays(-1);
  // demo_resp is person 3 of department 1; person 8 works there too, person 5
  // in department 2.
  const int own = addRecord(QStringLiteral("Своя"), expired, {}, true, 12, 3);
  const int colleague = addRecord(QStringLiteral("Коллеги"), expired, {}, true, 12, 8);
  const int elsewhere = addRecord(QStringLiteral("Другой отдел"), expired, {}, true, 12, 5);
  execute(QStringLiteral("UPDATE licenses SET DeptID = 2 WHERE id = :id"), {{QStringLiteral("id"), elsewhere}});
  // No notices: the runs are about the rollover alone.
  execute(QStringLiteral("UPDATE licenses SET exp15days = 0, exp30days = 0, exp90days = 0"));
  const QString names[] = {QStringLiteral("Своя"), QStringLiteral("Коллеги"), QStringLiteral("Другой отдел")};
  const int ids[] = {own, colleague, elsewhere};
  const struct {
    const char* login;
    QList<int> rolled;  // -1: skipped
  } cases[] = {
      {"demo_resp", {own}},
      {"demo_head", {own, colleague}},
      {"demo_admin", {own, colleague, elsewhere}},
      {"demo_observer", {-1}},
  };
  const QString password = QStringLiteral("Quorix-demo-1");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.login);
    const QStringList as{QStringLiteral("--user"), QString::fromLatin1(k.login)};
    const Outcome dry = run(as + QStringList{QStringLiteral("--dry-run")}, 0, password);
    const Outcome real = run(as, 0, password);
    if (k.rolled == QList<int>{-1}) {
      const QString skipped = QStringLiteral("rollover skipped: %1 may change no records").arg(k.login);
      EXPECT_TRUE(dry.out.contains(skipped)) << show(dry);
      EXPECT_TRUE(real.out.contains(skipped)) << show(real);
    } else {
      EXPECT_TRUE(dry.out.contains(QStringLiteral("would roll over %1 record(s)").arg(k.rolled.size()))) << show(dry);
      EXPECT_TRUE(real.out.contains(QStringLiteral("rolled over %1 record(s)").arg(k.rolled.size()))) << show(real);
    }
    QList<int> termsOf;
    for (const QVariantList& row : db_.query(QStringLiteral("SELECT RecordID FROM LicTerms ORDER BY RecordID")).rows)
      termsOf << row.value(0).toInt();
    EXPECT_EQ(termsOf, k.rolled == QList<int>{-1} ? QList<int>{} : k.rolled);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(dry.out.contains(QStringLiteral("  %1 (").arg(names[i])), k.rolled.contains(ids[i])) << show(dry);
    // The next login finds the records as they were.
    execute(QStringLiteral("DELETE FROM LicTerms"));
    execute(QStringLiteral("UPDATE licenses SET DTstart = :s, DTexpire = :e WHERE id IN (:a, :b, :c)"),
            {{QStringLiteral("s"), expired.addYears(-1).addDays(1)},
             {QStringLiteral("e"), expired},
             {QStringLiteral("a"), own},
             {QStringLiteral("b"), colleague},
             {QStringLiteral("c"), elsewhere}});
  }
}

// A record more terms behind than a rollover takes is left as it is, and
// both a dry run and a real one name it.
TEST_F(QuorixNotify, ARecordTooFarBehindIsNamedAndLeftAsItIs) {
  startServer();
  execute(QStringLiteral("UPDATE licenses SET active = 0"));
  addRecord(QStringLiteral("Старая подписка"), QDate(1900, 1, 31), {}, true, 1, 3);
  const Outcome dry = run({QStringLiteral("--dry-run")});
  EXPECT_TRUE(dry.out.contains(QStringLiteral("would roll over 0 record(s)"))) << show(dry);
  EXPECT_TRUE(dry.out.contains(
      QStringLiteral("would not roll over, too many terms behind: Старая подписка (expired 1900-01-31)")))
      << show(dry);
  const Outcome real = run();
  EXPECT_TRUE(
      real.out.contains(QStringLiteral("not rolled over, too many terms behind: Старая подписка (expired 1900-01-31)")))
      << show(real);
  EXPECT_EQ(db_.query(QStringLiteral("SELECT COUNT(*) FROM LicTerms")).rows.value(0).value(0).toInt(), 0);
}

// Runs started together take turns: each mail goes out once and each notice
// is recorded once; a run that cannot get its turn in time sends nothing and
// says why; a lock left by a run that died is taken over.
TEST_F(QuorixNotify, RunsAtTheSameTimeSendEachMailOnce) {
  startServer();
  const QList<Outcome> runs = runTogether(3);
  for (const Outcome& r : runs) EXPECT_EQ(r.exitCode, 0) << show(r);
  const QList<Received> mails = received();
  // A person may get a digest and an escalation; never one of them twice.
  QStringList sent;
  for (const Received& m : mails) sent << m.to.join(u',') + u' ' + m.subject;
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_EQ(sent.removeDuplicates(), 0) << sent.join(u'\n').toStdString();
  EXPECT_EQ(db_.query(QStringLiteral("SELECT COUNT(*) FROM (SELECT RecordID, NoticeWindow, DTexpire FROM LicNotices "
                                     "GROUP BY RecordID, NoticeWindow, DTexpire HAVING COUNT(*) > 1) d"))
                .rows.value(0)
                .value(0)
                .toInt(),
            0);
  int idle = 0;
  for (const Outcome& r : runs) idle += r.out.contains(QStringLiteral("no notices due")) ? 1 : 0;
  EXPECT_EQ(idle, 2);

  // Another run holds the register: with no time to wait, this one ends.
  const QFileInfo database(db_.databaseFile());
  const QString lockPath = database.dir().filePath(u'.' + database.fileName() + QStringLiteral(".notify-lock"));
  execute(QStringLiteral("DELETE FROM LicNotices"));
  {
    QLockFile held(lockPath);
    ASSERT_TRUE(held.tryLock(0));
    const Outcome r = run({QStringLiteral("--wait"), QStringLiteral("0")});
    EXPECT_EQ(r.exitCode, 1) << show(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("another quorix-notify run is working on the register QuorixDemo")))
        << show(r);
    EXPECT_EQ(received().size(), mails.size());
    EXPECT_TRUE(notices().isEmpty());
  }
  // The lock of a run that is gone: a process that has ended held it (the
  // lines as a lock file holds them: process, program, host, machine, boot).
  QProcess gone;
  gone.start(QStringLiteral("true"));
  ASSERT_TRUE(gone.waitForStarted());
  const qint64 pid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished());
  testsupport::writeFile(lockPath, QByteArray::number(pid) + "\nquorix-notify\n" +
                                       QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() +
                                       '\n' + QSysInfo::bootUniqueId() + '\n');
  const Outcome r = run({QStringLiteral("--wait"), QStringLiteral("0")});
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_EQ(received().size(), 2 * mails.size());
  EXPECT_FALSE(QFile::exists(lockPath));
  // Wrong waits are named.
  const Outcome wrong = run({QStringLiteral("--wait"), QStringLiteral("soon")});
  EXPECT_EQ(wrong.exitCode, 2) << show(wrong);
  EXPECT_TRUE(wrong.err.contains(QStringLiteral("--wait \"soon\""))) << show(wrong);
}

// An escalation the mail server refuses is not marked, fails the run and is
// listed in the administrators' summary, with the record's responsible
// person; the next run that delivers it marks it.
TEST_F(QuorixNotify, ARefusedEscalationIsToldToTheAdministrators) {
  const QString head = QStringLiteral("m.kuznetsova@example.com");
  startServer(QStringLiteral("refuse:") + head);
  execute(QStringLiteral("UPDATE licenses SET active = 0"));
  const int person = addPerson(QStringLiteral("Рябова Дарья Олеговна"), QStringLiteral("d.ryabova@example.com"));
  addRecord(QStringLiteral("Хостинг сайта"), day_.addDays(65), 60, true, 12, person);  // 5 days to cancel
  Outcome r = run();
  EXPECT_EQ(r.exitCode, 1) << show(r);
  EXPECT_TRUE(r.err.contains(QStringLiteral("escalation to ") + head + QStringLiteral(" not sent"))) << show(r);
  QList<Received> mails = received();
  ASSERT_FALSE(mails.isEmpty());
  ASSERT_EQ(mails.last().to, QStringList{kAdmins});
  const QString& plain = mails.last().plain;
  const qsizetype section = plain.indexOf(QStringLiteral("эскалация не доставлена"));
  ASSERT_GE(section, 0) << plain.toStdString();
  EXPECT_TRUE(plain.indexOf(QStringLiteral("Кузнецова Марина Олеговна <") + head + u'>') > section)
      << plain.toStdString();
  EXPECT_TRUE(plain.indexOf(QStringLiteral("- Хостинг сайта\n  Номер договора: Д-1\n  Ответственный: Рябова Дарья "
                                           "Олеговна\n")) > section)
      << plain.toStdString();
  EXPECT_TRUE(mails.last().html.contains(QStringLiteral("Рябова Дарья Олеговна")));
  EXPECT_TRUE(notices().filter(QStringLiteral("|-1|")).isEmpty()) << notices().join(u"; ").toStdString();

  // Refused again the next day: told again.
  r = run({}, 1);
  EXPECT_EQ(r.exitCode, 1) << show(r);
  mails = received(mails.size());
  ASSERT_EQ(mails.size(), 1);
  EXPECT_TRUE(mails[0].plain.contains(QStringLiteral("эскалация не доставлена"))) << mails[0].plain.toStdString();

  // Once the server takes it, it is marked and no longer in the summary.
  stopServer();
  startServer();
  r = run({}, 2);
  EXPECT_EQ(r.exitCode, 0) << show(r);
  EXPECT_TRUE(notices().contains(QStringLiteral("Хостинг сайта|-1|") + head));
}

}  // namespace
