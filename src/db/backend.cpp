#include "db/backend.h"

#include "db/embedded/engine.h"
#include "db/error.h"
#include "db/odbc/odbcbackend.h"

namespace db {

std::unique_ptr<Backend> openBackend(const ConnectionString& cs) {
  const QString source = cs.value(QStringLiteral("Data Source")).trimmed();
  if (source.compare(u"(embedded)", Qt::CaseInsensitive) == 0) return std::make_unique<embedded::Engine>(cs);
  return std::make_unique<odbc::OdbcBackend>(cs);
}

}  // namespace db
