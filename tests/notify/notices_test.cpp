// The rules of the notice mail, in-process: which window is due, which
// notices are due given those sent, addresses, and the mail's encoding.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "lang/language.h"
#include "notify/mail.h"
#include "notify/notices.h"

namespace {

using notify::kExpiredWindow;

TEST(NoticeRules, DueWindowIsTheNarrowestReachedWithItsFlagOn) {
  const struct {
    bool f15, f30, f90;
    int daysLeft;
    std::optional<int> window;
  } cases[] = {
      {true, true, true, 91, std::nullopt},
      {true, true, true, 90, 90},
      {true, true, true, 31, 90},
      {true, true, true, 30, 30},
      {true, true, true, 16, 30},
      {true, true, true, 15, 15},
      {true, true, true, 0, 15},
      {true, true, true, -1, kExpiredWindow},
      {true, false, false, 30, std::nullopt},
      {true, false, false, 15, 15},
      {false, true, false, 10, 30},
      {false, false, true, 5, 90},
      {false, false, false, 5, std::nullopt},
      {false, false, false, -3, std::nullopt},
      {false, false, true, -3, kExpiredWindow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.f15 << c.f30 << c.f90 << " days left " << c.daysLeft);
    const bool flags[] = {c.f15, c.f30, c.f90};
    EXPECT_EQ(registry::dueWindow(flags, c.daysLeft), c.window);
  }
}

TEST(NoticeRules, NoNoticeTwiceForOneDateButAgainForALaterOne) {
  const QDate today(2026, 3, 1);
  notify::Candidate c;
  c.recordId = 7;
  c.windowsOn = {true, true, true};
  c.expires = today.addDays(10);
  const struct {
    const char* name;
    QList<notify::SentNotice> sent;
    std::optional<int> due;
  } cases[] = {
      {"never sent", {}, 15},
      {"sent for this window and date", {{7, 15, today.addDays(10)}}, std::nullopt},
      {"only a wider window sent", {{7, 30, today.addDays(10)}}, 15},
      {"sent for an earlier date", {{7, 15, today.addDays(2)}}, 15},
      {"sent for another record", {{8, 15, today.addDays(10)}}, 15},
      {"only escalated", {{7, notify::kEscalationWindow, today.addDays(10)}}, 15},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const QList<notify::DueNotice> due = notify::dueNotices({c}, k.sent, today);
    ASSERT_EQ(due.size(), k.due ? 1 : 0);
    if (k.due) {
      EXPECT_EQ(due[0].window, *k.due);
    }
  }
}

// A record expiring `daysLeft` days after `today`, with a notice period.
notify::Candidate candidate(int id, QDate today, int daysLeft, QVariant noticeDays = {}, const char* name = "") {
  notify::Candidate c;
  c.recordId = id;
  c.name = QString::fromUtf8(name);
  c.windowsOn = {true, true, true};
  c.expires = today.addDays(daysLeft);
  c.cancelBy = registry::cancelByDate(c.expires, noticeDays);
  c.deadline = registry::deadline(c.expires, noticeDays);
  return c;
}

TEST(NoticeRules, WindowsCountToTheLastDayToCancel) {
  const QDate today(2027, 1, 4);
  const struct {
    int daysLeft;
    QVariant noticeDays;
    std::optional<int> window;
  } cases[] = {
      {151, 60, std::nullopt},
      {150, 60, 90},
      {91, 60, 90},
      {90, 60, 30},
      {76, 60, 30},
      {75, 60, 15},
      {60, 60, 15},
      {59, 60, kExpiredWindow},
      {90, QVariant(), 90},
      {30, QVariant(), 30},
      {30, 0, 30},
      {15, -5, 15},
      {-1, QVariant(), kExpiredWindow},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "days left " << k.daysLeft << ", notice "
                                    << k.noticeDays.toString().toStdString());
    const QList<notify::DueNotice> due = notify::dueNotices({candidate(1, today, k.daysLeft, k.noticeDays)}, {}, today);
    ASSERT_EQ(due.size(), k.window ? 1 : 0);
    if (!k.window) continue;
    EXPECT_EQ(due[0].window, *k.window);
    EXPECT_EQ(due[0].daysLeft, k.daysLeft);
    EXPECT_EQ(due[0].daysToDeadline, k.daysLeft - std::max(0, k.noticeDays.toInt()));
  }
}

TEST(NoticeRules, ADecidedRecordGetsNeitherNoticeNorEscalation) {
  const QDate today(2027, 1, 4);
  for (const registry::Decision d :
       {registry::Decision::Undecided, registry::Decision::Renew, registry::Decision::Cancel}) {
    SCOPED_TRACE(int(d));
    notify::Candidate c = candidate(1, today, 63, 60);
    c.decision = d;
    const qsizetype expected = d == registry::Decision::Undecided ? 1 : 0;
    EXPECT_EQ(notify::dueNotices({c}, {}, today).size(), expected);
    EXPECT_EQ(notify::dueEscalations({c}, {}, today, 7).size(), expected);
  }
}

TEST(NoticeRules, EscalationOnceWhenTheLastDayToCancelIsNear) {
  const QDate today(2027, 1, 4);
  const struct {
    const char* name;
    int daysLeft;
    int escalationDays;
    QList<notify::SentNotice> sent;
    bool due;
  } cases[] = {
      {"8 days to the deadline", 68, 7, {}, false},
      {"7 days to the deadline", 67, 7, {}, true},
      {"deadline passed", 50, 7, {}, true},
      {"escalation off", 50, 0, {}, false},
      {"escalated for this expiry", 67, 7, {{1, notify::kEscalationWindow, today.addDays(67)}}, false},
      {"escalated for an earlier expiry", 67, 7, {{1, notify::kEscalationWindow, today.addDays(2)}}, true},
      {"only noticed", 67, 7, {{1, 15, today.addDays(67)}, {1, 0, today.addDays(67)}}, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const QList<notify::DueNotice> due =
        notify::dueEscalations({candidate(1, today, k.daysLeft, 60)}, k.sent, today, k.escalationDays);
    ASSERT_EQ(due.size(), k.due ? 1 : 0);
    if (k.due) {
      EXPECT_EQ(due[0].window, notify::kEscalationWindow);
    }
  }
}

TEST(NoticeRules, EscalationGoesToTheHeadsElseTheAdministratorsElseTheAdminAddress) {
  using rights::Role;
  const QDate today(2027, 1, 4);
  const notify::Contact head1{1, QStringLiteral("Head 1"), QStringLiteral("h1@example.com"), Role::DepartmentHead, 1};
  const notify::Contact head1b{2, QStringLiteral("Head 1b"), QStringLiteral("h1b@example.com"), Role::DepartmentHead,
                               1};
  const notify::Contact head2{3, QStringLiteral("Head 2"), QStringLiteral("h2@example.com"), Role::DepartmentHead, 2};
  const notify::Contact admin{4, QStringLiteral("Admin"), QStringLiteral("adm@example.com"), Role::Administrator, 1};
  const notify::Contact admin2{5, QStringLiteral("Admin 2"), QStringLiteral("adm2@example.com"), Role::Administrator,
                               3};
  const struct {
    const char* name;
    int deptId;
    QList<notify::Contact> contacts;
    QString adminAddress;
    QStringList to;  // "" for a group nobody can take
  } cases[] = {
      {"the department's head", 2, {head1, head2, admin}, {}, {QStringLiteral("h2@example.com")}},
      {"both heads",
       1,
       {head1, head1b, admin},
       {},
       {QStringLiteral("h1@example.com"), QStringLiteral("h1b@example.com")}},
      {"no head: every administrator",
       3,
       {head1, admin, admin2},
       QStringLiteral("all@example.com"),
       {QStringLiteral("adm@example.com"), QStringLiteral("adm2@example.com")}},
      {"no department", 0, {head1, admin}, {}, {QStringLiteral("adm@example.com")}},
      {"nobody: the admin address", 3, {head1}, QStringLiteral("all@example.com"), {QStringLiteral("all@example.com")}},
      {"nobody at all", 3, {head1}, {}, {QString()}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    notify::Candidate c = candidate(1, today, 62, 60);
    c.deptId = k.deptId;
    const QList<notify::DueNotice> due = notify::dueEscalations({c}, {}, today, 7);
    QStringList to;
    for (const notify::PersonNotices& p : notify::groupEscalations(due, k.contacts, k.adminAddress)) {
      to << p.email;
      EXPECT_EQ(p.notices.size(), 1);
    }
    EXPECT_EQ(to, k.to);
  }
}

TEST(NoticeRules, OneDigestPerPersonSortedByDeadline) {
  const QDate today(2027, 1, 4);
  QList<notify::Candidate> cs = {
      candidate(1, today, 20, {}, "B, expires in 20"),   candidate(2, today, 70, 60, "C, cancel by in 10"),
      candidate(3, today, 5, {}, "Other person's"),      candidate(4, today, 10, {}, "A, expires in 10"),
      candidate(5, today, 100, 95, "D, cancel by in 5"),
  };
  for (notify::Candidate& c : cs) {
    c.personId = c.recordId == 3 ? 8 : 6;
    c.email = c.recordId == 3 ? QStringLiteral("o@example.com") : QStringLiteral("e@example.com");
  }
  cs[0].digestDay = 3;
  const QList<notify::PersonNotices> people = notify::groupByPerson(notify::dueNotices(cs, {}, today));
  ASSERT_EQ(people.size(), 2);
  EXPECT_EQ(people[0].personId, 6);
  EXPECT_EQ(people[0].digestDay, 3);
  QStringList names;
  for (const notify::DueNotice& n : people[0].notices) names << n.record.name;
  EXPECT_EQ(names.join(u'|').toStdString(), "D, cancel by in 5|A, expires in 10|C, cancel by in 10|B, expires in 20");
  EXPECT_EQ(people[1].notices.size(), 1);
}

TEST(NoticeRules, WeeklyDigestOnItsWeekdayOnly) {
  const QDate monday(2027, 1, 4), wednesday(2027, 1, 6);
  const struct {
    std::optional<int> personDay;
    int runDay;
    bool onMonday, onWednesday;
  } cases[] = {
      {std::nullopt, 0, true, true},
      {std::nullopt, 1, true, false},
      {std::nullopt, 3, false, true},
      {0, 1, true, true},
      {3, 0, false, true},
      {1, 3, true, false},
      {9, 3, true, true},  // no weekday: daily
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.personDay.value_or(-1) << " " << k.runDay);
    EXPECT_EQ(notify::digestDue(k.personDay, k.runDay, monday), k.onMonday);
    EXPECT_EQ(notify::digestDue(k.personDay, k.runDay, wednesday), k.onWednesday);
  }
}

TEST(MailForm, TheDigestShowsTheLastDayToCancelAndTheAutoRenewal) {
  lang::resetLanguage();
  const QDate today(2027, 1, 4);
  notify::PersonNotices p;
  p.personId = 3;
  p.name = QStringLiteral("Белов Сергей Игоревич");
  p.email = QStringLiteral("s@example.com");
  notify::Candidate renewing = candidate(1, today, 90, 60, "Хостинг");
  renewing.autoRenew = true;
  renewing.renewMonths = 12;
  p.notices = notify::dueNotices({renewing, candidate(2, today, 20, {}, "Сеть")}, {}, today);
  const notify::Mail m = notify::personMail(p);
  EXPECT_TRUE(m.plain.contains(
      QStringLiteral("- Хостинг\n  Отказ до: 03.02.2027 (осталось 30 дн.)\n  Дата окончания: 04.04.2027\n  "
                     "Осталось дней: 90\n  Продлевается автоматически")))
      << m.plain.toStdString();
  EXPECT_TRUE(m.plain.contains(QStringLiteral("- Сеть\n  Дата окончания: 24.01.2027\n  Осталось дней: 20\n")))
      << m.plain.toStdString();
  EXPECT_TRUE(m.html.contains(QStringLiteral("<b>03.02.2027</b>")));

  // The escalation names each record's responsible person.
  p.notices[0].record.personId = 3;
  p.notices[0].record.personName = QStringLiteral("Белов Сергей Игоревич");
  const notify::Mail e = notify::escalationMail(p);
  EXPECT_TRUE(e.subject.startsWith(QStringLiteral("Нет решения о продлении: ")));
  EXPECT_TRUE(e.plain.contains(QStringLiteral("- Хостинг\n  Ответственный: Белов Сергей Игоревич\n")))
      << e.plain.toStdString();
  EXPECT_TRUE(e.plain.contains(QStringLiteral("- Сеть\n  Ответственный: Ответственный не указан\n")))
      << e.plain.toStdString();
}

TEST(NoticeRules, UsableAddresses) {
  for (const char* good : {"a@example.com", "i.petrov@example.com", "x+y@b"})
    EXPECT_TRUE(notify::isUsableAddress(good)) << good;
  // Brackets, commas, spaces and line breaks have meaning in mail headers and SMTP commands; a
  // line break, for one, would end the command and begin another.
  for (const char* bad : {"", "a", "@b", "a@", "a@@b", "a b@c", "a@b>", "<a@b", "a@b\r\nRCPT TO:x@y", "a@b,c@d"})
    EXPECT_FALSE(notify::isUsableAddress(bad)) << bad;
}

// Decodes the RFC 2047 words of a header value.
QString decodeWords(const QByteArray& value) {
  // Collects only encoded words and ignores text outside them, so a header left unencoded decodes
  // to an empty string.
  static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
  QByteArray bytes;
  for (const QRegularExpressionMatch& m : word.globalMatch(QString::fromLatin1(value)))
    bytes += QByteArray::fromBase64(m.captured(1).toLatin1());
  return QString::fromUtf8(bytes);
}

TEST(MailForm, HeaderTextIsEncodedInShortWordsOfWholeCharacters) {
  const QString texts[] = {
      QStringLiteral("Сроки записей реестра подходят к концу: лицензии «Фьордекс ОС» и договоры 😀 ещё"),
      QStringLiteral("Ä"),
  };
  for (const QString& t : texts) {
    const QByteArray encoded = notify::encodeHeaderText(t);
    // RFC 2047 allows an encoded word at most 75 characters. Trimming removes the carriage return
    // and the leading space of folded lines before measuring.
    for (const QByteArray& line : encoded.split('\n')) EXPECT_LE(line.trimmed().size(), 75) << line.constData();
    EXPECT_EQ(decodeWords(encoded), t);
  }
  // Plain ASCII must pass through unchanged, so it is compared directly and not through
  // decodeWords.
  EXPECT_EQ(notify::encodeHeaderText(QStringLiteral("Plain subject")), "Plain subject");
  // ASCII too, but "=?" could be read as the start of an encoded word, so such text has to be
  // encoded after all.
  EXPECT_EQ(decodeWords(notify::encodeHeaderText(QStringLiteral("looks =?encoded?="))),
            QStringLiteral("looks =?encoded?="));
}

TEST(MailForm, HtmlEscapesEveryValue) {
  // The wording checked at the end is the built-in Russian one, so no language file may be loaded.
  lang::resetLanguage();
  notify::PersonNotices p;
  p.personId = 3;
  p.name = QStringLiteral("O'Brien <boss>");
  p.email = QStringLiteral("o@example.com");
  notify::DueNotice n;
  n.record.name = QStringLiteral("Tom & Jerry <script>");
  n.record.contract = QStringLiteral("\"A-1\"");
  n.record.expires = QDate(2026, 5, 4);
  // Set by hand and independent of the date above, which keeps the result the same on whatever day
  // the test runs. Minus 2 must read as expired 2 days ago, without the sign.
  n.daysLeft = -2;
  p.notices = {n};
  const notify::Mail m = notify::personMail(p);
  EXPECT_TRUE(m.html.contains(QStringLiteral("Tom &amp; Jerry &lt;script&gt;")));
  EXPECT_TRUE(m.html.contains(QStringLiteral("&quot;A-1&quot;")));
  EXPECT_TRUE(m.html.contains(QStringLiteral("O&#39;Brien &lt;boss&gt;")));
  EXPECT_FALSE(m.html.contains(QStringLiteral("<script>")));
  // The plain part is not HTML, so the same name must appear there unescaped.
  EXPECT_TRUE(m.plain.contains(QStringLiteral("Tom & Jerry <script>")));
  EXPECT_TRUE(m.plain.contains(QStringLiteral("04.05.2026")));
  EXPECT_TRUE(m.plain.contains(QStringLiteral("истёк 2 дн. назад")));
}

}  // namespace
