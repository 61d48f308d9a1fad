#pragma once
// A table written to a workbook the user chooses the place of and opened with
// the desktop's program for workbooks: the way every export of the client
// ends.

#include <QString>
#include <functional>

#include "reports/table.h"

class QWidget;

namespace registry {

// Asks where to save (platform::FileDialog; the folder of the last export,
// else the export folder of the cache, with a new name after `prefix`),
// makes the table and writes it as sheet `sheetName`, with a progress bar
// counting the rows over `owner` and a Cancel that leaves no file behind,
// then opens the workbook. A failure of the table or the file is shown to the
// user over `owner`, and so is the file's place when no program opens it
// (platform::openOrTell). `running` is told true when the work starts and
// false when it ends, whichever way: the caller disables its command
// meanwhile. A second export asked for while one runs does nothing.
void exportWorkbook(QWidget* owner, const std::function<reports::Table()>& makeTable, const QString& prefix,
                    const QString& sheetName, const std::function<void(bool running)>& running = {});

// The folder the save chooser starts in: the one the last export went to,
// when it is still there; empty for the export folder of the cache.
QString lastExportFolder();

}  // namespace registry
