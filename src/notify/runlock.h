#pragma once
// One run of quorix-notify at a time per register: two runs started
// together would each read the notices not yet sent and send them both.
//
// On the embedded engine the lock is a file beside the database in the
// data folder (".<database file>.notify-lock", private); a lock left by a
// run that died is taken over. On a server it is an application lock of the
// session (sp_getapplock) named after the database, which the server lets
// go when the connection ends, however the run ends.
#include <QString>
#include <memory>

class QLockFile;

namespace db {
class Connection;
}

namespace notify {

// The name of the server's application lock of a register (its name in
// small letters, whatever letter case the server answers with).
QString runLockResource(const QString& database);

class RunLock {
 public:
  RunLock();
  ~RunLock();  // lets the lock go
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // Takes the lock of the register `c` is open on, waiting at most
  // `waitSeconds` for a run that holds it. Empty when taken; else why not
  // (another run holds it, the lock file cannot be made), in English.
  // Throws db::Error when the server refuses the statement.
  QString take(db::Connection& c, int waitSeconds);

 private:
  std::unique_ptr<QLockFile> file_;
  db::Connection* server_ = nullptr;
  QString resource_;
};

}  // namespace notify
