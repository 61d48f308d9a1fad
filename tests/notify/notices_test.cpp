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

TEST(NoticeRules, UsableAddresses) {
  for (const char* good : {"a@example.com", "i.petrov@example.com", "x+y@b"})
    EXPECT_TRUE(notify::isUsableAddress(good)) << good;
  for (const char* bad : {"", "a", "@b", "a@", "a@@b", "a b@c", "a@b>", "<a@b", "a@b\r\nRCPT TO:x@y", "a@b,c@d"})
    EXPECT_FALSE(notify::isUsableAddress(bad)) << bad;
}

// Decodes the RFC 2047 words of a header value.
QString decodeWords(const QByteArray& value) {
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
    for (const QByteArray& line : encoded.split('\n')) EXPECT_LE(line.trimmed().size(), 75) << line.constData();
    EXPECT_EQ(decodeWords(encoded), t);
  }
  EXPECT_EQ(notify::encodeHeaderText(QStringLiteral("Plain subject")), "Plain subject");
  EXPECT_EQ(decodeWords(notify::encodeHeaderText(QStringLiteral("looks =?encoded?="))),
            QStringLiteral("looks =?encoded?="));
}

TEST(MailForm, HtmlEscapesEveryValue) {
  lang::resetLanguage();
  notify::PersonNotices p;
  p.personId = 3;
  p.name = QStringLiteral("O'Brien <boss>");
  p.email = QStringLiteral("o@example.com");
  notify::DueNotice n;
  n.record.name = QStringLiteral("Tom & Jerry <script>");
  n.record.contract = QStringLiteral("\"A-1\"");
  n.record.expires = QDate(2026, 5, 4);
  n.daysLeft = -2;
  p.notices = {n};
  const notify::Mail m = notify::personMail(p);
  EXPECT_TRUE(m.html.contains(QStringLiteral("Tom &amp; Jerry &lt;script&gt;")));
  EXPECT_TRUE(m.html.contains(QStringLiteral("&quot;A-1&quot;")));
  EXPECT_TRUE(m.html.contains(QStringLiteral("O&#39;Brien &lt;boss&gt;")));
  EXPECT_FALSE(m.html.contains(QStringLiteral("<script>")));
  EXPECT_TRUE(m.plain.contains(QStringLiteral("Tom & Jerry <script>")));
  EXPECT_TRUE(m.plain.contains(QStringLiteral("04.05.2026")));
  EXPECT_TRUE(m.plain.contains(QStringLiteral("истёк 2 дн. назад")));
}

}  // namespace
