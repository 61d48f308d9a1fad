#pragma once

#include <QString>

namespace reports {

// The folder exports go to: QuorixDesk/exports in the user's cache folder
// ($XDG_CACHE_HOME, else ~/.cache; %LOCALAPPDATA% on Windows).
QString exportDir();

// Makes a new, empty file for an export in exportDir() and answers its path:
// <baseName>-yyyyMMdd-HHmmss.xlsx by the local time, with -2, -3... before the
// extension when that name is taken. The folder is made when missing and is
// the user's alone (mode 0700), so is the file (0600); the file is always a
// new one, never one that was there. Older exports are left alone. Throws
// reports::Error when baseName is no plain file name or the folder or the
// file cannot be made.
QString newExportPath(const QString& baseName);

// The name an export would take in `folder` (exportDir() when empty), as
// newExportPath() names it, where no file is: nothing is made but the
// export folder, as newExportPath() makes it, when it is the one. Throws
// reports::Error when baseName is no plain file name, the export folder
// cannot be made or every name is taken.
QString suggestedExportPath(const QString& baseName, const QString& folder = {});

}  // namespace reports
