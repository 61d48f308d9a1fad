#include "registry/exportworkbook.h"

#include "lang/errortext.h"
#include "lang/language.h"
#include "platform/system.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shell.h"
#include "platform/ui/waitcursor.h"
#include "reports/error.h"
#include "reports/exportpath.h"
#include "reports/xlsx.h"

namespace registry {

void exportWorkbook(QWidget* owner, const std::function<reports::Table()>& makeTable, const QString& prefix,
                    const QString& sheetName) {
  QString path;
  try {
    const platform::WaitCursor wait;
    {
      const reports::Table table = makeTable();
      path = reports::newExportPath(prefix);
      reports::writeWorkbook(table, sheetName, path);
    }
    platform::releaseFreedMemory();  // the table's, while the wait cursor shows
  } catch (const reports::Error& e) {
    platform::releaseFreedMemory();
    platform::MessageBox::show(
        owner, lang::TranslateText(lang::kMsgExportFailed) + QStringLiteral("\r\n") + lang::errorText(e),
        platform::MessageBox::Icon::Error);
    return;
  }
  // Without a program for workbooks the user still learns where it is.
  if (!platform::shellOpen(path))
    platform::MessageBox::show(owner, lang::TranslateText(lang::kMsgExportNoViewer).arg(path),
                               platform::MessageBox::Icon::Warning);
}

}  // namespace registry
