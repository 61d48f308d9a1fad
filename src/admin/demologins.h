#pragma once
// The demo database's own sign-ins (demo_admin, demo_head, demo_resp,
// demo_observer) share the password that README prints. At the first
// sign-in of an administrator to a database where persons still hold any of
// them, a notice says so, once per server and database, and offers to take
// them away or to give them new passwords through the users window's own
// commands (removeSignIn, setSignIn and the password dialog).

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "rights/rights.h"

class QLabel;
class QPushButton;

namespace db {
class Connection;
}

namespace lang {
struct Text;
}

namespace admin {

// The sign-in names the demo scripts create, in their order.
QStringList demoLoginNames();

// A demo login that a person of the database holds.
struct DemoLogin {
  int workerId = 0;
  QString login;   // as the person's row holds it
  QString person;  // the person's name
  rights::Role role = rights::Role::Observer;
};

// The demo logins still there in the connection's database: held by a person
// (compared without letter case) and with their database user, in the order
// of demoLoginNames(). Throws db::Error.
QList<DemoLogin> remainingDemoLogins(db::Connection& connection);

// The mark that the notice was shown to a login on a database, kept in the
// client's settings file (platform::readDemoLoginsNoticeShown).
namespace demonotice {
// The key of a login on a database: "<server>/<database>/<login>", the
// server "(embedded)" when empty, the login in lower case, with every
// character that a key of the file cannot hold written as %XX.
QString key(const QString& server, const QString& database, const QString& login);
// Whether the settings file for reading holds the mark.
bool shown(const QString& server, const QString& database, const QString& login);
// Sets the mark in the settings file for writing; throws platform::FileError.
void markShown(const QString& server, const QString& database, const QString& login);
}  // namespace demonotice

// The demo logins the notice lists when it is due for `user` on
// `connection`: the user administers, the notice was not shown to this login
// on this server and database, and a demo login remains. Empty: not due.
QList<DemoLogin> demoLoginsNoticeDue(db::Connection& connection, const rights::RoleRecord& user);

// Whether the connection's login may drop logins and change their passwords
// (db::SqlDialect::mayManageLogins): on the embedded engine its
// administrator, on a server a member of sysadmin or securityadmin.
bool mayManageLogins(db::Connection& connection);

// What a run over several demo logins did, in their order: the logins
// done, the one it stopped at with the error in the user's words, and those
// not reached; `cancelled`: the user stopped it (at `stoppedAt`, untouched).
struct DemoLoginsOutcome {
  QStringList done;
  QString stoppedAt;
  QString error;
  bool cancelled = false;
  QStringList notReached;
};

// Takes their sign-in away from the persons of `logins` (removeSignIn: the
// person stays, without login), except `ownLogin`, the one the connection
// is signed in with; stops at the first that fails.
DemoLoginsOutcome removeDemoLogins(db::Connection& connection, const QList<DemoLogin>& logins, const QString& ownLogin);
// Gives each of `logins` the password `ask` answers for it (setSignIn under
// the same name); nullopt from `ask` stops there. Stops at the first that
// fails.
DemoLoginsOutcome setDemoPasswords(db::Connection& connection, const QList<DemoLogin>& logins,
                                   const std::function<std::optional<QString>(const DemoLogin&)>& ask);
// What the user reads of an outcome: `done` (a text with %1) names the
// logins done; the stop, the error and the logins not reached follow.
QString outcomeText(const DemoLoginsOutcome& outcome, const lang::Text& done);

// The notice: the demo logins with their persons, and the commands.
class DemoLoginsDialog : public QDialog {
  Q_OBJECT

 public:
  // `connection` and `user` must outlive the dialog.
  DemoLoginsDialog(db::Connection& connection, const rights::RoleRecord& user, QList<DemoLogin> logins,
                   QWidget* parent = nullptr);

  // The logins the notice still lists: removed and newly protected ones
  // leave it.
  const QList<DemoLogin>& logins() const { return logins_; }
  // Whether the signed-in login may change logins (the default); when not,
  // the notice says who can, without the commands.
  void setMayManageLogins(bool may);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormShow();
  void RemoveButtonClick();
  void PasswordsButtonClick();
  // Shows the logins left; closes the notice when none is.
  void showLogins();
  bool isOwn(const DemoLogin& login) const;

  db::Connection& connection_;
  const rights::RoleRecord& user_;
  QList<DemoLogin> logins_;
  QLabel* noticeLabel_;
  QLabel* loginsLabel_;
  QLabel* ownLabel_;
  QLabel* askLabel_;
  QPushButton* removeButton_;
  QPushButton* passwordsButton_;
  QPushButton* laterButton_;
  bool placed_ = false;
  bool mayManage_ = true;
};

// Shows the notice, modally over `parent`, when it is due
// (demoLoginsNoticeDue), and sets the mark first; false when it was not due.
bool offerDemoLoginsNotice(QWidget* parent, db::Connection& connection, const rights::RoleRecord& user);

}  // namespace admin
