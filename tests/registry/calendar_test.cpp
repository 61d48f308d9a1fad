// The calendar of the register's dates: the events of a record, the file of
// the demo register read back by an independent parser, and "Export
// calendar…" as the user runs it from the menu.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "../reports/calendarreader.h"
#include "platform/ui/filedialog.h"
#include "register/calendar.h"
#include "register/renewal.h"
#include "windowtest.h"

namespace {

using platform::MessageBox;
using registry::CalendarDate;
using registry::CalendarRecord;
using reportstest::ParsedCalendar;
using windowtest::q;

const QDate kExpires(2027, 6, 30);

CalendarRecord record(const QVariant& noticeDays, QList<bool> flags, const QDate& expires = kExpires) {
  return {.id = 7,
          .name = q("Облако, Pro; «Север»"),
          .docName = q("Д-17/5"),
          .agentName = q("ООО «Север»"),
          .responsible = q("Петров И. И."),
          .expires = expires,
          .noticeDays = noticeDays,
          .autoRenew = true,
          .renewMonths = 12,
          .windowFlags = flags};
}

TEST(CalendarEvents, CancelByCarriesTheAlarmsWhenThereIsANoticePeriod) {
  lang::resetLanguage();
  const QString cancelBy = registry::calendarUid(q("Reg"), 7, CalendarDate::CancelBy);
  const QString expiry = registry::calendarUid(q("Reg"), 7, CalendarDate::Expiry);
  EXPECT_EQ(cancelBy, q("quorix-reg-7-cancelby@quorix-desk"));
  EXPECT_EQ(expiry, q("quorix-reg-7-expiry@quorix-desk"));
  EXPECT_EQ(registry::calendarUid(q("REG"), 7, CalendarDate::Expiry), expiry) << "however the name is spelt";
  struct Case {
    const char* what;
    CalendarRecord r;
    // uid: date, alarms
    QList<std::tuple<QString, QDate, QList<int>>> events;
  };
  const QList<Case> cases = {
      {"60 days' notice",
       record(60, {true, true, true}),
       {{cancelBy, kExpires.addDays(-60), {15, 30, 90}}, {expiry, kExpires, {}}}},
      {"no notice period", record(QVariant(), {true, false, true}), {{expiry, kExpires, {15, 90}}}},
      {"a notice period of 0", record(0, {false, true, false}), {{expiry, kExpires, {30}}}},
      {"no window on",
       record(30, {false, false, false}),
       {{cancelBy, kExpires.addDays(-30), {}}, {expiry, kExpires, {}}}},
      {"no expiry", record(30, {true, true, true}, QDate()), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QList<reports::CalendarEvent> got = registry::recordEvents(c.r, q("Reg"));
    ASSERT_EQ(got.size(), c.events.size());
    for (int i = 0; i < got.size(); ++i) {
      const auto& [uid, date, alarms] = c.events[i];
      EXPECT_EQ(got[i].uid, uid);
      EXPECT_EQ(got[i].date, date);
      EXPECT_EQ(got[i].alarmDays, alarms);
      EXPECT_EQ(got[i].summary, (uid == cancelBy ? q("Срок отказа: ") : q("Истекает: ")) + c.r.name);
      for (const char* part : {"Номер договора: Д-17/5", "Наименование контрагента: ООО «Север»",
                               "Ответственный: Петров И. И.", "Продлевается автоматически на 12 мес."})
        EXPECT_TRUE(got[i].description.split(u'\n').contains(q(part))) << got[i].description.toStdString();
    }
  }
  // A record without a name is named by its id; the texts follow the language.
  CalendarRecord unnamed = record(QVariant(), {true, true, true});
  unnamed.name.clear();
  unnamed.autoRenew = false;
  lang::LoadLanguage(q("en"));
  const QList<reports::CalendarEvent> english = registry::recordEvents(unnamed, q("Reg"));
  lang::resetLanguage();
  ASSERT_EQ(english.size(), 1);
  EXPECT_EQ(english[0].summary, q("Expires: #7"));
  EXPECT_TRUE(english[0].description.contains(q("Does not renew automatically")))
      << english[0].description.toStdString();
}

class CalendarTest : public windowtest::RegisterWindowTest {
 protected:
  void SetUp() override {
    if (const QString missing = reportstest::calendarReaderMissing(); !missing.isEmpty())
      GTEST_SKIP() << missing.toStdString();
    RegisterWindowTest::SetUp();
    platform::FileDialog::setTestMode(true);
  }
  void TearDown() override { platform::FileDialog::setTestMode(false); }

  // The records the calendar holds: active, live, with an expiry; and of
  // those, the ones with a notice period.
  QPair<qlonglong, qlonglong> expected() {
    const QString live = q("FROM licenses WHERE active = 1 AND dtdelete IS NULL AND DTexpire IS NOT NULL");
    return {count(q("SELECT COUNT(*) ") + live), count(q("SELECT COUNT(*) ") + live + q(" AND noticeDays > 0"))};
  }

  testsupport::TempDir dir_;
};

TEST_F(CalendarTest, OneEventPerDateWithUidsThatStayTheSame) {
  sql(q("UPDATE licenses SET noticeDays = 45 WHERE name = :n"), {{"n", q(windowtest::kOwnRow)}});
  const auto [records, withNotice] = expected();
  ASSERT_GT(withNotice, 0);
  db::Connection c;
  c.open(demo_->sqlLogin(q("demo_observer")));  // every role sees every record
  const QString first = dir_.file(q("first.ics")), second = dir_.file(q("second.ics"));
  EXPECT_EQ(registry::writeRegisterCalendar(c, first), records + withNotice);
  // Another change in between: the same events, updated.
  sql(q("UPDATE licenses SET name = :m WHERE name = :n"),
      {{"m", q("Крамвель, Бэкап; Сервер")}, {"n", q(windowtest::kOwnRow)}});
  EXPECT_EQ(registry::writeRegisterCalendar(c, second), records + withNotice);

  const ParsedCalendar a = reportstest::readCalendar(first), b = reportstest::readCalendar(second);
  EXPECT_TRUE(a.errors.isEmpty() && b.errors.isEmpty()) << (a.errors + b.errors).join(u"; ").toStdString();
  QStringList uidsA, uidsB;
  for (const auto& e : a.events) uidsA << e.uid;
  for (const auto& e : b.events) uidsB << e.uid;
  EXPECT_EQ(QSet<QString>(uidsA.begin(), uidsA.end()).size(), uidsA.size()) << "no UID twice";
  EXPECT_EQ(uidsA, uidsB);

  const int id = column("Крамвель, Бэкап; Сервер", "id").toInt();
  const QDate expires = column("Крамвель, Бэкап; Сервер", "DTexpire").toDate();
  const reportstest::ParsedEvent* cancel = b.event(registry::calendarUid(q("QuorixDemo"), id, CalendarDate::CancelBy));
  const reportstest::ParsedEvent* expiry = b.event(registry::calendarUid(q("QuorixDemo"), id, CalendarDate::Expiry));
  ASSERT_TRUE(cancel && expiry);
  EXPECT_EQ(cancel->start, expires.addDays(-45).toString(Qt::ISODate));
  EXPECT_EQ(expiry->start, expires.toString(Qt::ISODate));
  EXPECT_EQ(cancel->summary, q("Срок отказа: Крамвель, Бэкап; Сервер"));
  EXPECT_EQ(cancel->alarms.size(), 3);
  EXPECT_TRUE(expiry->alarms.isEmpty());
  // Inactive and deleted records have none.
  for (const char* name : {"Сопровождение сервера печати", "Orbilane Sync, пробная версия"}) {
    const int gone = column(name, "id").toInt();
    ASSERT_GT(gone, 0) << name;
    EXPECT_EQ(b.event(registry::calendarUid(q("QuorixDemo"), gone, CalendarDate::Expiry)), nullptr) << name;
  }
}

// A rollover moves the record's events to the new expiry under the same
// UIDs, at a greater SEQUENCE, so that a calendar program takes them as the
// newer version.
TEST_F(CalendarTest, ARolloverMovesTheEventsAtAGreaterSequence) {
  const QDate old = QDate::currentDate().addDays(-10);
  sql(q("UPDATE licenses SET autoRenew = 1, renewMonths = 12, noticeDays = 30, decision = NULL, DTexpire = :e, "
        "lastChange = :c WHERE name = :n"),
      {{"e", old}, {"c", QDateTime(QDate(2026, 1, 10), QTime(9, 0))}, {"n", q(windowtest::kOwnRow)}});
  const int id = column(windowtest::kOwnRow, "id").toInt();
  db::Connection c;
  c.open(demo_->osLogin());
  const QString first = dir_.file(q("first.ics")), second = dir_.file(q("second.ics"));
  registry::writeRegisterCalendar(c, first);
  ASSERT_GE(registry::rollOverDue(c, QDate::currentDate(), q("id = %1").arg(id)), 1);
  registry::writeRegisterCalendar(c, second);
  const QDate renewed = column(windowtest::kOwnRow, "DTexpire").toDate();
  ASSERT_GT(renewed, QDate::currentDate());

  const ParsedCalendar a = reportstest::readCalendar(first), b = reportstest::readCalendar(second);
  for (CalendarDate kind : {CalendarDate::Expiry, CalendarDate::CancelBy}) {
    const QString uid = registry::calendarUid(q("QuorixDemo"), id, kind);
    SCOPED_TRACE(uid.toStdString());
    const reportstest::ParsedEvent *before = a.event(uid), *after = b.event(uid);
    ASSERT_TRUE(before && after);
    const int notice = kind == CalendarDate::CancelBy ? -30 : 0;
    EXPECT_EQ(before->start, old.addDays(notice).toString(Qt::ISODate));
    EXPECT_EQ(after->start, renewed.addDays(notice).toString(Qt::ISODate));
    EXPECT_GT(after->sequence, before->sequence);
    EXPECT_GT(before->sequence, 0);
    EXPECT_GT(QDateTime::fromString(after->lastModified, Qt::ISODate),
              QDateTime::fromString(before->lastModified, Qt::ISODate));
    EXPECT_EQ(after->dtstamp, after->lastModified);
  }
}

// The chooser asked about the name typed; when ".ics" is added and a file
// of that name is there, only a Yes replaces it.
TEST_F(CalendarTest, AFileNamedOnlyByTheAddedSuffixIsReplacedOnlyOnYes) {
  auto w = signIn(q("demo_observer"));
  auto* item = w->findChild<QAction*>(q("miExportCalendar"));
  ASSERT_NE(item, nullptr);
  const QString typed = dir_.file(q("mine")), there = dir_.file(q("mine.ics"));
  testsupport::writeFile(there, "keep");
  const QString question = q("Файл %1 уже есть. Заменить его?").arg(QDir::toNativeSeparators(there));

  platform::FileDialog::setNextAnswer(typed);
  MessageBox::clearShown();
  item->trigger();  // no answer queued: No
  EXPECT_EQ(MessageBox::shown(), QStringList{question});
  EXPECT_EQ(testsupport::readFile(there), "keep");
  EXPECT_FALSE(QFileInfo::exists(typed));

  platform::FileDialog::setNextAnswer(typed);
  MessageBox::setNextAnswer(MessageBox::Answer::Yes);
  MessageBox::clearShown();
  item->trigger();
  ASSERT_EQ(MessageBox::shown().size(), 2);
  EXPECT_EQ(MessageBox::shown()[0], question);
  EXPECT_TRUE(
      MessageBox::shown()[1].startsWith(q("Календарь сохранён в файле %1.").arg(QDir::toNativeSeparators(there))))
      << MessageBox::shown()[1].toStdString();
  EXPECT_FALSE(reportstest::readCalendar(there).events.isEmpty());

  // A new name with the suffix added is written without a question.
  const QString fresh = dir_.file(q("fresh"));
  platform::FileDialog::setNextAnswer(fresh);
  MessageBox::clearShown();
  item->trigger();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].startsWith(q("Календарь сохранён"))) << MessageBox::shown()[0].toStdString();
  EXPECT_TRUE(QFileInfo::exists(fresh + q(".ics")));
}

TEST_F(CalendarTest, TheMenuItemAsksWhereAndTellsTheCount) {
  for (const char* user : {"demo_admin", "demo_head", "demo_resp"}) {  // every role may
    auto other = signIn(q(user));
    other->commands().update();
    auto* a = other->findChild<QAction*>(q("miExportCalendar"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled() && a->isVisible()) << user;
  }
  auto w = signIn(q("demo_observer"));
  const auto [records, withNotice] = expected();
  auto* item = w->findChild<QAction*>(q("miExportCalendar"));
  ASSERT_NE(item, nullptr);
  w->commands().update();
  ASSERT_TRUE(item->isEnabled() && item->isVisible());

  // The chooser proposes <database>.ics in the export folder; Save there.
  MessageBox::clearShown();
  item->trigger();
  ASSERT_FALSE(platform::FileDialog::requests().isEmpty());
  const QString proposed = QDir::fromNativeSeparators(platform::FileDialog::requests().last().start);
  EXPECT_EQ(QFileInfo(proposed).fileName(), q("QuorixDemo.ics"));
  const QString events = QString::number(records + withNotice);
  EXPECT_EQ(
      MessageBox::shown(),
      QStringList{q("Календарь сохранён в файле %1. Событий: %2.").arg(QDir::toNativeSeparators(proposed), events)});
  EXPECT_EQ(reportstest::readCalendar(proposed).events.size(), records + withNotice);

  // A place that cannot be written: the error names it, nothing is written.
  const QString bad = dir_.file(q("missing/cal.ics"));
  platform::FileDialog::setNextAnswer(bad);
  MessageBox::clearShown();
  item->trigger();
  ASSERT_EQ(MessageBox::shown().size(), 1);
  EXPECT_TRUE(MessageBox::shown()[0].startsWith(q("Ошибка при экспорте календаря:")))
      << MessageBox::shown()[0].toStdString();
  EXPECT_TRUE(MessageBox::shown()[0].contains(QDir::toNativeSeparators(bad))) << MessageBox::shown()[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(bad));

  // Cancelled: nothing happens.
  platform::FileDialog::setNextAnswer(std::nullopt);
  MessageBox::clearShown();
  item->trigger();
  EXPECT_TRUE(MessageBox::shown().isEmpty());
}

}  // namespace
