// The terms of a record in the demo database: the rollover of auto-renewing
// contracts whose expiry has come, and a renewal by hand with its history,
// its refusals and another user's change underneath.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <memory>

#include "admin/logtext.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/registersettings.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "register/renewal.h"
#include "register/statements.h"
#include "testsupport.h"

namespace {

using registry::NewTerm;

QDate d(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

QDate dateOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QString) return QDate::fromString(v.toString().left(10), Qt::ISODate);
  return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

// A record of the test, as inserted.
struct Contract {
  Contract(QDate s, QDate e, int months, bool autoRenews = true, bool isActive = true, bool isDeleted = false,
           int decided = 0, QDate decidedFor = {}, int deptId = 1, int responsibleId = 3)
      : start(s),
        expires(e),
        renewMonths(months),
        autoRenew(autoRenews),
        active(isActive),
        deleted(isDeleted),
        decision(decided),
        decisionFor(decidedFor),
        dept(deptId),
        responsible(responsibleId) {}
  QDate start;
  QDate expires;
  int renewMonths;
  bool autoRenew;
  bool active;
  bool deleted;
  int decision;
  QDate decisionFor;
  int dept;
  int responsible;  // 3: demo_resp, of department 1
};

class RenewalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lang::resetLanguage();
    demo_ = std::make_unique<testsupport::DemoDatabase>();
    admin_.open(demo_->osLogin());
  }

  db::Connection& as(const QString& login) {
    std::unique_ptr<db::Connection>& c = logins_[login];
    if (!c) {
      c = std::make_unique<db::Connection>();
      c->open(demo_->sqlLogin(login));
    }
    return *c;
  }

  int insert(const Contract& c) {
    const auto date = [](const QDate& v) { return v.isValid() ? QVariant(v) : QVariant(QMetaType(QMetaType::QDate)); };
    return admin_
        .insert(QStringLiteral("INSERT INTO licenses (name, DTstart, DTexpire, cost, currency, Qty, docName, active, "
                               "autoRenew, renewMonths, DeptID, responsible, dtdelete, decision, decisionFor) VALUES "
                               "(:name, :start, :expires, 1200.50, 'EUR', 5, 'D-1', :active, :auto, :months, :dept, "
                               ":resp, :deleted, :decision, :decisionFor)"),
                {{QStringLiteral("name"), QStringLiteral("Тестовый договор %1").arg(++made_)},
                 {QStringLiteral("start"), date(c.start)},
                 {QStringLiteral("expires"), date(c.expires)},
                 {QStringLiteral("active"), c.active},
                 {QStringLiteral("auto"), c.autoRenew},
                 {QStringLiteral("months"), c.renewMonths},
                 {QStringLiteral("dept"), c.dept},
                 {QStringLiteral("resp"), c.responsible},
                 {QStringLiteral("deleted"),
                  c.deleted ? QVariant(QDateTime::currentDateTime()) : QVariant(QMetaType(QMetaType::QDateTime))},
                 {QStringLiteral("decision"), c.decision},
                 {QStringLiteral("decisionFor"), date(c.decisionFor)}})
        .toInt();
  }

  QVariant value(int id, const char* column) {
    return admin_
        .query(QStringLiteral("SELECT %1 FROM licenses WHERE id = :id").arg(QLatin1String(column)),
               {{QStringLiteral("id"), id}})
        .rows.value(0)
        .value(0);
  }
  qlonglong count(const QString& text, int id) {
    return admin_.query(text, {{QStringLiteral("id"), id}}).rows.value(0).value(0).toLongLong();
  }
  qlonglong terms(int id) { return count(QStringLiteral("SELECT COUNT(*) FROM LicTerms WHERE RecordID = :id"), id); }
  qlonglong renewLogs(int id) {
    return count(QStringLiteral("SELECT COUNT(*) FROM LicLogs WHERE ActionType = 'RENEW' AND RecordID = :id"), id);
  }

  std::unique_ptr<testsupport::DemoDatabase> demo_;
  db::Connection admin_;
  std::map<QString, std::unique_ptr<db::Connection>> logins_;
  int made_ = 0;
};

// --- the rollover ---------------------------------------------------------------

TEST_F(RenewalTest, RollsOverEveryTermThatCameToItsEnd) {
  struct Case {
    const char* what;
    Contract contract;
    QDate today;
    QDate start;    // of the record afterwards
    QDate expires;  // of the record afterwards
    int closed;     // term rows kept
  };
  const Case cases[] = {
      {"a month end", {d("2027-01-01"), d("2027-01-31"), 1}, d("2027-02-01"), d("2027-02-01"), d("2027-02-28"), 1},
      {"on its expiry day",
       {d("2027-01-01"), d("2027-01-31"), 1},
       d("2027-01-31"),
       d("2027-02-01"),
       d("2027-02-28"),
       1},
      {"a leap day", {d("2027-03-01"), d("2028-02-29"), 12}, d("2028-03-01"), d("2028-03-01"), d("2029-02-28"), 1},
      {"several terms missed",
       {d("2026-10-01"), d("2026-10-31"), 1},
       d("2027-01-03"),
       d("2027-01-01"),
       d("2027-01-31"),
       3},
      {"cancelled for an earlier term",
       {d("2026-01-01"), d("2026-12-31"), 12, true, true, false, 2, d("2025-12-31")},
       d("2027-01-03"),
       d("2027-01-01"),
       d("2027-12-31"),
       1},
      {"renew decided",
       {d("2026-01-01"), d("2026-12-31"), 12, true, true, false, 1, d("2026-12-31")},
       d("2027-01-03"),
       d("2027-01-01"),
       d("2027-12-31"),
       1},
      // Left as they are:
      {"expiry still ahead",
       {d("2026-01-01"), d("2027-02-01"), 1},
       d("2027-01-03"),
       d("2026-01-01"),
       d("2027-02-01"),
       0},
      {"decided cancel",
       {d("2026-01-01"), d("2026-12-31"), 12, true, true, false, 2, d("2026-12-31")},
       d("2027-01-03"),
       d("2026-01-01"),
       d("2026-12-31"),
       0},
      {"no auto-renewal",
       {d("2026-01-01"), d("2026-12-31"), 12, false},
       d("2027-01-03"),
       d("2026-01-01"),
       d("2026-12-31"),
       0},
      {"no term", {d("2026-01-01"), d("2026-12-31"), 0}, d("2027-01-03"), d("2026-01-01"), d("2026-12-31"), 0},
      {"inactive",
       {d("2026-01-01"), d("2026-12-31"), 12, true, false},
       d("2027-01-03"),
       d("2026-01-01"),
       d("2026-12-31"),
       0},
      {"deleted",
       {d("2026-01-01"), d("2026-12-31"), 12, true, true, true},
       d("2027-01-03"),
       d("2026-01-01"),
       d("2026-12-31"),
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = insert(c.contract);
    // The demo's own auto-renewing records are left out.
    const QString only = QStringLiteral("id = %1").arg(id);
    EXPECT_EQ(registry::rollOverDue(admin_, c.today, only), c.closed > 0 ? 1 : 0);
    EXPECT_EQ(dateOf(value(id, "DTstart")), c.start);
    EXPECT_EQ(dateOf(value(id, "DTexpire")), c.expires);
    EXPECT_EQ(terms(id), c.closed);
    EXPECT_EQ(renewLogs(id), c.closed);
    // The rolled-over record is stamped; nothing else is.
    EXPECT_EQ(value(id, "lastChange").isNull(), c.closed == 0);
    // A second run finds nothing more to do.
    EXPECT_EQ(registry::rollOverDue(admin_, c.today, only), 0);
  }
}

TEST_F(RenewalTest, RolloverKeepsEachTermInOrder) {
  const int id = insert({d("2026-10-01"), d("2026-10-31"), 1});
  ASSERT_EQ(registry::rollOverDue(admin_, d("2027-01-03")), 1);
  const QList<registry::Term> kept = registry::readTerms(admin_, id);
  ASSERT_EQ(kept.size(), 3);
  const QDate starts[] = {d("2026-10-01"), d("2026-11-01"), d("2026-12-01")};
  const QDate ends[] = {d("2026-10-31"), d("2026-11-30"), d("2026-12-31")};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kept[i].start, starts[i]);
    EXPECT_EQ(kept[i].expires, ends[i]);
    EXPECT_EQ(kept[i].renewal, QStringLiteral("auto"));
    EXPECT_EQ(kept[i].currency, QStringLiteral("EUR"));
    EXPECT_EQ(kept[i].qty.toInt(), 5);
    EXPECT_DOUBLE_EQ(kept[i].cost.toDouble(), 1200.5);
    EXPECT_EQ(kept[i].docName, QStringLiteral("D-1"));
  }
}

TEST_F(RenewalTest, ExpiriesCountFromWhereTheRunStarted) {
  struct Case {
    const char* what;
    QDate expires;  // before the first rollover
    int months;
    QList<QDate> expiries;  // the record's expiry after each term
  };
  const Case cases[] = {
      {"a day that February cuts",
       d("2026-01-30"),
       1,
       {d("2026-02-28"), d("2026-03-30"), d("2026-04-30"), d("2026-05-30"), d("2026-06-30"), d("2026-07-30")}},
      {"the last day of a month", d("2027-01-31"), 1, {d("2027-02-28"), d("2027-03-31"), d("2027-04-30")}},
      {"a leap day", d("2028-02-29"), 12, {d("2029-02-28"), d("2030-02-28"), d("2031-02-28"), d("2032-02-29")}},
      {"the 29th across February", d("2027-01-29"), 1, {d("2027-02-28"), d("2027-03-29")}},
  };
  for (const Case& c : cases) {
    // All in one run, and one run on each expiry day (a daily run).
    for (const bool daily : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (daily ? ", run by run" : ", in one run"));
      const QDate start = c.expires.addMonths(-c.months).addDays(1);
      const int id = insert({start, c.expires, c.months});
      const QString only = QStringLiteral("id = %1").arg(id);
      if (daily) {
        QDate day = c.expires;
        for (const QDate& next : c.expiries) {
          ASSERT_EQ(registry::rollOverDue(admin_, day, only), 1) << day.toString(Qt::ISODate).toStdString();
          EXPECT_EQ(dateOf(value(id, "DTexpire")), next);
          day = next;
        }
      } else {
        ASSERT_EQ(registry::rollOverDue(admin_, c.expiries[c.expiries.size() - 2], only), 1);
        EXPECT_EQ(dateOf(value(id, "DTexpire")), c.expiries.last());
      }
      // The kept terms follow each other without a gap.
      const QList<registry::Term> kept = registry::readTerms(admin_, id);
      ASSERT_EQ(kept.size(), c.expiries.size());
      for (qsizetype i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].start, i == 0 ? start : kept[i - 1].expires.addDays(1));
        EXPECT_EQ(kept[i].expires, i == 0 ? c.expires : c.expiries[i - 1]);
      }
      EXPECT_EQ(dateOf(value(id, "DTstart")), kept.last().expires.addDays(1));
    }
  }
}

TEST(RenewalAnchor, ARunOfAutomaticTermsByTheSameTerm) {
  struct Case {
    const char* what;
    QDate expires;
    QList<QDate> autoExpiries;
    int term;
    QDate anchor;
    int months;
  };
  const QList<QDate> cut{d("2026-01-30"), d("2026-02-28")};
  const Case cases[] = {
      {"no run", d("2026-02-28"), {}, 1, d("2026-02-28"), 0},
      {"an unbroken run", d("2026-03-30"), cut, 1, d("2026-01-30"), 2},
      {"a run by another term", d("2026-03-30"), cut, 12, d("2026-03-30"), 0},
      {"an expiry changed by hand", d("2026-04-15"), cut, 1, d("2026-04-15"), 0},
      {"a run that went to month ends", d("2026-03-31"), cut, 1, d("2026-02-28"), 1},
      {"a run after a longer term",
       d("2026-03-30"),
       {d("2025-01-30"), d("2026-01-30"), d("2026-02-28")},
       1,
       d("2026-01-30"),
       2},
      {"no term", d("2026-03-30"), cut, 0, d("2026-03-30"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const registry::RenewalAnchor a = registry::renewalAnchor(c.expires, c.autoExpiries, c.term);
    EXPECT_EQ(a.expires, c.anchor);
    EXPECT_EQ(a.months, c.months);
  }
}

TEST_F(RenewalTest, RecordTooManyTermsBehindIsNamedAndLeftAsItIs) {
  const QDate today = d("2027-01-03");
  // 1,200 monthly terms still reach today; one more does not.
  const int reached = insert({d("1927-01-01"), d("1927-01-31"), 1});
  const int behind = insert({d("1926-12-01"), d("1926-12-31"), 1});
  const int farBehind = insert({d("1900-01-01"), d("1900-01-31"), 1});
  const QString only = QStringLiteral("id IN (%1, %2, %3)").arg(reached).arg(behind).arg(farBehind);
  QList<registry::NotRolledOver> left;
  EXPECT_EQ(registry::rollOverDue(admin_, today, only, &left), 1);
  EXPECT_EQ(terms(reached), registry::kMaxRenewMonths);
  EXPECT_EQ(dateOf(value(reached, "DTexpire")), d("2027-01-31"));
  ASSERT_EQ(left.size(), 2);
  for (const auto& [record, expires] : {std::pair{behind, d("1926-12-31")}, std::pair{farBehind, d("1900-01-31")}}) {
    const auto named = std::find_if(left.begin(), left.end(), [&](const auto& n) { return n.id == record; });
    ASSERT_NE(named, left.end());
    EXPECT_EQ(named->name, value(record, "name").toString());
    EXPECT_EQ(named->expires, expires);
    EXPECT_EQ(terms(record), 0);
    EXPECT_EQ(dateOf(value(record, "DTexpire")), expires);
    EXPECT_TRUE(value(record, "lastChange").isNull());
  }
}

TEST_F(RenewalTest, RolloverOfAUserTakesTheRecordsTheyMayChange) {
  const int own = insert({d("2026-01-01"), d("2026-12-31"), 12, true, true, false, 0, {}, 1, 3});
  const int other = insert({d("2026-01-01"), d("2026-12-31"), 12, true, true, false, 0, {}, 2, 5});
  db::Connection& head = as(QStringLiteral("demo_head"));
  EXPECT_EQ(registry::rollOverDue(head, d("2027-01-03"), registry::changeableRowCondition(registry::readRole(head))),
            1);
  EXPECT_EQ(terms(own), 1);
  EXPECT_EQ(terms(other), 0);
  EXPECT_EQ(dateOf(value(other, "DTexpire")), d("2026-12-31"));
  EXPECT_EQ(value(own, "lastChangeUser").toString(), QStringLiteral("demo_head"));
}

// --- a renewal by hand ----------------------------------------------------------

TEST(NextTermDefaults, FollowTheCurrentTerm) {
  struct Case {
    const char* what;
    QDate expires;
    int renewMonths;
    QDate start;
    QDate until;
    QList<QDate> autoExpiries = {};
  };
  const QDate today = d("2027-01-03");
  const Case cases[] = {
      {"its renewal term, at a month end", d("2027-01-31"), 1, d("2027-02-01"), d("2027-02-28")},
      {"a year without a renewal term", d("2026-12-31"), 0, d("2027-01-01"), d("2027-12-31")},
      {"a term beyond the most months", d("2026-12-31"), registry::kMaxRenewMonths + 1, d("2027-01-01"),
       d("2027-12-31")},
      {"no expiry: a year from today", {}, 0, today, d("2028-01-02")},
      {"after a run of automatic terms, as the rollover counts",
       d("2026-02-28"),
       1,
       d("2026-03-01"),
       d("2026-03-30"),
       {d("2026-01-30")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    registry::CurrentTerm now;
    now.term = {d("2026-01-01"), c.expires, 10.0, QStringLiteral("EUR"), 2, QStringLiteral("D-9")};
    now.renewMonths = c.renewMonths;
    now.autoExpiries = c.autoExpiries;
    const NewTerm next = registry::nextTermDefaults(now, today);
    EXPECT_EQ(next.start, c.start);
    EXPECT_EQ(next.expires, c.until);
    EXPECT_EQ(next.currency, QStringLiteral("EUR"));
    EXPECT_EQ(next.docName, QStringLiteral("D-9"));
    EXPECT_EQ(next.qty.toInt(), 2);
  }
}

TEST_F(RenewalTest, RenewalKeepsTheClosedTermAndLogsIt) {
  const int id = insert({d("2026-01-01"), d("2026-12-31"), 12, false});
  db::Connection& resp = as(QStringLiteral("demo_resp"));
  const NewTerm next{d("2027-01-01"), d("2027-12-31"), 1500.0, QStringLiteral("usd"), 7, QStringLiteral("D-2")};
  registry::renewRecord(resp, registry::readRole(resp), id, value(id, "lastChange"), next);

  EXPECT_EQ(dateOf(value(id, "DTstart")), next.start);
  EXPECT_EQ(dateOf(value(id, "DTexpire")), next.expires);
  EXPECT_DOUBLE_EQ(value(id, "cost").toDouble(), 1500.0);
  EXPECT_EQ(value(id, "currency").toString(), QStringLiteral("USD"));
  EXPECT_EQ(value(id, "Qty").toInt(), 7);
  EXPECT_EQ(value(id, "docName").toString(), QStringLiteral("D-2"));
  EXPECT_EQ(value(id, "lastChangeUser").toString(), QStringLiteral("demo_resp"));
  const QList<registry::Term> kept = registry::readTerms(resp, id);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0].start, d("2026-01-01"));
  EXPECT_EQ(kept[0].expires, d("2026-12-31"));
  EXPECT_DOUBLE_EQ(kept[0].cost.toDouble(), 1200.5);
  EXPECT_EQ(kept[0].currency, QStringLiteral("EUR"));
  EXPECT_EQ(kept[0].qty.toInt(), 5);
  EXPECT_EQ(kept[0].docName, QStringLiteral("D-1"));
  EXPECT_EQ(kept[0].renewal, QStringLiteral("manual"));
  EXPECT_EQ(kept[0].closedBy, QStringLiteral("demo_resp"));
  EXPECT_TRUE(kept[0].closedAt.isValid());
  EXPECT_EQ(renewLogs(id), 1);
  // The next renewal keeps the second term after the first.
  registry::renewRecord(resp, registry::readRole(resp), id, value(id, "lastChange"),
                        {d("2028-01-01"), d("2028-12-31"), {}, {}, {}, {}});
  const QList<registry::Term> twice = registry::readTerms(resp, id);
  ASSERT_EQ(twice.size(), 2);
  EXPECT_EQ(twice[1].expires, d("2027-12-31"));
  EXPECT_EQ(twice[1].currency, QStringLiteral("USD"));
  EXPECT_TRUE(value(id, "cost").isNull());
}

TEST_F(RenewalTest, RefusedRenewalWritesNothing) {
  struct Case {
    const char* what;
    const char* login;
    NewTerm term;
    bool conflict;  // a db::ConflictError rather than a refusal
  };
  const NewTerm good{d("2027-01-01"), d("2027-12-31"), 10.0, QStringLiteral("RUB"), 1, QStringLiteral("D-2")};
  const auto with = [&](auto change) {
    NewTerm t = good;
    change(t);
    return t;
  };
  const Case cases[] = {
      {"no start", "demo_resp", with([](NewTerm& t) { t.start = {}; }), false},
      {"no expiry", "demo_resp", with([](NewTerm& t) { t.expires = {}; }), false},
      {"ends before it starts", "demo_resp", with([](NewTerm& t) { t.expires = d("2026-12-31"); }), false},
      {"ends with the old term", "demo_resp", with([](NewTerm& t) {
         t.start = d("2026-06-01");
         t.expires = d("2026-12-31");
       }),
       false},
      {"starts with the old term", "demo_resp", with([](NewTerm& t) { t.start = d("2026-01-01"); }), false},
      {"no currency code", "demo_resp", with([](NewTerm& t) { t.currency = QStringLiteral("RU"); }), false},
      {"cyrillic currency", "demo_resp", with([](NewTerm& t) { t.currency = QStringLiteral("РУБ"); }), false},
      {"negative cost", "demo_resp", with([](NewTerm& t) { t.cost = -1.0; }), false},
      {"negative quantity", "demo_resp", with([](NewTerm& t) { t.qty = -1; }), false},
      // What the columns take: nvarchar(100), int, decimal(18,2).
      {"a contract number too long", "demo_resp", with([](NewTerm& t) { t.docName = QString(101, u'Д'); }), false},
      {"a quantity beyond int", "demo_resp", with([](NewTerm& t) { t.qty = 5000000000LL; }), false},
      {"a cost beyond the column", "demo_resp", with([](NewTerm& t) { t.cost = 1e17; }), false},
      // "ß" in capitals is "SS": no code either way.
      {"a sharp s", "demo_resp", with([](NewTerm& t) { t.currency = QStringLiteral("ßa"); }), false},
      {"an observer", "demo_observer", good, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = insert({d("2026-01-01"), d("2026-12-31"), 12, false});
    db::Connection& conn = as(QString::fromLatin1(c.login));
    EXPECT_THROW(registry::renewRecord(conn, registry::readRole(conn), id, value(id, "lastChange"), c.term),
                 lang::Refusal);
    EXPECT_EQ(terms(id), 0);
    EXPECT_EQ(dateOf(value(id, "DTexpire")), d("2026-12-31"));
    EXPECT_TRUE(value(id, "lastChange").isNull());
  }
}

TEST_F(RenewalTest, CostWithoutCurrencyTakesTheRegistersDefault) {
  db::writeRegisterSetting(admin_, QLatin1String(db::kSettingDefaultCurrency), QStringLiteral("CHF"));
  struct Case {
    const char* what;
    QVariant cost;
    QString currency;
    QVariant stored;
  };
  const Case cases[] = {
      {"a cost", 10.0, {}, QStringLiteral("CHF")},
      {"a blank currency", 10.0, QStringLiteral("  "), QStringLiteral("CHF")},
      {"a currency of its own", 10.0, QStringLiteral("usd"), QStringLiteral("USD")},
      {"no cost", {}, {}, {}},
  };
  db::Connection& resp = as(QStringLiteral("demo_resp"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = insert({d("2026-01-01"), d("2026-12-31"), 12, false});
    registry::renewRecord(resp, registry::readRole(resp), id, {},
                          {d("2027-01-01"), d("2027-12-31"), c.cost, c.currency, {}, {}});
    const QVariant stored = value(id, "currency");
    EXPECT_EQ(stored.isNull() ? QVariant() : stored, c.stored);
  }
}

TEST_F(RenewalTest, RenewalOfARecordChangedOrMovedMeanwhileIsAConflict) {
  const NewTerm next{d("2027-01-01"), d("2027-12-31"), {}, QStringLiteral("RUB"), {}, {}};
  db::Connection& head = as(QStringLiteral("demo_head"));
  const rights::RoleRecord role = registry::readRole(head);
  {
    // Another user saved the record after it was read.
    const int id = insert({d("2026-01-01"), d("2026-12-31"), 12, false});
    const QVariant read = value(id, "lastChange");
    admin_.execute(QStringLiteral("UPDATE licenses SET notes = 'x', lastChange = :now WHERE id = :id"),
                   {{QStringLiteral("now"), QDateTime::currentDateTime()}, {QStringLiteral("id"), id}});
    EXPECT_THROW(registry::renewRecord(head, role, id, read, next), db::ConflictError);
    EXPECT_EQ(terms(id), 0);
    EXPECT_EQ(dateOf(value(id, "DTexpire")), d("2026-12-31"));
  }
  {
    // Deleted meanwhile.
    const int id = insert({d("2026-01-01"), d("2026-12-31"), 12, false});
    admin_.execute(QStringLiteral("UPDATE licenses SET dtdelete = :now WHERE id = :id"),
                   {{QStringLiteral("now"), QDateTime::currentDateTime()}, {QStringLiteral("id"), id}});
    EXPECT_THROW(registry::renewRecord(head, role, id, {}, next), db::ConflictError);
    EXPECT_EQ(terms(id), 0);
  }
  {
    // Moved to another department meanwhile, out of the head's reach: the
    // head's sign-in role is still allowed, the row is not.
    const int id = insert({d("2026-01-01"), d("2026-12-31"), 12, false});
    admin_.execute(QStringLiteral("UPDATE licenses SET DeptID = 2 WHERE id = :id"), {{QStringLiteral("id"), id}});
    EXPECT_THROW(registry::renewRecord(head, role, id, {}, next), lang::Refusal);
    EXPECT_EQ(terms(id), 0);
  }
}

TEST_F(RenewalTest, LogShowsRenewalsInTheUsersLanguage) {
  const int id = insert({d("2026-10-01"), d("2026-10-31"), 1});
  const int byHand = insert({d("2026-01-01"), d("2026-12-31"), 12, false});
  ASSERT_EQ(registry::rollOverDue(admin_, d("2026-11-01"), QStringLiteral("id = %1").arg(id)), 1);
  registry::renewRecord(admin_, registry::readRole(admin_), byHand, {},
                        {d("2027-01-01"), d("2027-12-31"), {}, {}, {}, {}});
  const auto logged = [&](int record) {
    const db::Result r = admin_.query(
        QStringLiteral("SELECT ActionType, Comment FROM LicLogs WHERE ActionType = 'RENEW' AND RecordID = :id"),
        {{QStringLiteral("id"), record}});
    return std::pair{r.value(0, QStringLiteral("ActionType")).toString(),
                     r.value(0, QStringLiteral("Comment")).toString()};
  };
  lang::LoadLanguage(QStringLiteral("en"));
  EXPECT_EQ(admin::actionTitle(logged(id).first), QStringLiteral("Renewal"));
  EXPECT_EQ(admin::commentTitle(logged(id).second), QStringLiteral("Auto-renewal: term closed"));
  EXPECT_EQ(admin::commentTitle(logged(byHand).second), QStringLiteral("Renewal: term closed"));
  lang::resetLanguage();
  EXPECT_EQ(admin::actionTitle(logged(id).first), QStringLiteral("Продление"));
}

}  // namespace
