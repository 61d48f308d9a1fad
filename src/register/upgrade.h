#pragma once
// Bringing a register made by an earlier version up to date: what the
// creation script of its engine makes and the register lacks is added, the
// data it holds kept.
//
// Everything is read from the creation script (db::SqlDialect::demoScript,
// beside the programs), so that the script stays the one description of a
// register:
// - every table of the script that the register lacks is made as the script
//   makes it, with the script's indexes, grants and reference rows for it
//   (LicTerms, LicSettings with DefaultCurrency and EscalationDays);
// - every column of the script's tables that the register's table lacks is
//   added (ALTER TABLE ... ADD with the script's definition); rows that are
//   there take the column's default where it has one;
// - a currency column added to licenses is filled with the register's
//   default currency in the records that have a cost, so that no stored cost
//   is left without a code;
// - the triggers are made again from the script's trigger batches (dropped
//   first, where the script does not drop them itself), so that the change
//   log of licenses lists every column and LicTerms has its log trigger.
// What the register has already is left as it is: a second run finds
// nothing to do. The work runs in one transaction, which both engines take
// whole (tables, columns, triggers and grants included): when a step fails
// the register is left as it was.
//
// Only a login that may change the register's tables can do it: on the
// embedded engine its administrator (the data folder's owner) or a server
// administrator, on a T-SQL server a server administrator or the database's
// owner (mayUpgradeRegister).

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace registry {

// What an upgrade did (or would do): the columns added, the tables made,
// whether the triggers were made again, the records given the default
// currency.
struct UpgradeReport {
  QStringList columns;  // "licenses.noticeDays", ...
  QStringList tables;   // "LicTerms", ...
  bool triggers = false;
  qint64 currencyFilled = 0;
  bool changed() const { return !columns.isEmpty() || !tables.isEmpty(); }
  // "upgraded: 10 columns, 2 tables, triggers", or "already up to date".
  QString summary() const;
};

// Whether the register on the connection lacks a column or a table that this
// version reads: the columns of licenses the record is read from
// (recordFields), the person's digest day and the tables of terms and
// settings. False for a database without the table licenses, which is no
// register of any version. Throws db::Error when it cannot be read at all.
bool registerNeedsUpgrade(db::Connection& connection);

// Whether the connection's login may change the register's tables (see
// above). Throws db::Error.
bool mayUpgradeRegister(db::Connection& connection);

// What upgradeRegister would add to the register, read from `scriptText`
// (the creation script of the connection's engine, as shipped); nothing is
// changed. Throws db::Error.
UpgradeReport plannedUpgrade(db::Connection& connection, const QString& scriptText);

// Upgrades the register on the connection (its current database) from
// `scriptText`, in one transaction; does nothing when nothing is missing.
// Throws db::Error with the engine's words when a step fails; the register
// is then as it was.
UpgradeReport upgradeRegister(db::Connection& connection, const QString& scriptText);

// The creation script of the connection's engine beside the programs
// (platform::programDir()), decoded. Throws db::Error naming the file when
// it cannot be read.
QString readCreationScript(const db::Connection& connection);

}  // namespace registry
