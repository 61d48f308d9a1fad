#include "registry/lookups.h"

#include "db/connection.h"
#include "register/statements.h"

namespace registry {

RegisterLookups::RegisterLookups(db::Connection* connection)
    : qContacts(connection), qDepts(connection), qAlowedDepts(connection), qCat(connection) {
  qContacts.setObjectName(QStringLiteral("qContacts"));
  qDepts.setObjectName(QStringLiteral("qDepts"));
  qAlowedDepts.setObjectName(QStringLiteral("qAlowedDepts"));
  qCat.setObjectName(QStringLiteral("qCat"));
}

void RegisterLookups::read() {
  const db::Dialect dialect = qContacts.connection()->dialect();
  auto reopen = [&](db::Dataset& ds, const db::Statement& s) {
    ds.close();
    ds.setSql(s.text(dialect));
    ds.open();
    ds.first();
  };
  reopen(qContacts, registry::qContacts());
  reopen(qDepts, registry::qDepts());
  reopen(qAlowedDepts, registry::qAlowedDepts());
  reopen(qCat, registry::qCat());
}

}  // namespace registry
