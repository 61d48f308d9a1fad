// From the client's connection string to the ODBC driver's: server names as
// the installer and users write them, both sign-in modes, and which driver
// is taken when none is configured.

#include <gtest/gtest.h>

#include "db/connectionstring.h"
#include "db/error.h"
#include "db/odbc/datasource.h"
#include "dbtest.h"

namespace {

using db::odbc::DriverKind;

QString mapped(const QString& source, DriverKind kind, bool windowsAuth = true) {
  db::ConnectionString cs;
  cs.set("Provider", "SQLOLEDB");
  cs.set("Data Source", source);
  cs.set("Initial Catalog", "QuorixDemo");
  if (windowsAuth) {
    cs.set("Integrated Security", "SSPI");
  } else {
    cs.set("User ID", "demo_admin");
    cs.set("Password", "p;w}d");
  }
  const QString driver = kind == DriverKind::FreeTds ? "FreeTDS" : "ODBC Driver 18 for SQL Server";
  return db::odbc::driverConnectionString(cs, {driver, kind, "Quorix Desk", {}});
}

TEST(DataSourceTest, ServerNamesMapToWhatEachDriverNeeds) {
  struct Case {
    const char* source;
    const char* freeTds;  // the server part for FreeTDS
    const char* vendor;   // the server part for the vendor's driver
  };
  const Case cases[] = {
      {".", "Server=localhost;Port=1433", "Server=."},
      {"(local)", "Server=localhost;Port=1433", "Server=(local)"},
      {".\\SQLEXPRESS", "Server=localhost\\SQLEXPRESS", "Server=.\\SQLEXPRESS"},
      {".\\QUORIX2", "Server=localhost\\QUORIX2", "Server=.\\QUORIX2"},
      {".\\", "Server=localhost;Port=1433", "Server=.\\"},
      {"server", "Server=server;Port=1433", "Server=server"},
      {"server\\instance", "Server=server\\instance", "Server=server\\instance"},
      {"server,1500", "Server=server;Port=1500", "Server=server,1500"},
      {"server\\instance,1500", "Server=server;Port=1500", "Server=server\\instance,1500"},
      {"tcp:db.example.com, 14330", "Server=db.example.com;Port=14330", "Server=tcp:db.example.com, 14330"},
      {" 10.0.0.5 ", "Server=10.0.0.5;Port=1433", "Server=10.0.0.5"},
      {"", "Server=localhost;Port=1433", "Server=(local)"},
  };
  for (const Case& k : cases) {
    const QString tds = mapped(k.source, DriverKind::FreeTds);
    EXPECT_EQ(tds, QStringLiteral("Driver=FreeTDS;%1;TDS_Version=7.4;ClientCharset=UTF-8;Database=QuorixDemo;"
                                  "Trusted_Connection=Yes;APP=Quorix Desk;")
                       .arg(k.freeTds))
        << k.source;
    EXPECT_EQ(mapped(k.source, DriverKind::SqlServer),
              QStringLiteral("Driver={ODBC Driver 18 for SQL Server};%1;Database=QuorixDemo;"
                             "Trusted_Connection=Yes;APP=Quorix Desk;")
                  .arg(k.vendor))
        << k.source;
  }
}

TEST(DataSourceTest, SqlSignInPassesLoginAndQuotedPassword) {
  // A password with ";" and "}" stays one value: it cannot add a key.
  // FreeTDS ends a braced value at the first "};" and does not undouble
  // "}}" (a server test signs in with such a password).
  EXPECT_EQ(mapped("server", DriverKind::FreeTds, false),
            "Driver=FreeTDS;Server=server;Port=1433;TDS_Version=7.4;ClientCharset=UTF-8;Database=QuorixDemo;"
            "UID=demo_admin;PWD={p;w}d};APP=Quorix Desk;");
  EXPECT_EQ(mapped(".\\SQLEXPRESS", DriverKind::SqlServer, false),
            "Driver={ODBC Driver 18 for SQL Server};Server=.\\SQLEXPRESS;Database=QuorixDemo;"
            "UID=demo_admin;PWD={p;w}}d};APP=Quorix Desk;");
}

TEST(DataSourceTest, FreeTdsQuotingAndWhatItCannotTake) {
  struct Case {
    const char* value;
    const char* quoted;
  };
  for (const Case& c : {Case{"plain", "plain"}, Case{"a;b", "{a;b}"}, Case{"a}b", "{a}b}"}, Case{"ab}", "{ab}}"},
                        Case{"{a", "{{a}"}, Case{" a", "{ a}"}, Case{"a=b", "{a=b}"}})
    EXPECT_EQ(db::odbc::freeTdsQuote("PWD", c.value), c.quoted) << c.value;
  const QString m = dbtest::errorOf([] { db::odbc::freeTdsQuote("PWD", "a};b"); });
  EXPECT_TRUE(m.contains("password") && m.contains("};")) << m.toStdString();
  EXPECT_FALSE(m.contains("a};b")) << "the error shows the password";
}

TEST(DataSourceTest, BadPortsAreRefused) {
  for (const char* source : {"server,", "server,abc", "server,0", "server,70000", "server,-1", "server,+5"}) {
    const QString m = dbtest::errorOf([&] { db::odbc::parseServerName(source); });
    EXPECT_TRUE(m.contains("is not a valid port")) << source << ": " << m.toStdString();
    EXPECT_THROW(mapped(source, DriverKind::SqlServer), db::Error) << source;
  }
}

TEST(DataSourceTest, OptionsFromTheSettingsAreAppended) {
  db::ConnectionString cs;
  cs.set("Data Source", "srv");
  cs.set("Integrated Security", "SSPI");
  EXPECT_EQ(db::odbc::driverConnectionString(
                cs, {"ODBC Driver 18 for SQL Server", DriverKind::SqlServer, {}, "TrustServerCertificate=yes"}),
            "Driver={ODBC Driver 18 for SQL Server};Server=srv;Trusted_Connection=Yes;TrustServerCertificate=yes;");
}

TEST(DataSourceTest, DriverChoiceAndKind) {
  using D = db::odbc::InstalledDriver;
  const D tds{"FreeTDS", "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so"};
  const D tdsRenamed{"TDS", "libtdsodbc.so"};
  const D sqlite{"SQLite3", "libsqlite3odbc.so"};
  const D v17{"ODBC Driver 17 for SQL Server", "libmsodbcsql-17.so"};
  const D v18{"ODBC Driver 18 for SQL Server", "libmsodbcsql-18.so"};
  const D native{"SQL Server Native Client 11.0", "sqlncli11.dll"};
  const D legacy{"SQL Server", "SQLSRV32.dll"};
  struct Case {
    QList<D> installed;
    const char* expected;
  };
  const Case cases[] = {
      {{sqlite, tds}, "FreeTDS"},
      {{sqlite, tdsRenamed}, "TDS"},
      {{tds, v17, v18}, "ODBC Driver 18 for SQL Server"},
      {{v18, v17}, "ODBC Driver 18 for SQL Server"},
      {{legacy, native, tds}, "SQL Server Native Client 11.0"},
      {{tds, legacy}, "SQL Server"},
      {{sqlite}, ""},
      {{}, ""},
  };
  for (const Case& k : cases) EXPECT_EQ(db::odbc::chooseDriver(k.installed), k.expected);

  EXPECT_EQ(db::odbc::driverKind("TDS", "/usr/lib/odbc/libtdsodbc.so"), DriverKind::FreeTds);
  EXPECT_EQ(db::odbc::driverKind("FreeTDS"), DriverKind::FreeTds);
  EXPECT_EQ(db::odbc::driverKind("SQLite3", "libsqlite3odbc.so"), DriverKind::SQLite);
  EXPECT_EQ(db::odbc::driverKind("ODBC Driver 18 for SQL Server"), DriverKind::SqlServer);
}

}  // namespace
