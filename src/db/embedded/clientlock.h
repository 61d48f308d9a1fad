#pragma once
// The lock that tells the engine's clients of one database from a restore
// of it. Every client that has the database open holds a shared lock on the
// side file "<database file>-clients"; a restore takes it exclusively, so it
// replaces the file only while no client has it open, and a client opens it
// only while no restore is under way. The lock belongs to one open file
// (flock on Unix, LockFileEx on Windows), so two connections of one process
// stand in each other's way as two programs would; the operating system
// drops it when the process ends, however it ends.

#include <QString>
#include <QtGlobal>

namespace db::embedded {

class ClientLock {
 public:
  ClientLock() = default;
  ~ClientLock() { release(); }
  ClientLock(ClientLock&& other) noexcept;
  ClientLock& operator=(ClientLock&& other) noexcept;
  ClientLock(const ClientLock&) = delete;
  ClientLock& operator=(const ClientLock&) = delete;

  // The side file of a database file.
  static QString fileOf(const QString& databaseFile);

  // A client's lock, shared with the other clients. While a restore holds
  // the lock, tries again until `waitMs` have passed, then answers false.
  // The side file is created when missing; db::Error when it cannot be
  // opened. A lock held before is released first.
  bool acquireShared(const QString& databaseFile, int waitMs);
  // The restore's lock, at once or not at all: false while any client holds
  // the lock.
  bool tryExclusive(const QString& databaseFile);
  void release();
  bool isHeld() const { return file_ != kNone; }

 private:
  bool acquire(const QString& databaseFile, bool exclusive, int waitMs);

  // The open side file: a file descriptor, or a Windows HANDLE.
  static constexpr qintptr kNone = -1;
  qintptr file_ = kNone;
};

}  // namespace db::embedded
