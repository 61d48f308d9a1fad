#include "installer/files.h"

#include <QDir>
#include <QFileInfo>

#include <zip.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "db/sqldialect.h"
#include "installer/safewrite.h"
#include "platform/system.h"

namespace installer {

namespace {

const QString kArchiveName = QStringLiteral("quorix.zip");
#ifdef Q_OS_WIN
const QString kExeName = QStringLiteral("quorix.exe");
#else
const QString kExeName = QStringLiteral("quorix");
#endif

// The file type and the executable bits of a Unix mode, as the external
// attributes of an entry made on Unix carry them (in their upper half).
constexpr zip_uint32_t kUnixTypeMask = 0170000;
constexpr zip_uint32_t kUnixSymlink = 0120000;
constexpr zip_uint32_t kUnixExecBits = 0111;

// A folder given with '/' separators and without a separator at its end (a
// root keeps its own), so that "dir" and "dir/" give the same paths.
QString folderPath(const QString& folder) { return QDir::cleanPath(QDir::fromNativeSeparators(folder)); }

QString joinPath(const QString& folder, const QString& name) {
  const QString f = folderPath(folder);
  return f.endsWith(QLatin1Char('/')) ? f + name : f + QLatin1Char('/') + name;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The archive's file name as the archive reader takes it (UTF-8 on Windows).
QByteArray zipFileName(const QString& path) {
#ifdef Q_OS_WIN
  return path.toUtf8();
#else
  return QFile::encodeName(path);
#endif
}

QString zipText(zip_error_t* error) { return QString::fromUtf8(zip_error_strerror(error)); }

// An archive open for reading is closed without writing anything back.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

// Opens the archive for reading; the error of a file that cannot be opened
// carries the system's words.
Archive openArchive(const QString& path) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(zipFileName(path).constData(), 0, 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!zip) {
    if (source) zip_source_free(source);
    const QString text = zipText(&error);
    zip_error_fini(&error);
    throw InstallError(QStringLiteral("Cannot open the archive '%1': %2").arg(shown(path), text));
  }
  zip_error_fini(&error);
  return Archive(zip);
}

struct EntryCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using EntryReader = std::unique_ptr<zip_file_t, EntryCloser>;

struct Entry {
  zip_uint64_t index;
  QString name;
  QString path;                          // where it goes below the target
  bool folder;                           // the name ends in '/'
  std::optional<zip_uint32_t> unixMode;  // when the entry was made on Unix
};

bool hasDriveLetter(const QString& name) {
  return name.size() >= 2 && name[1] == QLatin1Char(':') &&
         ((name[0] >= QLatin1Char('A') && name[0] <= QLatin1Char('Z')) ||
          (name[0] >= QLatin1Char('a') && name[0] <= QLatin1Char('z')));
}

// The entries of the archive with the places they go to below `root`; throws
// for the first entry that may not be unpacked there.
std::vector<Entry> listEntries(zip_t* zip, const QString& archive, const QString& root) {
  const auto readFailed = [&] {
    return InstallError(
        QStringLiteral("Cannot read the archive '%1': %2").arg(shown(archive), zipText(zip_get_error(zip))));
  };
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  if (count < 0) throw readFailed();

  const QString rootPrefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* rawName = zip_get_name(zip, i, ZIP_FL_ENC_GUESS);
    if (!rawName) throw readFailed();
    Entry entry{i, QString::fromUtf8(rawName), {}, false, std::nullopt};
    const QString& name = entry.name;
    if (name.isEmpty())
      throw InstallError(QStringLiteral("The archive '%1' holds an entry without a name.").arg(shown(archive)));
    if (name.contains(QLatin1Char('\\')))
      throw InstallError(
          QStringLiteral("The archive entry '%1' holds a backslash; the installer accepts '/' as the only separator.")
              .arg(name));

    const QString outside = QStringLiteral("The archive entry '%1' would be written outside the installation folder.");
    if (name.startsWith(QLatin1Char('/')) || hasDriveLetter(name) ||
        name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
      throw InstallError(outside.arg(name));
    entry.folder = name.endsWith(QLatin1Char('/'));
    entry.path = QDir::cleanPath(rootPrefix + name);
    if (!entry.path.startsWith(rootPrefix) && !(entry.folder && entry.path == root))
      throw InstallError(outside.arg(name));

    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, i, 0, &system, &attributes) < 0) throw readFailed();
    if (system == ZIP_OPSYS_UNIX) {
      const zip_uint32_t mode = attributes >> 16;
      if ((mode & kUnixTypeMask) == kUnixSymlink)
        throw InstallError(
            QStringLiteral("The archive entry '%1' is a symbolic link; the installer does not unpack links.")
                .arg(name));
      if (mode != 0) entry.unixMode = mode;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Writes the entry under a temporary name beside its place, which takes the
// place of an earlier file only when the whole entry has been read.
void writeFile(zip_t* zip, const Entry& entry, const QString& root) {
  EntryReader reader(zip_fopen_index(zip, entry.index, 0));
  if (!reader)
    throw InstallError(
        QStringLiteral("Cannot unpack the archive entry '%1': %2").arg(entry.name, zipText(zip_get_error(zip))));

  FileBelow file(root, entry.path);
  std::array<char, 64 * 1024> buffer;
  for (;;) {
    const zip_int64_t got = zip_fread(reader.get(), buffer.data(), buffer.size());
    if (got < 0)
      throw InstallError(QStringLiteral("Cannot unpack the archive entry '%1': %2")
                             .arg(entry.name, zipText(zip_file_get_error(reader.get()))));
    if (got == 0) break;
    file.write(buffer.data(), got);
  }

  // On Unix the new file takes the executable bits the entry was packed
  // with, and the client program at the root is executable in any case.
  namespace fs = std::filesystem;
  PermissionChange permissions;
  if (entry.unixMode) {
    permissions.remove = static_cast<fs::perms>(kUnixExecBits);
    permissions.add = static_cast<fs::perms>(*entry.unixMode & kUnixExecBits);
  }
  if (entry.path == exePath(root))
    permissions.add |= fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                       fs::perms::others_exec;
  file.commit(permissions);
}

}  // namespace

QString installerDir() {
  QString dir = QDir::fromNativeSeparators(platform::programDir());
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

QString defaultTarget() {
  const QString folderName = QStringLiteral("Quorix Desk");
#ifdef Q_OS_WIN
  // The per-user programs folder, which needs no elevation to write.
  QString base = qEnvironmentVariable("LOCALAPPDATA");
  if (!base.isEmpty()) base = QDir(base).filePath(QStringLiteral("Programs"));
#else
  QString base = qEnvironmentVariable("HOME");
  if (!base.isEmpty()) base = QDir(base).filePath(QStringLiteral(".local/opt"));
#endif
  if (!base.endsWith(u'/') && !base.endsWith(u'\\')) base += QDir::separator();
  return QDir::toNativeSeparators(base + folderName);
}

QString archivePath() { return installerDir() + kArchiveName; }

QString absoluteTarget(const QString& target) { return folderPath(QFileInfo(target).absoluteFilePath()); }

QString scriptPath(const QString& target, db::Dialect dialect) {
  const QString name = db::sqlDialect(dialect).demoScript();
  const QString inTarget = joinPath(target, name);
  return QFileInfo(inTarget).isFile() ? inTarget : installerDir() + name;
}

QString exePath(const QString& target) { return joinPath(target, kExeName); }

void extractArchive(const QString& archive, const QString& target) {
  Archive zip = openArchive(archive);

  // Every name is checked, and every place for links, before the first file
  // is written.
  const QString root = folderPath(QFileInfo(target).absoluteFilePath());
  const std::vector<Entry> entries = listEntries(zip.get(), archive, root);
  for (const Entry& entry : entries) refuseLinksBelow(root, entry.path);

  makeFolderBelow(root, root);
  for (const Entry& entry : entries) {
    if (entry.folder)
      makeFolderBelow(root, entry.path);
    else
      writeFile(zip.get(), entry, root);
  }
}

}  // namespace installer
