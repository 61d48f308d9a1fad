#pragma once
// A table written to a new workbook in the export folder and opened with the
// desktop's program for workbooks: the way every export of the client ends.

#include <QString>
#include <functional>

#include "reports/table.h"

class QWidget;

namespace registry {

// Makes the table (under a wait cursor), writes it as sheet `sheetName` of a
// new workbook named after `prefix` and opens it. A failure of the table or
// the file is shown to the user over `owner`, and so is the file's place when
// no program opens it.
void exportWorkbook(QWidget* owner, const std::function<reports::Table()>& makeTable, const QString& prefix,
                    const QString& sheetName);

}  // namespace registry
