// quorix-notify --calendar run as a program against a copy of the demo
// database: the file read back by python3-icalendar, and what it says.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "../reports/calendarreader.h"
#include "db/connection.h"
#include "register/calendar.h"
#include "testsupport.h"

namespace {

using testsupport::Outcome;
using testsupport::show;

class NotifyCalendar : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString missing = reportstest::calendarReaderMissing(); !missing.isEmpty())
      GTEST_SKIP() << missing.toStdString();
    // English texts, and a settings file without [MAIL]: none is needed.
    testsupport::writeFile(dir_.file(QStringLiteral("quorix.ini")), "[LANGUAGE]\r\nCode=en\r\n");
  }

  Outcome run(const QStringList& more) {
    return testsupport::runProgram(QDir(testsupport::binDir()).filePath(QStringLiteral("quorix-notify")),
                                   QStringList{QStringLiteral("--data-dir"), demo_.dataDir(),
                                               QStringLiteral("--settings"), dir_.file(QStringLiteral("quorix.ini"))} +
                                       more);
  }

  testsupport::DemoDatabase demo_;
  testsupport::TempDir dir_;
};

TEST_F(NotifyCalendar, WritesTheFileAndSaysHowManyEvents) {
  db::Connection c;
  c.open(demo_.osLogin());
  const QString live = QStringLiteral("FROM licenses WHERE active = 1 AND dtdelete IS NULL AND DTexpire IS NOT NULL");
  const qlonglong events = c.query(QStringLiteral("SELECT COUNT(*) ") + live).rows[0][0].toLongLong() +
                           c.query(QStringLiteral("SELECT COUNT(*) ") + live + QStringLiteral(" AND noticeDays > 0"))
                               .rows[0][0]
                               .toLongLong();
  const qlonglong noticesBefore = c.query(QStringLiteral("SELECT COUNT(*) FROM LicNotices")).rows[0][0].toLongLong();

  const QString file = dir_.file(QStringLiteral("Реестр, копия.ics"));
  for (int pass = 0; pass < 2; ++pass) {  // a second run replaces the file
    const Outcome r = run({QStringLiteral("--calendar"), file});
    ASSERT_EQ(r.exitCode, 0) << show(r);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("calendar: %1 event(s) written to %2").arg(events).arg(file));
  }
  const reportstest::ParsedCalendar cal = reportstest::readCalendar(file);
  EXPECT_TRUE(cal.errors.isEmpty()) << cal.errors.join(u"; ").toStdString();
  EXPECT_EQ(cal.events.size(), events);
  ASSERT_FALSE(cal.events.isEmpty());
  EXPECT_TRUE(cal.events[0].summary.startsWith(QStringLiteral("Expires: ")) ||
              cal.events[0].summary.startsWith(QStringLiteral("Cancel by: ")))
      << cal.events[0].summary.toStdString();
  // No mail, no notice recorded.
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM LicNotices")).rows[0][0].toLongLong(), noticesBefore);

  // A place that cannot be written: the error names it.
  const QString bad = dir_.file(QStringLiteral("missing/cal.ics"));
  const Outcome failed = run({QStringLiteral("--calendar"), bad});
  EXPECT_EQ(failed.exitCode, 1) << show(failed);
  EXPECT_TRUE(failed.err.contains(QDir::toNativeSeparators(bad))) << show(failed);
  EXPECT_FALSE(QFileInfo::exists(bad));
  // It goes with no mail option.
  EXPECT_EQ(run({QStringLiteral("--calendar"), file, QStringLiteral("--dry-run")}).exitCode, 2);
}

// 9999-12-31, the usual date of a contract without an end, is written as it
// is, as are its cancel-by date and the years after 3000.
TEST_F(NotifyCalendar, PerpetualDatesAreWrittenAsTheyAre) {
  db::Connection c;
  c.open(demo_.osLogin());
  const db::Result live = c.query(QStringLiteral(
      "SELECT id FROM licenses WHERE active = 1 AND dtdelete IS NULL AND DTexpire IS NOT NULL ORDER BY id"));
  ASSERT_GE(live.rows.size(), 2);
  struct Case {
    int id;
    QDate expires;
    QDate cancelBy;
  };
  const QList<Case> cases = {{live.rows[0][0].toInt(), QDate(9999, 12, 31), QDate(9999, 12, 1)},
                             {live.rows[1][0].toInt(), QDate(3500, 3, 1), QDate()}};
  for (const Case& k : cases)
    c.run(QStringLiteral("UPDATE licenses SET DTexpire = :e, noticeDays = :n WHERE id = :id"),
          {{"e", k.expires}, {"n", k.cancelBy.isValid() ? QVariant(30) : QVariant()}, {"id", k.id}});

  const QString file = dir_.file(QStringLiteral("far.ics"));
  const Outcome r = run({QStringLiteral("--calendar"), file});
  ASSERT_EQ(r.exitCode, 0) << show(r);
  EXPECT_FALSE(testsupport::readFile(file).contains("00000000"));
  const reportstest::ParsedCalendar cal = reportstest::readCalendar(file);
  EXPECT_TRUE(cal.errors.isEmpty()) << cal.errors.join(u"; ").toStdString();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    const reportstest::ParsedEvent* expiry =
        cal.event(registry::calendarUid(c.database(), k.id, registry::CalendarDate::Expiry));
    ASSERT_NE(expiry, nullptr);
    EXPECT_EQ(expiry->start, k.expires.toString(Qt::ISODate));
    const reportstest::ParsedEvent* cancel =
        cal.event(registry::calendarUid(c.database(), k.id, registry::CalendarDate::CancelBy));
    ASSERT_EQ(cancel != nullptr, k.cancelBy.isValid());
    if (cancel) {
      EXPECT_EQ(cancel->start, k.cancelBy.toString(Qt::ISODate));
    }
  }
}

}  // namespace
