#include "installer/shortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "installer/files.h"
#include "installer/messages.h"

#ifdef _WIN32
#  include <string>

#  include "installer/windows/shortcut_win.h"
#endif

namespace installer {
namespace {

// The picture a desktop entry shows, beside the program.
const QString kIconName = QStringLiteral("quorix.png");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString withSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool hasLineBreak(const QString& text) { return text.contains(u'\n') || text.contains(u'\r'); }

void refuseLineBreak(const QString& path) {
  if (hasLineBreak(path))
    throw InstallError(
        QStringLiteral("The path '%1' holds a line break; a shortcut cannot point to it.").arg(shown(path)));
}

#ifndef _WIN32
// A value of type string in a desktop entry: a backslash doubled, a tab and
// a leading blank written as escapes. Line breaks are refused before.
QString entryString(const QString& value) {
  QString out;
  out.reserve(value.size() + 8);
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c == u'\\')
      out += QStringLiteral("\\\\");
    else if (c == u'\t')
      out += QStringLiteral("\\t");
    else if (c == u' ' && i == 0)
      out += QStringLiteral("\\s");
    else
      out += c;
  }
  return out;
}

// One argument of the Exec key: in double quotes, with '"', '`', '$' and '\'
// after a backslash and '%' doubled, so that no character of a folder's name
// is read as a field code or by a shell. entryString() applies on top.
QString execArgument(const QString& argument) {
  QString out = QStringLiteral("\"");
  for (const QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      out += u'\\';
    else if (c == u'%')
      out += u'%';
    out += c;
  }
  return out + u'"';
}

QByteArray desktopEntry(const QString& program, const QString& workingFolder, const QString& name,
                        const QString& icon) {
  QStringList lines = {
      QStringLiteral("[Desktop Entry]"),
      QStringLiteral("Type=Application"),
      QStringLiteral("Name=") + entryString(name),
      QStringLiteral("Exec=") + entryString(execArgument(program)),
      QStringLiteral("Path=") + entryString(workingFolder),
  };
  if (!icon.isEmpty()) lines << QStringLiteral("Icon=") + entryString(icon);
  lines << QStringLiteral("Terminal=false") << QStringLiteral("Categories=Office;");
  return (lines.join(u'\n') + u'\n').toUtf8();
}
#endif

}  // namespace

QString shortcutFileName() {
#ifdef _WIN32
  return QStringLiteral("Quorix Desk.lnk");
#else
  return QStringLiteral("quorix-desk.desktop");
#endif
}

QString SpecialFolder(ShellFolder folder) {
#ifdef _WIN32
  const auto path = windows::userFolderPath(folder == ShellFolder::Desktop ? windows::UserFolder::Desktop
                                                                           : windows::UserFolder::Programs);
  if (!path) return {};
  return withSlash(QDir::fromNativeSeparators(QString::fromStdWString(*path)));
#else
  QString path;
  if (folder == ShellFolder::Desktop) {
    path = qEnvironmentVariable("XDG_DESKTOP_DIR");
    if (path.isEmpty()) path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  } else {
    path = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  }
  if (path.isEmpty() || !QDir().mkpath(path)) return {};
  return withSlash(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
#endif
}

void MakeShortcut(const QString& linkPath, const QString& program, const QString& workingFolder,
                  const QString& description) {
  for (const QString& path : {linkPath, program, workingFolder}) refuseLineBreak(path);
#ifdef _WIN32
  std::wstring error;
  if (!windows::createShellLink(
          QDir::toNativeSeparators(linkPath).toStdWString(), QDir::toNativeSeparators(program).toStdWString(),
          QDir::toNativeSeparators(workingFolder).toStdWString(), description.toStdWString(), 0, error))
    throw InstallError(
        QStringLiteral("Cannot create the shortcut '%1': %2").arg(shown(linkPath), QString::fromStdWString(error)));
#else
  const QString icon = QFileInfo(program).dir().filePath(kIconName);
  const QByteArray text =
      desktopEntry(program, workingFolder, description, QFileInfo(icon).isFile() ? icon : QString());
  QSaveFile file(linkPath);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw InstallError(QStringLiteral("Cannot create the shortcut '%1': %2").arg(shown(linkPath), file.errorString()));
  QFile written(linkPath);
  if (!written.setPermissions(written.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser))
    throw InstallError(
        QStringLiteral("Cannot make the shortcut '%1' executable: %2").arg(shown(linkPath), written.errorString()));
#endif
}

QStringList MakeShortcuts(const QString& target, const ShortcutChoice& choice, const QString& languageCode) {
  const QString folder = absoluteTarget(target);
  refuseLineBreak(folder);
  const QString program = exePath(folder);
  if (!QFileInfo(program).isFile()) throw InstallError(messageText(QStringLiteral("MissingExeShortcut"), languageCode));
  const QString workingFolder = withSlash(folder);

  QStringList written;
  if (choice.desktop) {
    if (const QString desktop = SpecialFolder(ShellFolder::Desktop); !desktop.isEmpty()) {
      MakeShortcut(desktop + shortcutFileName(), program, workingFolder, kShortcutName);
      written << desktop + shortcutFileName();
    }
  }
  if (choice.programsMenu) {
    if (QString menu = SpecialFolder(ShellFolder::Programs); !menu.isEmpty()) {
#ifdef _WIN32
      // The Start menu keeps the link in a folder of the program's own.
      menu += kShortcutName + QLatin1Char('/');
      if (!QDir().mkpath(menu)) throw InstallError(QStringLiteral("Cannot create the folder '%1'.").arg(shown(menu)));
#endif
      MakeShortcut(menu + shortcutFileName(), program, workingFolder, kShortcutName);
      written << menu + shortcutFileName();
    }
  }
  return written;
}

}  // namespace installer
