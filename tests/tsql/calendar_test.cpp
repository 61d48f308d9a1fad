// The calendar of the register's dates read from a T-SQL server: the same
// events as the statement promises, the file read back by python3-icalendar.

#include <QDate>

#include "../reports/calendarreader.h"
#include "db/connection.h"
#include "register/calendar.h"
#include "testsupport.h"
#include "tsqlserver.h"

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

class CalendarOnServer : public tsqltest::TsqlTest {};

TEST_F(CalendarOnServer, EveryLiveRecordWithItsDatesForAnObserver) {
  if (const QString missing = reportstest::calendarReaderMissing(); !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  db::Connection admin;
  open(admin);
  admin.execute(q("update licenses set noticeDays = 45, autoRenew = 1, renewMonths = 12 where name = :n"),
                {{"n", q("Крамвель Бэкап Сервер")}});
  const db::Result live =
      admin.query(q("select id, DTexpire, noticeDays from licenses "
                    "where active = 1 and dtdelete is null and DTexpire is not null"));
  ASSERT_FALSE(live.rows.isEmpty());

  db::Connection observer;
  open(observer, q("demo_observer"), tsqltest::kDemoPassword);
  testsupport::TempDir dir;
  const QString file = dir.file(q("server.ics"));
  const int written = registry::writeRegisterCalendar(observer, file);
  const reportstest::ParsedCalendar cal = reportstest::readCalendar(file);
  EXPECT_TRUE(cal.errors.isEmpty()) << cal.errors.join(u"; ").toStdString();
  EXPECT_EQ(cal.events.size(), written);

  // The UIDs of the database as the test named it, whatever spelling the
  // server answers with.
  int expected = 0;
  for (int row = 0; row < live.rows.size(); ++row) {
    const int id = live.value(row, q("id")).toInt();
    const QDate expires = live.value(row, q("DTexpire")).toDate();
    const int notice = live.value(row, q("noticeDays")).toInt();
    SCOPED_TRACE(id);
    const reportstest::ParsedEvent* expiry =
        cal.event(registry::calendarUid(database_, id, registry::CalendarDate::Expiry));
    ASSERT_NE(expiry, nullptr);
    EXPECT_EQ(expiry->start, expires.toString(Qt::ISODate));
    ++expected;
    if (notice > 0) {
      const reportstest::ParsedEvent* cancel =
          cal.event(registry::calendarUid(database_, id, registry::CalendarDate::CancelBy));
      ASSERT_NE(cancel, nullptr);
      EXPECT_EQ(cancel->start, expires.addDays(-notice).toString(Qt::ISODate));
      ++expected;
    }
  }
  EXPECT_EQ(written, expected);
  const reportstest::ParsedEvent* renewing = nullptr;
  for (const reportstest::ParsedEvent& e : cal.events)
    if (e.summary == q("Срок отказа: Крамвель Бэкап Сервер")) renewing = &e;
  ASSERT_NE(renewing, nullptr);
  EXPECT_TRUE(renewing->description.contains(q("Продлевается автоматически на 12 мес.")))
      << renewing->description.toStdString();
}

}  // namespace
