// The export of the register's dates to a calendar file.

#include <QDir>
#include <QFileInfo>

#include "db/error.h"
#include "lang/errortext.h"
#include "lang/language.h"
#include "platform/settingsfile.h"
#include "platform/system.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"
#include "register/calendar.h"
#include "registry/exportworkbook.h"
#include "registry/mainwindow.h"
#include "registry/reportcommands.h"
#include "reports/amount.h"
#include "reports/error.h"
#include "reports/exportpath.h"

namespace registry {
namespace {

// "<database>.ics", with what no file name may hold replaced.
QString calendarFileName(const QString& database) {
  QString name = database.trimmed();
  for (QChar& c : name)
    if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
  if (name.isEmpty() || name.startsWith(u'.')) name.prepend(QStringLiteral("calendar"));
  return name + QStringLiteral(".ics");
}

}  // namespace

void ReportCommands::miExportCalendarClick() {
  db::Connection& connection = window_->connection();
  if (!connection.isOpen()) return;
  QString folder = lastExportFolder();
  if (folder.isEmpty()) {
    folder = reports::exportDir();
    // Where it cannot be made, the chooser starts elsewhere and says so.
    platform::makePrivateDir(folder);
  }
  const std::optional<QString> chosen =
      platform::FileDialog::saveFile(window_, lang::TranslateText(lang::kCalendarSaveTitle),
                                     QDir::toNativeSeparators(folder + u'/' + calendarFileName(connection.database())),
                                     lang::TranslateText(lang::kCalendarFilter));
  if (!chosen) return;
  QString path = QDir::fromNativeSeparators(*chosen);
  if (QFileInfo(path).suffix().isEmpty()) {
    // The chooser asked about the name typed, not about this one: a file of
    // this name is replaced only when the user says so.
    path += QStringLiteral(".ics");
    if (const QFileInfo there(path);
        there.exists() && !there.isDir() &&
        !platform::MessageBox::ask(window_,
                                   lang::TranslateText(lang::kMsgReplaceFile).arg(QDir::toNativeSeparators(path))))
      return;
  }
  // reports::Error names the file, db::Error says what the server said.
  auto failed = [this](const std::exception& e) {
    platform::MessageBox::show(window_,
                               lang::TranslateText(lang::kCalendarFailed) + QStringLiteral("\r\n") + lang::errorText(e),
                               platform::MessageBox::Icon::Error);
  };
  int events = 0;
  try {
    const platform::WaitCursor wait;
    events = writeRegisterCalendar(connection, path);
  } catch (const reports::Error& e) {
    failed(e);
    return;
  } catch (const db::Error& e) {
    failed(e);
    return;
  }
  const QString written = QFileInfo(path).absolutePath();
  try {
    // The folder of the calendar is where the next export starts; the export
    // folder of the cache is the default, never remembered.
    platform::writeExportFolder(QDir::cleanPath(written) == QDir::cleanPath(reports::exportDir())
                                    ? QString()
                                    : QDir::toNativeSeparators(written));
  } catch (const std::exception&) {
    // Only the next chooser's start is lost.
  }
  platform::MessageBox::show(
      window_,
      lang::TranslateText(lang::kCalendarDone).arg(reports::toLocalWhole(events), QDir::toNativeSeparators(path)));
}

}  // namespace registry
