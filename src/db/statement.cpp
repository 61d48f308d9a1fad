#include "db/statement.h"

#include <QStringList>

namespace db {

QString statementLines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* s : lines) out.append(QString::fromUtf8(s));
  return out.join(QStringLiteral("\r\n"));
}

}  // namespace db
