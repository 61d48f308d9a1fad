#include "db/embedded/clientlock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#ifdef Q_OS_WIN
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  include <windows.h>
#else
#  include <cerrno>
#  include <cstring>
#  include <fcntl.h>
#  include <sys/file.h>
#  include <unistd.h>
#endif

#include "db/error.h"

namespace db::embedded {
namespace {

// How often a client that waits for a restore looks again.
constexpr auto kRetryInterval = std::chrono::milliseconds(20);

enum class Attempt { Locked, Busy };

[[noreturn]] void cannotOpen(const QString& sideFile, const QString& reason) {
  throw Error(QStringLiteral("Cannot open the lock file '%1': %2").arg(QDir::toNativeSeparators(sideFile), reason));
}

[[noreturn]] void cannotLock(const QString& sideFile, const QString& reason) {
  throw Error(QStringLiteral("Cannot lock the file '%1': %2").arg(QDir::toNativeSeparators(sideFile), reason));
}

#ifdef Q_OS_WIN

QString systemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const QString message =
      n ? QString::fromWCharArray(text, int(n)).trimmed() : QStringLiteral("system error %1").arg(code);
  LocalFree(text);
  return message;
}

qintptr openSideFile(const QString& sideFile) {
  const std::wstring name = QDir::toNativeSeparators(sideFile).toStdWString();
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  // An account that may only read the data folder locks a side file that
  // is there already.
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
    h = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) cannotOpen(sideFile, systemMessage(GetLastError()));
  return reinterpret_cast<qintptr>(h);
}

void closeSideFile(qintptr file) { CloseHandle(reinterpret_cast<HANDLE>(file)); }

// The first byte of the file is the lock; a lock may lie past the end of a
// file, so the side file stays empty.
Attempt tryLock(qintptr file, bool exclusive, const QString& sideFile) {
  OVERLAPPED at = {};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(reinterpret_cast<HANDLE>(file), flags, 0, 1, 0, &at)) return Attempt::Locked;
  const DWORD code = GetLastError();
  if (code == ERROR_LOCK_VIOLATION) return Attempt::Busy;
  cannotLock(sideFile, systemMessage(code));
}

void unlock(qintptr file) {
  OVERLAPPED at = {};
  UnlockFileEx(reinterpret_cast<HANDLE>(file), 0, 1, 0, &at);
}

#else

qintptr openSideFile(const QString& sideFile) {
  const QByteArray name = QFile::encodeName(sideFile);
  int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // An account that may only read the data folder locks a side file that
  // is there already: flock needs no write access.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) cannotOpen(sideFile, QString::fromLocal8Bit(std::strerror(errno)));
  return fd;
}

void closeSideFile(qintptr file) { ::close(int(file)); }

// flock, not fcntl: an flock lock belongs to the open file, so a second
// connection of the same process is refused as another program would be,
// and closing some other descriptor of the file does not drop it.
Attempt tryLock(qintptr file, bool exclusive, const QString& sideFile) {
  while (true) {
    if (::flock(int(file), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return Attempt::Locked;
    if (errno == EWOULDBLOCK) return Attempt::Busy;
    if (errno != EINTR) cannotLock(sideFile, QString::fromLocal8Bit(std::strerror(errno)));
  }
}

void unlock(qintptr file) { ::flock(int(file), LOCK_UN); }

#endif

}  // namespace

ClientLock::ClientLock(ClientLock&& other) noexcept : file_(std::exchange(other.file_, kNone)) {}

ClientLock& ClientLock::operator=(ClientLock&& other) noexcept {
  if (this != &other) {
    release();
    file_ = std::exchange(other.file_, kNone);
  }
  return *this;
}

QString ClientLock::fileOf(const QString& databaseFile) { return databaseFile + QStringLiteral("-clients"); }

bool ClientLock::acquireShared(const QString& databaseFile, int waitMs) { return acquire(databaseFile, false, waitMs); }

bool ClientLock::tryExclusive(const QString& databaseFile) { return acquire(databaseFile, true, 0); }

bool ClientLock::acquire(const QString& databaseFile, bool exclusive, int waitMs) {
  release();
  const QString sideFile = fileOf(databaseFile);
  const qintptr file = openSideFile(sideFile);
  try {
    const QDeadlineTimer deadline(std::max(waitMs, 0));
    while (tryLock(file, exclusive, sideFile) == Attempt::Busy) {
      if (deadline.hasExpired()) {
        closeSideFile(file);
        return false;
      }
      std::this_thread::sleep_for(kRetryInterval);
    }
  } catch (...) {
    closeSideFile(file);
    throw;
  }
  file_ = file;
  return true;
}

void ClientLock::release() {
  if (file_ == kNone) return;
  unlock(file_);
  closeSideFile(file_);
  file_ = kNone;
}

}  // namespace db::embedded
