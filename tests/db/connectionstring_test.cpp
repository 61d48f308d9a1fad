// Connection strings: what the client builds reads back the same, and a
// value typed by a user never becomes another key.

#include <gtest/gtest.h>

#include "db/connectionstring.h"
#include "db/error.h"
#include "dbtest.h"

namespace {

using db::ConnectionString;

QString q(const char* s) { return QString::fromUtf8(s); }

ConnectionString clientString(const QString& password) {
  ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", "(embedded)");
  cs.set("Initial Catalog", "QuorixDemo");
  cs.set("User ID", "demo_head");
  cs.set("Password", password);
  return cs;
}

class TypedValue : public ::testing::TestWithParam<const char*> {};

TEST_P(TypedValue, StaysOneValueAndAddsNoKey) {
  const QString typed = q(GetParam());
  const QString text = clientString(typed).toString();
  const ConnectionString back = ConnectionString::parse(text);
  EXPECT_EQ(back.value("Password"), typed) << text.toStdString();
  EXPECT_EQ(back.value("Initial Catalog"), "QuorixDemo") << text.toStdString();
  EXPECT_EQ(back.value("User ID"), "demo_head") << text.toStdString();
  EXPECT_EQ(back.value("Data Source"), "(embedded)") << text.toStdString();
  EXPECT_EQ(back.items().size(), 5) << text.toStdString();
  // Building again gives the same text.
  EXPECT_EQ(back.toString(), text);
}

INSTANTIATE_TEST_SUITE_P(Values, TypedValue,
                         ::testing::Values("plain", "", "x;Initial Catalog=master", "a=b", ";", "=", "\"", "'", "''",
                                           "\"x\";User ID=sa", "x\"; Data Source=elsewhere; Password=\"y",
                                           "'x;Initial Catalog=master'", "  padded  ", " lead", "trail ", "\ttab",
                                           "new\nline", "пароль;Ключ=значение", "\"\"", "a\"\"b", "x;", ";x",
                                           "Password=x"));

TEST(ConnectionStringParse, ReadsKeysWithoutRegardToCaseAndBlanks) {
  const ConnectionString cs =
      ConnectionString::parse(" Provider = SQLOLEDB ;data source=(embedded);; Initial Catalog=Quorix Demo ;");
  EXPECT_EQ(cs.value("provider"), "SQLOLEDB");
  EXPECT_EQ(cs.value("DATA SOURCE"), "(embedded)");
  EXPECT_EQ(cs.value("Initial Catalog"), "Quorix Demo");
  EXPECT_TRUE(cs.contains("initial catalog"));
  EXPECT_FALSE(cs.contains("Password"));
  EXPECT_EQ(cs.value("Password"), QString());
  EXPECT_EQ(cs.items().size(), 3);
}

TEST(ConnectionStringParse, LaterKeyReplacesEarlierOne) {
  const ConnectionString cs = ConnectionString::parse("Initial Catalog=A;User ID=u;initial catalog=B");
  EXPECT_EQ(cs.value("Initial Catalog"), "B");
  EXPECT_EQ(cs.items().size(), 2);

  ConnectionString built = cs;
  built.set("INITIAL CATALOG", "C");
  EXPECT_EQ(built.items().size(), 2);
  EXPECT_EQ(ConnectionString::parse(built.toString()).value("Initial Catalog"), "C");
  built.remove("initial CATALOG");
  EXPECT_FALSE(built.contains("Initial Catalog"));
}

TEST(ConnectionStringParse, QuotedValues) {
  struct Case {
    const char* text;
    const char* password;
  } const cases[] = {
      {"Password=\"a;b=c\";User ID=u", "a;b=c"}, {"Password='a;b';User ID=u", "a;b"},
      {"Password=\"a\"\"b\";User ID=u", "a\"b"}, {"Password='it''s';User ID=u", "it's"},
      {"Password=\"it's\";User ID=u", "it's"},   {"Password= \" x \" ;User ID=u", " x "},
      {"Password=a\"b;User ID=u", "a\"b"},       {"Password=;User ID=u", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ConnectionString cs = ConnectionString::parse(q(c.text));
    EXPECT_EQ(cs.value("Password"), q(c.password));
    EXPECT_EQ(cs.value("User ID"), "u");
    EXPECT_EQ(cs.items().size(), 2);
  }
}

TEST(ConnectionStringParse, MalformedTextIsAnError) {
  for (const char* text : {"Provider", "Provider=SQLOLEDB;Data Source", "=x", " =x;", "Password=\"abc", "Password='abc",
                           "Password=\"a\"b;User ID=u", "Password=\"a\"\";User ID=u"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ConnectionString::parse(q(text)), db::Error);
  }
}

TEST(ConnectionStringParse, EmptyTextHasNoKeys) {
  EXPECT_TRUE(ConnectionString::parse("").items().isEmpty());
  EXPECT_TRUE(ConnectionString::parse(" ; ;").items().isEmpty());
}

TEST(ConnectionString, IntegratedSecurity) {
  for (const char* v : {"SSPI", "sspi", "true", "True", "yes", " SSPI "})
    EXPECT_TRUE(ConnectionString::parse(q("Integrated Security=") + q(v)).integratedSecurity()) << v;
  for (const char* v : {"", "false", "no", "0"})
    EXPECT_FALSE(ConnectionString::parse(q("Integrated Security=") + q(v)).integratedSecurity()) << v;
  EXPECT_FALSE(ConnectionString::parse("User ID=u").integratedSecurity());
}

}  // namespace
