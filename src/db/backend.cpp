#include "db/backend.h"

#include "db/embedded/engine.h"
#include "db/error.h"

namespace db {

std::unique_ptr<Backend> openBackend(const ConnectionString& cs) {
  const QString source = cs.value(QStringLiteral("Data Source")).trimmed();
  if (source.compare(u"(embedded)", Qt::CaseInsensitive) == 0)
    return std::make_unique<embedded::Engine>(cs);
  throw Error(QStringLiteral("No engine can reach the data source '%1': this build knows the embedded "
                             "engine only (Data Source=(embedded)).").arg(source));
}

}  // namespace db
