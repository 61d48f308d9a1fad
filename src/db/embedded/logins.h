#pragma once
// The SQL logins of the embedded engine, kept in the master catalog
// (master.sqlite in the data folder) as salted Argon2id hashes.

#include <QString>

namespace db::embedded {

class Logins {
 public:
  explicit Logins(const QString& dataDir);

  QString masterPath() const;
  // Creates the data folder and the master catalog when missing.
  void ensureMaster() const;

  // The login's name as created when name and password match, else empty.
  // A missing master catalog knows no login.
  QString verify(const QString& name, const QString& password) const;

  bool exists(const QString& name) const;
  // The login's name as it was created (any letter case finds it); empty
  // when there is no such login.
  QString nameOf(const QString& name) const;
  void create(const QString& name, const QString& password, bool ifNotExists) const;
  void setPassword(const QString& name, const QString& password) const;
  void drop(const QString& name, bool ifExists) const;

 private:
  QString dataDir_;
};

// A salted, slow hash of a password, and its check.
QString hashPassword(const QString& password);
bool checkPassword(const QString& hash, const QString& password);

}  // namespace db::embedded
