// The shape both readers hand back, and the choice of reader by file name.

#include "reports/sheetreader.h"

#include <QFileInfo>

#include <algorithm>

#include "reports/error.h"

namespace reports {

namespace detail {

void tidySheet(Sheet& sheet) {
  for (QStringList& row : sheet)
    if (std::all_of(row.cbegin(), row.cend(), [](const QString& text) { return text.isEmpty(); })) row.clear();
  while (!sheet.isEmpty() && sheet.constLast().isEmpty()) sheet.removeLast();
}

}  // namespace detail

Sheet readSheetFile(const QString& path) {
  const QString ending = QFileInfo(path).suffix().toLower();
  if (ending == u"xlsx") return readXlsxFile(path);
  if (ending == u"csv" || ending == u"txt") return readCsvFile(path);
  throw Error(
      QStringLiteral("%1: only .xlsx, .csv and .txt files can be read; this one %2")
          .arg(path, ending.isEmpty() ? QStringLiteral("has no ending") : QStringLiteral("ends in .") + ending));
}

}  // namespace reports
