#pragma once
// Connection strings in the OLE DB form "Key=value;Key=value;".
//
// Keys are compared without regard to letter case; a later key replaces an
// earlier one. A value that holds ";", "=", quotes or outer blanks is written
// in double quotes with inner double quotes doubled, so a value typed by a
// user always stays one value and can never add or replace another key.

#include <QList>
#include <QString>
#include <utility>

namespace db {

class ConnectionString {
 public:
  ConnectionString() = default;

  // Throws db::Error on text that is not a connection string (a key without
  // "=", an unterminated quote, text after a closing quote).
  static ConnectionString parse(const QString& text);

  bool contains(const QString& key) const;
  QString value(const QString& key) const;  // empty when absent
  void set(const QString& key, const QString& value);
  void remove(const QString& key);
  const QList<std::pair<QString, QString>>& items() const { return items_; }

  QString toString() const;
  static QString quoteValue(const QString& value);

  // Integrated Security=SSPI (or true/yes): sign in as the account that runs
  // the program.
  bool integratedSecurity() const;

 private:
  int indexOf(const QString& key) const;
  QList<std::pair<QString, QString>> items_;
};

}  // namespace db
