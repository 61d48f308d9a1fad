// quorix-notify --calendar run as a program against a copy of the demo
// database: the file read back by python3-icalendar, and what it says.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "../reports/calendarreader.h"
#include "db/connection.h"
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

}  // namespace
