// quorix-notify on a T-SQL server: run as a program against the test
// database and a mail server on 127.0.0.1 (the notify tests' smtpsink.py),
// in a database made before its table of notices: it makes LicNotices as the
// demo script does, records what it sent, sends nothing twice, and leaves the
// register's administrators their rights on the table.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <memory>
#include <ostream>
#include <vector>

#include "../notify/smtpsink.h"
#include "db/connection.h"
#include "db/sqldialect.h"
#include "testsupport.h"
#include "tsqlserver.h"

// Readable texts in test failures.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using testsupport::Outcome;
using testsupport::show;

QString q(const char* s) { return QString::fromUtf8(s); }

const QString kAdmins = QStringLiteral("admins@example.com");

class NotifyOnServer : public tsqltest::TsqlTest {
 protected:
  void SetUp() override {
    TsqlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    QDir().mkpath(dir_.file("box"));
    const int port = server_.start(dir_.file("box"), QStringLiteral("accept"));
    ASSERT_GT(port, 0) << "the mail server did not start";
    testsupport::writeFile(dir_.file("quorix.ini"),
                           QStringLiteral("[MAIL]\r\nServer=127.0.0.1\r\nPort=%1\r\nSecurity=none\r\n"
                                          "From=quorix@example.com\r\nAdminAddress=%2\r\n")
                               .arg(port)
                               .arg(kAdmins)
                               .toUtf8());
    // The demo's dates count from the day its script ran on the server.
    day_ = sql(q("select DTexpire from licenses where name = :n"), {{"n", q("Поддержка сайта компании")}})
               .rows.value(0)
               .value(0)
               .toDate();
    ASSERT_TRUE(day_.isValid());
  }
  void TearDown() override {
    server_.stop();
    TsqlTest::TearDown();
  }

  QStringList arguments(const QStringList& more, const QString& login, int daysLater) const {
    return QStringList{QStringLiteral("--server"),   tsqltest::server()->name,
                       QStringLiteral("--database"), database_,
                       QStringLiteral("--user"),     login.isEmpty() ? tsqltest::server()->login : login,
                       QStringLiteral("--settings"), dir_.file("quorix.ini"),
                       QStringLiteral("--today"),    day_.addDays(daysLater).toString(Qt::ISODate)} +
           more;
  }

  db::Result sql(const QString& text, const db::Params& params = {}) const {
    db::Connection c;
    open(c);
    return c.run(text, params).result;
  }

  // quorix-notify signed in as `login` (the server's administrator when
  // none is given).
  Outcome run(const QStringList& more = {}, const QString& login = {}, const QString& password = {},
              int daysLater = 0) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORIX_DB_PASSWORD"), login.isEmpty() ? tsqltest::server()->password : password);
    return testsupport::runProgram(QDir(testsupport::binDir()).filePath(QStringLiteral("quorix-notify")),
                                   arguments(more, login, daysLater), {}, env);
  }

  // The table of notices as the server describes it: its columns, its index
  // and its key; empty when it is missing.
  QStringList noticeTable() const {
    QStringList out;
    for (const QVariantList& row :
         sql(q("select COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, COLUMN_DEFAULT "
               "from INFORMATION_SCHEMA.COLUMNS where TABLE_NAME = 'LicNotices' order by ORDINAL_POSITION"))
             .rows) {
      QStringList values;
      for (const QVariant& v : row) values << (v.isNull() ? q("NULL") : v.toString().toLower());
      out << values.join(u'|');
    }
    for (const QVariantList& row :
         sql(q("select i.name, i.is_primary_key from sys.indexes i "
               "where i.object_id = OBJECT_ID(N'dbo.LicNotices') and i.name is not null order by i.name"))
             .rows)
      out << row.value(0).toString() + u'|' + row.value(1).toString();
    return out;
  }
  // "record id|window|sent to" of every notice recorded.
  QStringList notices() const {
    QStringList out;
    for (const QVariantList& row :
         sql(q("select RecordID, NoticeWindow, SentTo from LicNotices order by RecordID, NoticeWindow, SentTo")).rows)
      out << QStringLiteral("%1|%2|%3").arg(row[0].toString(), row[1].toString(), row[2].toString());
    return out;
  }
  int mails() const { return int(QDir(dir_.file("box")).entryList({q("*.eml")}).size()); }
  // The envelope recipients and the raw text of the mails after the first `from`.
  QList<QPair<QString, QString>> mailsAfter(int from) const {
    QList<QPair<QString, QString>> out;
    for (int n = from + 1; QFile::exists(dir_.file(QStringLiteral("box/%1.eml").arg(n))); ++n) {
      const QString raw = QString::fromUtf8(testsupport::readFile(dir_.file(QStringLiteral("box/%1.eml").arg(n))));
      QStringList to;
      for (const QString& line : raw.split(QStringLiteral("\r\n")))
        if (line.startsWith(q("X-Envelope-To: "))) to << line.mid(15);
      out.append({to.join(u','), raw});
    }
    return out;
  }

  testsupport::TempDir dir_;
  testsupport::SmtpSink server_;
  QDate day_;
};

TEST_F(NotifyOnServer, MakesItsTableWhereMissingAndSendsEachNoticeOnce) {
  const QStringList asScript = noticeTable();
  ASSERT_FALSE(asScript.isEmpty());
  sql(q("DROP TABLE dbo.LicNotices"));

  // A dry run leaves the database as it is.
  const Outcome dry = run({q("--dry-run")});
  ASSERT_EQ(dry.exitCode, 0) << show(dry);
  EXPECT_TRUE(dry.out.contains(q("To: ") + kAdmins)) << show(dry);
  EXPECT_TRUE(noticeTable().isEmpty());
  EXPECT_EQ(mails(), 0);

  // The first real run makes the table as the script does and records
  // every mail it sent.
  const Outcome first = run();
  ASSERT_EQ(first.exitCode, 0) << show(first);
  EXPECT_EQ(noticeTable(), asScript);
  const QStringList recorded = notices();
  EXPECT_FALSE(recorded.isEmpty());
  EXPECT_TRUE(recorded.contains(
      QStringLiteral("%1|15|e.vasilyeva@example.com")
          .arg(sql(q("select id from licenses where name = :n"), {{"n", q("Поддержка сайта компании")}})
                   .rows.value(0)
                   .value(0)
                   .toInt())))
      << recorded.join(u"; ").toStdString();
  const int sent = mails();
  EXPECT_GT(sent, 1);

  // Nothing twice.
  const Outcome second = run();
  ASSERT_EQ(second.exitCode, 0) << show(second);
  EXPECT_TRUE(second.out.contains(q("no notices due"))) << show(second);
  EXPECT_EQ(notices(), recorded);
  EXPECT_EQ(mails(), sent);

  // The register's administrator, as the script grants, reads and writes
  // the table made now: a record prolonged is notified again under that
  // login.
  sql(q("update licenses set DTexpire = :d where name = :n"),
      {{"d", day_.addDays(25)}, {"n", q("Поддержка сайта компании")}});
  const Outcome asAdmin = run({}, q("demo_admin"), tsqltest::kDemoPassword);
  ASSERT_EQ(asAdmin.exitCode, 0) << show(asAdmin);
  EXPECT_EQ(notices().size(), recorded.size() + 1) << show(asAdmin);
  EXPECT_GT(mails(), sent);
}

}  // namespace

namespace {

// Without --today the notices count from the server's day, as the list's
// days left do: each record's days to its expiry from that day is the
// server's DATEDIFF.
TEST_F(NotifyOnServer, TheDayCountsAsTheServersDaysLeft) {
  db::Connection c;
  open(c);
  const QDate today = db::databaseToday(c);
  const db::Result r = c.query(q("select DTexpire, DATEDIFF(DAY, GETDATE(), DTexpire) d from licenses"));
  ASSERT_FALSE(r.rows.isEmpty());
  for (const QVariantList& row : r.rows) EXPECT_EQ(today.daysTo(row[0].toDate()), row[1].toLongLong());
}

}  // namespace

namespace {

// A contract with 60 days' notice that renews itself for 12 months, on the
// server: reminded 90 days before its last day to cancel, escalated to the
// head of its department a week before, rolled over on its expiry day with
// its old term kept.
TEST_F(NotifyOnServer, AContractWithANoticePeriodIsRemindedEscalatedAndRolledOver) {
  sql(q("update licenses set active = 0"));
  sql(q("insert into licworkersContacts (FIO, RoleID, DeptID, Email) values (:n, 3, 1, 'd.ryabova@example.com')"),
      {{"n", q("Рябова Дарья Олеговна")}});
  const int person =
      sql(q("select workerID from licworkersContacts where FIO = :n"), {{"n", q("Рябова Дарья Олеговна")}})
          .rows.value(0)
          .value(0)
          .toInt();
  const QDate expires = day_.addDays(150);
  const QDate start = expires.addYears(-1).addDays(1);
  sql(q("insert into licenses (name, DTstart, DTexpire, docName, cost, currency, responsible, DeptID, active, "
        "exp15days, exp30days, exp90days, noticeDays, autoRenew, renewMonths) "
        "values (:n, :s, :e, 'Д-1', 1000, 'RUB', :p, 1, 1, 1, 1, 1, 60, 1, 12)"),
      {{"n", q("Хостинг сайта")}, {"s", start}, {"e", expires}, {"p", person}});
  const int record =
      sql(q("select id from licenses where name = :n"), {{"n", q("Хостинг сайта")}}).rows.value(0).value(0).toInt();

  Outcome r = run();
  ASSERT_EQ(r.exitCode, 0) << show(r);
  auto sent = mailsAfter(0);
  ASSERT_EQ(sent.size(), 2) << show(r);
  EXPECT_EQ(sent[0].first, q("d.ryabova@example.com"));
  EXPECT_EQ(notices(), QStringList{QStringLiteral("%1|90|d.ryabova@example.com").arg(record)});

  // A week before: its 15-day reminder, and the escalation to the head.
  r = run({}, {}, {}, 83);
  ASSERT_EQ(r.exitCode, 0) << show(r);
  QStringList to;
  for (const auto& m : mailsAfter(2)) to << m.first;
  EXPECT_EQ(to, (QStringList{q("d.ryabova@example.com"), q("m.kuznetsova@example.com"), kAdmins})) << show(r);
  EXPECT_TRUE(notices().contains(QStringLiteral("%1|-1|m.kuznetsova@example.com").arg(record)));
  r = run({}, {}, {}, 84);
  EXPECT_TRUE(r.out.contains(q("no notices due"))) << show(r);
  EXPECT_EQ(mails(), 5);

  // An observer rolls nothing over; the register's administrator does.
  r = run({q("--dry-run")}, q("demo_observer"), tsqltest::kDemoPassword, 150);
  EXPECT_TRUE(r.out.contains(q("rollover skipped: demo_observer may change no records"))) << show(r);
  r = run({}, {}, {}, 150);
  ASSERT_EQ(r.exitCode, 0) << show(r);
  EXPECT_TRUE(r.out.contains(q("rolled over 1 record(s)"))) << show(r);
  const db::Result terms =
      sql(q("select DTstart, DTexpire, Renewal from LicTerms where RecordID = :id"), {{"id", record}});
  ASSERT_EQ(terms.rows.size(), 1);
  EXPECT_EQ(terms.rows[0][0].toDate(), start);
  EXPECT_EQ(terms.rows[0][1].toDate(), expires);
  EXPECT_EQ(terms.rows[0][2].toString(), q("auto"));
  const db::Result now = sql(q("select DTstart, DTexpire from licenses where id = :id"), {{"id", record}});
  EXPECT_EQ(now.rows.value(0).value(0).toDate(), expires.addDays(1));
  // Twelve months on (the day of the month follows the renewal's own rule).
  const QDate next = now.rows.value(0).value(1).toDate();
  EXPECT_EQ(QDate(next.year(), next.month(), 1), QDate(expires.year() + 1, expires.month(), 1));
}

}  // namespace

namespace {

// Runs started together on one register take turns through the server's
// application lock: each mail goes out once, each notice is recorded once.
// A run that cannot get its turn in time sends nothing and says why.
TEST_F(NotifyOnServer, RunsAtTheSameTimeSendEachMailOnce) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QUORIX_DB_PASSWORD"), tsqltest::server()->password);
  std::vector<std::unique_ptr<QProcess>> runs;
  for (int i = 0; i < 3; ++i) {
    runs.push_back(std::make_unique<QProcess>());
    runs.back()->setProcessEnvironment(env);
    runs.back()->start(QDir(testsupport::binDir()).filePath(QStringLiteral("quorix-notify")), arguments({}, {}, 0));
  }
  int idle = 0;
  for (const auto& p : runs) {
    ASSERT_TRUE(p->waitForFinished(120000));
    const QString out = QString::fromUtf8(p->readAllStandardOutput());
    EXPECT_EQ(p->exitCode(), 0) << out.toStdString() << p->readAllStandardError().toStdString();
    idle += out.contains(q("no notices due")) ? 1 : 0;
  }
  EXPECT_EQ(idle, 2);
  QStringList sent;
  for (const auto& m : mailsAfter(0)) {
    const qsizetype at = m.second.indexOf(q("\r\nSubject: "));
    sent << m.first + u' ' + m.second.mid(at, m.second.indexOf(q("\r\n"), at + 2) - at);
  }
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_EQ(sent.removeDuplicates(), 0) << sent.join(u'\n').toStdString();
  const QStringList recorded = notices();
  EXPECT_EQ(QStringList(recorded).removeDuplicates(), 0) << recorded.join(u"; ").toStdString();

  // Another session holds the register's lock: with no time to wait, a run
  // ends and sends nothing.
  sql(q("delete from LicNotices"));
  const int before = mails();
  db::Connection holder;
  open(holder);
  ASSERT_EQ(holder
                .query(q("declare @r int; exec @r = sp_getapplock @Resource = :r, @LockMode = 'Exclusive', "
                         "@LockOwner = 'Session', @LockTimeout = 0; select @r"),
                       {{"r", q("quorix-notify ") + database_.toLower()}})
                .rows.value(0)
                .value(0)
                .toInt(),
            0);
  const Outcome r = run({q("--wait"), q("0")});
  EXPECT_EQ(r.exitCode, 1) << show(r);
  EXPECT_TRUE(
      r.err.contains(q("another quorix-notify run is working on the register ") + database_, Qt::CaseInsensitive))
      << show(r);
  EXPECT_EQ(mails(), before);
  EXPECT_TRUE(notices().isEmpty());
  // The lock goes with the session that held it.
  holder.close();
  const Outcome after = run({q("--wait"), q("0")});
  EXPECT_EQ(after.exitCode, 0) << show(after);
  EXPECT_GT(mails(), before);
}

}  // namespace
