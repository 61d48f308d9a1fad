#include "app/passwordstore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace app {
namespace {

const QString kService = QStringLiteral("Quorix Desk");

// Runs `job` to its end. False when it could not run or failed with an error
// other than those listed in `accepted`.
bool run(QKeychain::Job& job, std::initializer_list<QKeychain::Error> accepted = {}) {
  if (!QCoreApplication::instance()) return false;
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  bool done = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    done = true;
    loop.quit();
  });
  job.start();
  if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (job.error() == QKeychain::NoError) return true;
  for (QKeychain::Error e : accepted)
    if (job.error() == e) return true;
  return false;
}

}  // namespace

bool KeychainPasswordStore::store(const QString& key, const QString& password) {
  QKeychain::WritePasswordJob job(kService);
  job.setKey(key);
  job.setTextData(password);
  return run(job);
}

std::optional<QString> KeychainPasswordStore::load(const QString& key) {
  QKeychain::ReadPasswordJob job(kService);
  job.setKey(key);
  if (!run(job)) return std::nullopt;
  return job.textData();
}

bool KeychainPasswordStore::remove(const QString& key) {
  QKeychain::DeletePasswordJob job(kService);
  job.setKey(key);
  return run(job, {QKeychain::EntryNotFound});
}

bool MemoryPasswordStore::store(const QString& key, const QString& password) {
  if (!available) return false;
  entries.insert(key, password);
  return true;
}

std::optional<QString> MemoryPasswordStore::load(const QString& key) {
  if (!available || !entries.contains(key)) return std::nullopt;
  return entries.value(key);
}

bool MemoryPasswordStore::remove(const QString& key) {
  if (!available) return false;
  entries.remove(key);
  return true;
}

}  // namespace app
