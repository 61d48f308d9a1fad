#include "db/backend.h"

#include "db/embedded/engine.h"
#include "db/error.h"
#include "db/odbc/odbcbackend.h"
#include "db/rowstore.h"

namespace db {

void StatementCursorBase::drain() {
  try {
    while (fetch(4096)) {
    }
  } catch (const Error&) {
  }
}

void StatementCursorBase::detach() {
  if (reading()) error_ = QStringLiteral("The connection was closed before all rows of the query were read.");
  end();
}

bool ResultCursor::fetch(int maxRows) {
  if (!target_) throw Error(QStringLiteral("The cursor has no row store."));
  const qsizetype end = qMin(result_.rows.size(), next_ + qMax(0, maxRows));
  for (; next_ < end; ++next_) {
    target_->append(result_.rows[next_]);
    result_.rows[next_] = QVariantList();
  }
  return next_ < result_.rows.size();
}

Dialect dataSourceDialect(const QString& dataSource) {
  return dataSource.trimmed().compare(u"(embedded)", Qt::CaseInsensitive) == 0 ? Dialect::Embedded : Dialect::TSql;
}

std::unique_ptr<Backend> openBackend(const ConnectionString& cs) {
  const QString source = cs.value(QStringLiteral("Data Source")).trimmed();
  if (dataSourceDialect(source) == Dialect::Embedded) return std::make_unique<embedded::Engine>(cs);
  return std::make_unique<odbc::OdbcBackend>(cs);
}

}  // namespace db
