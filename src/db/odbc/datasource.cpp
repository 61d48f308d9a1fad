#include "db/odbc/datasource.h"

#include <QRegularExpression>

#include "db/error.h"

namespace db::odbc {
namespace {

constexpr int kDefaultPort = 1433;

bool isLocalHost(const QString& host) {
  return host.isEmpty() || host == u"." || host.compare(u"(local)", Qt::CaseInsensitive) == 0;
}

void addKey(QStringList& keys, const QString& key, const QString& value, DriverKind kind) {
  keys.append(key + u'=' + (kind == DriverKind::FreeTds ? freeTdsQuote(key, value) : odbcQuote(value)));
}

const QRegularExpression& specialInValue() {
  static const QRegularExpression special(QStringLiteral("[;{}=]|^\\s|\\s$"));
  return special;
}

}  // namespace

DriverKind driverKind(const QString& name, const QString& library) {
  const QString lib = library.section(u'/', -1).section(u'\\', -1);
  if (name.contains(u"FreeTDS", Qt::CaseInsensitive) || lib.contains(u"tdsodbc", Qt::CaseInsensitive))
    return DriverKind::FreeTds;
  if (name.contains(u"SQLite", Qt::CaseInsensitive) || lib.contains(u"sqlite", Qt::CaseInsensitive))
    return DriverKind::SQLite;
  return DriverKind::SqlServer;
}

QString chooseDriver(const QList<InstalledDriver>& installed) {
  static const QRegularExpression vendor(QStringLiteral("^ODBC Driver (\\d+) for SQL Server$"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression nativeClient(QStringLiteral("^SQL Server Native Client (\\d+(\\.\\d+)?)$"),
                                               QRegularExpression::CaseInsensitiveOption);
  auto best = [&](const QRegularExpression& re) {
    QString name;
    double version = -1;
    for (const InstalledDriver& d : installed) {
      const auto m = re.match(d.name.trimmed());
      if (m.hasMatch() && m.captured(1).toDouble() > version) {
        version = m.captured(1).toDouble();
        name = d.name;
      }
    }
    return name;
  };
  if (QString n = best(vendor); !n.isEmpty()) return n;
  if (QString n = best(nativeClient); !n.isEmpty()) return n;
  for (const InstalledDriver& d : installed)
    if (d.name.trimmed().compare(u"SQL Server", Qt::CaseInsensitive) == 0) return d.name;
  for (const InstalledDriver& d : installed)
    if (driverKind(d.name, d.library) == DriverKind::FreeTds) return d.name;
  return {};
}

ServerAddress parseServerName(const QString& name) {
  QString rest = name.trimmed();
  if (rest.startsWith(u"tcp:", Qt::CaseInsensitive)) rest = rest.mid(4).trimmed();
  ServerAddress a;
  if (const qsizetype comma = rest.lastIndexOf(u','); comma >= 0) {
    const QString port = rest.mid(comma + 1).trimmed();
    bool ok = false;
    a.port = port.toInt(&ok);
    if (!ok || a.port < 1 || a.port > 65535 || !port.at(0).isDigit())
      throw Error(QStringLiteral("'%1' is not a valid port in the server name '%2'.").arg(port, name));
    rest = rest.left(comma).trimmed();
  }
  if (const qsizetype slash = rest.indexOf(u'\\'); slash >= 0) {
    a.instance = rest.mid(slash + 1).trimmed();
    rest = rest.left(slash).trimmed();
  }
  a.host = isLocalHost(rest) ? QStringLiteral("localhost") : rest;
  return a;
}

QString odbcQuote(const QString& value) {
  if (!value.contains(specialInValue())) return value;
  QString v = value;
  v.replace(u'}', QStringLiteral("}}"));
  return u'{' + v + u'}';
}

QString freeTdsQuote(const QString& key, const QString& value) {
  if (!value.contains(specialInValue())) return value;
  // Every value is followed by ";" in the connection string, so the value's
  // own closing brace is always the first "};" when the value holds none.
  if (value.contains(QStringLiteral("};")))
    throw Error(QStringLiteral("The FreeTDS ODBC driver cannot take a %1 that holds \"};\"; "
                               "choose another one or use the vendor's ODBC driver")
                    .arg(key == u"PWD" ? QStringLiteral("password") : key));
  return u'{' + value + u'}';
}

void setDriver(ConnectionString& cs, const QString& driver, const QString& options) {
  if (!driver.isEmpty()) cs.set(kDriverKey, driver);
  if (!options.isEmpty()) cs.set(kDriverOptionsKey, options);
}

QString driverConnectionString(const ConnectionString& cs, const DriverChoice& choice) {
  const QString source = cs.value(QStringLiteral("Data Source")).trimmed();
  const QString database = cs.value(QStringLiteral("Initial Catalog"));
  QStringList keys;
  // Driver names with blanks go in braces, as the driver managers expect.
  const QString driver = odbcQuote(choice.driver);
  keys.append(QStringLiteral("Driver=") +
              (choice.driver.contains(u' ') && !driver.startsWith(u'{') ? u'{' + driver + u'}' : driver));
  switch (choice.kind) {
    case DriverKind::SQLite:
      // The data source is the database file; there is no sign-in.
      addKey(keys, QStringLiteral("Database"), source, choice.kind);
      keys.append(QStringLiteral("Timeout=5000"));
      break;
    case DriverKind::FreeTds: {
      const ServerAddress a = parseServerName(source);
      // A named instance is found through the server's browser service
      // unless a port is given; the default instance listens on 1433.
      addKey(keys, QStringLiteral("Server"), a.instance.isEmpty() || a.port ? a.host : a.host + u'\\' + a.instance,
             choice.kind);
      if (a.port || a.instance.isEmpty()) keys.append(QStringLiteral("Port=%1").arg(a.port ? a.port : kDefaultPort));
      keys.append(QStringLiteral("TDS_Version=7.4"));
      keys.append(QStringLiteral("ClientCharset=UTF-8"));
      break;
    }
    case DriverKind::SqlServer:
      parseServerName(source);  // the same names are valid for every driver
      addKey(keys, QStringLiteral("Server"), source.isEmpty() ? QStringLiteral("(local)") : source, choice.kind);
      break;
  }
  if (choice.kind != DriverKind::SQLite) {
    if (!database.isEmpty()) addKey(keys, QStringLiteral("Database"), database, choice.kind);
    if (cs.integratedSecurity()) {
      keys.append(QStringLiteral("Trusted_Connection=Yes"));
    } else {
      addKey(keys, QStringLiteral("UID"), cs.value(QStringLiteral("User ID")), choice.kind);
      addKey(keys, QStringLiteral("PWD"), cs.value(QStringLiteral("Password")), choice.kind);
    }
    if (!choice.appName.isEmpty()) addKey(keys, QStringLiteral("APP"), choice.appName, choice.kind);
  }
  QString text = keys.join(u';') + u';';
  if (const QString extra = choice.options.trimmed(); !extra.isEmpty())
    text += extra.endsWith(u';') ? extra : extra + u';';
  return text;
}

}  // namespace db::odbc
