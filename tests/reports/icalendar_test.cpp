// The calendar file as a calendar program reads it: written by
// reports::writeCalendar, read back by the icalendar package of Python.

#include <gtest/gtest.h>

#include <QDir>
#include <QStringDecoder>
#include <limits>

#include "calendarreader.h"
#include "reports/error.h"
#include "reports/icalendar.h"
#include "testsupport.h"

namespace {

using reports::CalendarEvent;
using reportstest::ParsedCalendar;
using testsupport::TempDir;

const QDateTime kStamp(QDate(2027, 1, 3), QTime(6, 0), Qt::UTC);

class CalendarFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString missing = reportstest::calendarReaderMissing(); !missing.isEmpty())
      GTEST_SKIP() << missing.toStdString();
  }

  ParsedCalendar writeAndRead(const QList<CalendarEvent>& events) {
    reports::writeCalendar(events, path_, kStamp);
    const ParsedCalendar cal = reportstest::readCalendar(path_);
    EXPECT_TRUE(cal.errors.isEmpty()) << cal.errors.join(u"; ").toStdString();
    return cal;
  }

  TempDir dir_;
  const QString path_ = dir_.file(QStringLiteral("register.ics"));
};

TEST_F(CalendarFile, AllDayEventsWithTheirAlarmsAndStamps) {
  const QDateTime changed(QDate(2026, 11, 5), QTime(14, 30, 15), Qt::UTC);
  const QList<CalendarEvent> events = {
      {.uid = "a-cancelby@x", .date = QDate(2027, 3, 31), .summary = "Cancel by: A", .alarmDays = {15, 30, 90}},
      // The day after the last of a year, and after a leap day.
      {.uid = "a-expiry@x", .date = QDate(2027, 12, 31), .summary = "Expires: A", .lastModified = changed},
      {.uid = "b-expiry@x", .date = QDate(2028, 2, 29), .summary = "Expires: B", .alarmDays = {0}},
  };
  const ParsedCalendar cal = writeAndRead(events);
  EXPECT_EQ(cal.version, "2.0");
  EXPECT_EQ(cal.calscale, "GREGORIAN");
  EXPECT_TRUE(cal.prodid.contains(QStringLiteral("Quorix Desk"))) << cal.prodid.toStdString();
  ASSERT_EQ(cal.events.size(), events.size());
  for (const CalendarEvent& want : events) {
    SCOPED_TRACE(want.uid.toStdString());
    const reportstest::ParsedEvent* got = cal.event(want.uid);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->start, want.date.toString(Qt::ISODate));
    EXPECT_EQ(got->end, want.date.addDays(1).toString(Qt::ISODate));
    EXPECT_TRUE(got->startIsDate && got->endIsDate);
    EXPECT_EQ(got->summary, want.summary);
    EXPECT_EQ(got->transp, "TRANSPARENT");
    EXPECT_EQ(got->sequence, reports::calendarSequence(want.lastModified));
    const QDateTime stamp = want.lastModified.isValid() ? want.lastModified : kStamp;
    EXPECT_EQ(QDateTime::fromString(got->dtstamp, Qt::ISODate), stamp);
    EXPECT_EQ(got->lastModified.isEmpty(), !want.lastModified.isValid());
    if (want.lastModified.isValid()) {
      EXPECT_EQ(QDateTime::fromString(got->lastModified, Qt::ISODate), want.lastModified);
    }
    ASSERT_EQ(got->alarms.size(), want.alarmDays.size());
    for (int i = 0; i < want.alarmDays.size(); ++i) {
      EXPECT_EQ(got->alarms[i].action, "DISPLAY");
      EXPECT_EQ(got->alarms[i].related, "START");
      EXPECT_EQ(got->alarms[i].days, -want.alarmDays[i]);
      EXPECT_EQ(got->alarms[i].description, want.summary);
    }
  }
}

// libical's own date setters stop at the year 3000 and leave a zero date;
// every year up to 9999 is written as it is, the last day without a DTEND.
TEST_F(CalendarFile, FarDatesAreWrittenAsTheyAre) {
  const QList<QDate> dates = {QDate(3000, 12, 31), QDate(3001, 1, 1),   QDate(3500, 6, 15),
                              QDate(9999, 12, 30), QDate(9999, 12, 31), QDate(1, 1, 1)};
  const QDateTime farChange(QDate(3500, 6, 1), QTime(8, 15), Qt::UTC);
  QList<CalendarEvent> events;
  for (const QDate& d : dates)
    events.append({.uid = d.toString(Qt::ISODate) + QStringLiteral("@x"),
                   .date = d,
                   .summary = QStringLiteral("S"),
                   .lastModified = d.year() == 3500 ? farChange : QDateTime(),
                   .alarmDays = {30}});
  const ParsedCalendar cal = writeAndRead(events);
  ASSERT_EQ(cal.events.size(), events.size());
  for (const CalendarEvent& want : events) {
    SCOPED_TRACE(want.uid.toStdString());
    const reportstest::ParsedEvent* got = cal.event(want.uid);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->start, want.date.toString(Qt::ISODate));
    EXPECT_TRUE(got->startIsDate);
    if (want.date == QDate(9999, 12, 31)) {
      EXPECT_TRUE(got->end.isEmpty()) << got->end.toStdString();
    } else {
      EXPECT_EQ(got->end, want.date.addDays(1).toString(Qt::ISODate));
    }
    EXPECT_EQ(QDateTime::fromString(got->dtstamp, Qt::ISODate), want.lastModified.isValid() ? farChange : kStamp);
    EXPECT_EQ(got->alarms.size(), 1);
  }
  EXPECT_FALSE(testsupport::readFile(path_).contains("00000000"));
}

// SEQUENCE grows with every change of the event, in whole minutes.
TEST(CalendarSequence, CountsMinutesSince2000) {
  const QDateTime at(QDate(2027, 1, 3), QTime(6, 0), Qt::UTC);
  struct Case {
    QDateTime changed;
    int sequence;
  };
  const QList<Case> cases = {
      {QDateTime(), 0},
      {QDateTime(QDate(1999, 12, 31), QTime(23, 59), Qt::UTC), 0},
      {QDateTime(QDate(2000, 1, 1), QTime(0, 1, 59), Qt::UTC), 1},
      {at, int(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).secsTo(at) / 60)},
      {at.addSecs(60), reports::calendarSequence(at) + 1},
      {QDateTime(QDate(9999, 12, 31), QTime(23, 59), Qt::UTC), std::numeric_limits<int>::max()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reports::calendarSequence(c.changed), c.sequence) << c.changed.toString(Qt::ISODate).toStdString();
}

TEST_F(CalendarFile, TextsRoundTripAndLinesAreFoldedAt75Octets) {
  const QString longCyrillic = QStringLiteral("Лицензия на программное обеспечение для бухгалтерии, ") +
                               QString(40, QChar(0x0416)) + QStringLiteral(" конец");
  const QStringList texts = {
      QStringLiteral("Acme, Inc.; support"),
      QStringLiteral("first line\nsecond line\r\nthird"),
      QStringLiteral("back\\slash and \"quotes\": colon"),
      QStringLiteral("Договор №5: «Ромашка», ООО; продление"),
      longCyrillic,
      QStringLiteral("😀 ") + longCyrillic,
  };
  QList<CalendarEvent> events;
  for (int i = 0; i < texts.size(); ++i)
    events.append({.uid = QStringLiteral("t%1,;@x").arg(i),
                   .date = QDate(2027, 5, 1 + i),
                   .summary = texts[i],
                   .description = texts[i] + u'\n' + texts[(i + 1) % texts.size()],
                   .alarmDays = {30}});
  const ParsedCalendar cal = writeAndRead(events);
  ASSERT_EQ(cal.events.size(), events.size());
  for (const CalendarEvent& want : events) {
    SCOPED_TRACE(want.uid.toStdString());
    const reportstest::ParsedEvent* got = cal.event(want.uid);
    ASSERT_NE(got, nullptr);
    // A calendar keeps a line break as one LF.
    auto stored = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    EXPECT_EQ(got->summary.toStdString(), stored(want.summary).toStdString());
    EXPECT_EQ(got->description.toStdString(), stored(want.description).toStdString());
  }

  const QByteArray raw = testsupport::readFile(path_);
  ASSERT_TRUE(raw.endsWith("\r\n"));
  const QList<QByteArray> lines = raw.chopped(1).split('\n');
  int folded = 0;
  for (const QByteArray& withCr : lines) {
    ASSERT_TRUE(withCr.endsWith('\r')) << "a line break without CR: " << withCr.toStdString();
    const QByteArray line = withCr.chopped(1);
    EXPECT_LE(line.size(), 75) << line.toStdString();
    // A fold never splits a character.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(line));
    EXPECT_FALSE(utf8.hasError()) << line.toStdString();
    if (line.startsWith(' ')) ++folded;
  }
  EXPECT_GT(folded, 0);
}

// A failed write leaves the file that was there as it was, and nothing
// beside it; the error names the path.
TEST_F(CalendarFile, AFailedWriteLeavesTheOldFile) {
  const CalendarEvent good{.uid = "u@x", .date = QDate(2027, 1, 10), .summary = "S"};
  reports::writeCalendar({good}, path_, kStamp);
  EXPECT_EQ(QFile::permissions(path_) & 0x0077, QFileDevice::Permissions()) << "a new file is the user's alone";
  const QByteArray before = testsupport::readFile(path_);
  QDir().mkpath(dir_.file(QStringLiteral("folder.ics")));

  struct Case {
    const char* what;
    QList<CalendarEvent> events;
    QString path;
    QString named;  // what the error must name
  };
  const QList<Case> cases = {
      {"an event without a UID", {good, {.date = QDate(2027, 1, 11), .summary = "S"}}, path_, QStringLiteral("UID")},
      {"an event without a date", {{.uid = "v@x", .summary = "S"}}, path_, QStringLiteral("v@x")},
      {"an alarm after the day",
       {{.uid = "w@x", .date = QDate(2027, 1, 11), .alarmDays = {-1}}},
       path_,
       QStringLiteral("w@x")},
      {"a missing folder",
       {good},
       dir_.file(QStringLiteral("none/register.ics")),
       QDir::toNativeSeparators(dir_.file(QStringLiteral("none/register.ics")))},
      {"a folder in the file's place",
       {good},
       dir_.file(QStringLiteral("folder.ics")),
       QDir::toNativeSeparators(dir_.file(QStringLiteral("folder.ics")))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      reports::writeCalendar(c.events, c.path, kStamp);
      ADD_FAILURE() << "written";
    } catch (const reports::Error& e) {
      EXPECT_TRUE(e.message().contains(c.named)) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.path))) << e.message().toStdString();
    }
    EXPECT_EQ(testsupport::readFile(path_), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("folder.ics"), QStringLiteral("register.ics")}));
  }

  // A good one replaces it.
  reports::writeCalendar({good, {.uid = "u2@x", .date = QDate(2027, 2, 1), .summary = "T"}}, path_, kStamp);
  EXPECT_EQ(reportstest::readCalendar(path_).events.size(), 2);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

}  // namespace
