#pragma once
// Where a saved sign-in keeps its password: the operating system's credential
// store, never the settings file. Every operation may find the store
// unavailable (no keyring service, access refused); the caller then simply
// goes without a saved password.

#include <QMap>
#include <QString>

#include <optional>

namespace app {

class PasswordStore {
 public:
  virtual ~PasswordStore() = default;
  // Keeps `password` under `key`; false when the store is unavailable or
  // refuses it.
  virtual bool store(const QString& key, const QString& password) = 0;
  // The password kept under `key`; nullopt when there is none or the store is
  // unavailable.
  virtual std::optional<QString> load(const QString& key) = 0;
  // Forgets the entry of `key`; true when no entry is left (also when there
  // was none), false when the store is unavailable or refuses.
  virtual bool remove(const QString& key) = 0;
};

// The operating system's credential store through QtKeychain, under the
// service name "Quorix Desk". Each call waits for its job in a local event
// loop (user input is held back meanwhile); any job error counts as
// "unavailable".
class KeychainPasswordStore final : public PasswordStore {
 public:
  bool store(const QString& key, const QString& password) override;
  std::optional<QString> load(const QString& key) override;
  bool remove(const QString& key) override;
};

// A store in memory, for tests. With `available` false it behaves like a
// system without a credential store.
class MemoryPasswordStore final : public PasswordStore {
 public:
  bool store(const QString& key, const QString& password) override;
  std::optional<QString> load(const QString& key) override;
  bool remove(const QString& key) override;

  bool available = true;
  QMap<QString, QString> entries;
};

}  // namespace app
