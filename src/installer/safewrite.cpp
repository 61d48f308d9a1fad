#include "installer/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <system_error>
#include <utility>

#include "installer/files.h"

#ifdef Q_OS_UNIX
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>

#  include <cerrno>
#else
#  include <QSaveFile>
#endif

#ifdef Q_OS_WIN
#  include <windows.h>
#endif

namespace installer {
namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

QString systemText(const std::error_code& error) { return QString::fromLocal8Bit(error.message()); }

QString cleaned(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

QString joined(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

InstallError linkRefused(const QString& path) {
#ifdef Q_OS_WIN
  const QString link = QStringLiteral("a symbolic link or junction");
#else
  const QString link = QStringLiteral("a symbolic link");
#endif
  return InstallError(
      QStringLiteral("'%1' is %2; the installer does not write through links and stops here.").arg(shown(path), link));
}

InstallError cannotWrite(const QString& path, const QString& why) {
  return InstallError(QStringLiteral("Cannot write the file '%1': %2").arg(shown(path), why));
}

InstallError cannotCreateFolder(const QString& path, const QString& why) {
  return InstallError(QStringLiteral("Cannot create the folder '%1': %2").arg(shown(path), why));
}

// The parts of `path` below `root`, outermost first.
QStringList partsBelow(const QString& root, const QString& path) {
  const QString r = cleaned(root), p = cleaned(path);
  const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
  if (p == r) return {};
  if (!p.startsWith(prefix))
    throw InstallError(QStringLiteral("'%1' does not lie in the folder '%2'.").arg(shown(path), shown(root)));
  return p.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The root, made when it is missing (through whatever links lead to it).
void makeRoot(const QString& root) {
  std::error_code error;
  std::filesystem::create_directories(fsPath(root), error);
  if (error) throw cannotCreateFolder(root, systemText(error));
}

enum class Kind { Missing, Link, Other };

#ifdef Q_OS_WIN
// Only symbolic links and junctions lead elsewhere; other reparse points
// (files kept in the cloud, deduplicated ones) are the file itself.
Kind kindOf(const QString& path) {
  WIN32_FIND_DATAW data;
  const HANDLE found = FindFirstFileW(reinterpret_cast<const wchar_t*>(shown(path).utf16()), &data);
  if (found == INVALID_HANDLE_VALUE) return Kind::Missing;
  FindClose(found);
  const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                    (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK || data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
  return link ? Kind::Link : Kind::Other;
}
#else
Kind kindOf(const QString& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(fsPath(path), error);
  if (error || !std::filesystem::exists(status)) return Kind::Missing;
  return std::filesystem::is_symlink(status) ? Kind::Link : Kind::Other;
}
#endif

#ifdef Q_OS_UNIX

QString errnoText(int error) { return systemText(std::error_code(error, std::generic_category())); }

// A file descriptor, closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

bool isLinkAt(int folder, const QByteArray& name) {
  struct stat st {};
  return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// The root, reached as it is (links included).
Fd openRoot(const QString& root, bool create) {
  if (create) makeRoot(root);
  Fd fd(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0 && !(errno == ENOENT && !create))
    throw InstallError(QStringLiteral("Cannot open the folder '%1': %2").arg(shown(root), errnoText(errno)));
  return fd;
}

// The folder `parts` below `root`, each part entered by its handle without
// following a link; missing folders are made when `create`, else an invalid
// handle answers that one is missing.
Fd openFolder(const QString& root, const QStringList& parts, bool create) {
  Fd folder = openRoot(root, create);
  QString at = cleaned(root);
  for (const QString& part : parts) {
    if (folder.get() < 0) return folder;
    at = joined(at, part);
    const QByteArray name = QFile::encodeName(part);
    for (bool made = false;;) {
      Fd next(::openat(folder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (next.get() >= 0) {
        folder = std::move(next);
        break;
      }
      const int error = errno;
      if (error == ENOENT && !create) return Fd();
      if (error == ENOENT && !made) {
        if (::mkdirat(folder.get(), name.constData(), 0777) != 0 && errno != EEXIST)
          throw cannotCreateFolder(at, errnoText(errno));
        made = true;
        continue;
      }
      if (isLinkAt(folder.get(), name)) throw linkRefused(at);
      throw InstallError(QStringLiteral("Cannot open the folder '%1': %2").arg(shown(at), errnoText(error)));
    }
  }
  return folder;
}

#endif

}  // namespace

void refuseLinksBelow(const QString& root, const QString& path) {
  QString at = cleaned(root);
  for (const QString& part : partsBelow(root, path)) {
    at = joined(at, part);
    switch (kindOf(at)) {
      case Kind::Missing: return;
      case Kind::Link: throw linkRefused(at);
      case Kind::Other: break;
    }
  }
}

bool isOwnFolderLink(const QString& folder) {
#ifdef Q_OS_UNIX
  const QByteArray name = QFile::encodeName(folder);
  struct stat link {
  }, target{};
  return ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid == ::geteuid() &&
         ::stat(name.constData(), &target) == 0 && S_ISDIR(target.st_mode) && target.st_uid == ::geteuid();
#else
  return kindOf(folder) == Kind::Link && QFileInfo(folder).isDir();
#endif
}

#ifdef Q_OS_UNIX

void makeFolderBelow(const QString& root, const QString& path) { openFolder(root, partsBelow(root, path), true); }

std::optional<QByteArray> readFileBelow(const QString& root, const QString& path) {
  QStringList parts = partsBelow(root, path);
  if (parts.isEmpty()) throw InstallError(QStringLiteral("'%1' is a folder, not a file.").arg(shown(path)));
  const QByteArray name = QFile::encodeName(parts.takeLast());
  const Fd folder = openFolder(root, parts, false);
  if (folder.get() < 0) return std::nullopt;

  const auto readFailed = [&](int error) {
    return InstallError(QStringLiteral("Cannot read the file '%1': %2").arg(shown(path), errnoText(error)));
  };
  const Fd file(::openat(folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (file.get() < 0) {
    const int error = errno;
    if (error == ENOENT) return std::nullopt;
    if (isLinkAt(folder.get(), name)) throw linkRefused(path);
    throw readFailed(error);
  }
  QByteArray bytes;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw readFailed(errno);
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

struct FileBelow::State {
  QString path;
  Fd folder, file;
  QByteArray name, temporary;
  bool committed = false;
};

FileBelow::FileBelow(const QString& root, const QString& path) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = cleaned(path);
  QStringList parts = partsBelow(root, path);
  if (parts.isEmpty()) throw cannotWrite(path, QStringLiteral("it is the folder itself"));
  s.name = QFile::encodeName(parts.takeLast());
  s.folder = openFolder(root, parts, true);
  // A new name each time, which nothing else holds yet.
  for (int attempt = 0; s.file.get() < 0; ++attempt) {
    s.temporary = s.name + '.' + QByteArray::number(QRandomGenerator::global()->generate64() % 0x1000000000, 36);
    s.file = Fd(
        ::openat(s.folder.get(), s.temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (s.file.get() < 0 && (errno != EEXIST || attempt == 100)) throw cannotWrite(path, errnoText(errno));
  }
}

FileBelow::~FileBelow() {
  State& s = *state_;
  s.file.reset();
  if (!s.committed && !s.temporary.isEmpty()) ::unlinkat(s.folder.get(), s.temporary.constData(), 0);
}

void FileBelow::write(const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t done = ::write(state_->file.get(), data, static_cast<size_t>(size));
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) throw cannotWrite(state_->path, errnoText(errno));
    data += done;
    size -= done;
  }
}

void FileBelow::commit(const PermissionChange& change) {
  State& s = *state_;
  // The file replaced gives its permission bits (never set-user or -group
  // ID: the new file may have another owner); a link at the place refuses
  // it.
  struct stat old {};
  const bool replacing = ::fstatat(s.folder.get(), s.name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing && S_ISLNK(old.st_mode)) throw linkRefused(s.path);
  struct stat made {};
  if (::fstat(s.file.get(), &made) != 0) throw cannotWrite(s.path, errnoText(errno));
  mode_t mode = (replacing && S_ISREG(old.st_mode) ? old.st_mode : made.st_mode) & 0777;
  mode = (mode & ~static_cast<mode_t>(change.remove)) | static_cast<mode_t>(change.add);
  if (::fchmod(s.file.get(), mode) != 0 || ::fsync(s.file.get()) != 0) throw cannotWrite(s.path, errnoText(errno));
  if (::close(s.file.release()) != 0) throw cannotWrite(s.path, errnoText(errno));
  if (::renameat(s.folder.get(), s.temporary.constData(), s.folder.get(), s.name.constData()) != 0)
    throw cannotWrite(s.path, errnoText(errno));
  s.committed = true;
}

#else

void makeFolderBelow(const QString& root, const QString& path) {
  refuseLinksBelow(root, path);
  makeRoot(path);
  refuseLinksBelow(root, path);
}

std::optional<QByteArray> readFileBelow(const QString& root, const QString& path) {
  refuseLinksBelow(root, path);
  QFile file(path);
  if (!QFileInfo::exists(path)) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly))
    throw InstallError(QStringLiteral("Cannot read the file '%1': %2").arg(shown(path), file.errorString()));
  return file.readAll();
}

struct FileBelow::State {
  QString root, path;
  QSaveFile file;
};

FileBelow::FileBelow(const QString& root, const QString& path) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.root = root;
  s.path = cleaned(path);
  if (partsBelow(root, path).isEmpty()) throw cannotWrite(path, QStringLiteral("it is the folder itself"));
  makeFolderBelow(root, QFileInfo(s.path).path());
  // Checked right before the file is opened beside its place.
  refuseLinksBelow(root, s.path);
  s.file.setFileName(s.path);
  if (!s.file.open(QIODevice::WriteOnly)) throw cannotWrite(s.path, s.file.errorString());
}

FileBelow::~FileBelow() = default;  // an uncommitted QSaveFile removes its file

void FileBelow::write(const char* data, qint64 size) {
  if (state_->file.write(data, size) != size) throw cannotWrite(state_->path, state_->file.errorString());
}

void FileBelow::commit(const PermissionChange&) {
  State& s = *state_;
  refuseLinksBelow(s.root, s.path);
  if (!s.file.commit()) throw cannotWrite(s.path, s.file.errorString());
}

#endif

}  // namespace installer
