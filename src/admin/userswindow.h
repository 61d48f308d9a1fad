#pragma once
// The users and contacts window (Form3): the persons of the register, who
// may be responsible for records and, when they sign in, have a role and a
// department. Editors and a navigator work on the current person; the grid
// shows them all and only reads. The administrator also gives a person a
// sign-in (name and password) or takes it away.
//
// One instance lives for the whole process and keeps its queries between
// showings; they run on the main window's connection.

#include <QDialog>
#include <QVariant>
#include <memory>

#include "admin/navigator.h"
#include "db/dataset.h"
#include "rights/rights.h"

namespace Ui {
class UsersWindow;
}

namespace db {
class Connection;
class DatasetModel;
}  // namespace db

namespace admin {

// How a person's notice mails are sent, as the users window shows the stored
// choice (licworkersContacts.DigestDay): null as the mail run is scheduled,
// 0 daily, 1 to 7 weekly on that ISO weekday (Monday 1).
QString digestChoiceText(const QVariant& day);

class UsersWindow : public QDialog {
  Q_OBJECT

 public:
  explicit UsersWindow(QWidget* parent = nullptr);
  ~UsersWindow() override;

  // The connection the queries run on (the main window's); none while no
  // main window is signed in. Changing it closes the queries.
  void setConnection(db::Connection* connection);
  db::Connection* connection() const { return connection_; }
  // The signed-in user (the main window's role record): every write of the
  // window checks at that moment that the user administers; none while no
  // one is signed in, when nothing is written.
  void setUser(const rights::RoleRecord* user) { user_ = user; }

  db::Dataset& qEmploee() { return qEmploee_; }
  db::Dataset& qRoles() { return qRoles_; }
  db::Dataset& qDepts() { return qDepts_; }

  // The window's opening: language, the fixed roles, the lists, the persons
  // and the grid's titles.
  void FormShow();
  // Puts back those of the four fixed roles that are missing.
  void EnsureRoles();
  // Re-reads the persons and stays on the current one.
  void RefreshEmployees();
  // What the role and department cells show: the joined name, or while it is
  // still empty (a row just saved or being changed) the name of the chosen
  // number in the lists.
  QString RoleNameGetText(int row, const QString& text) const;
  QString DeptNameGetText(int row, const QString& text) const;
  // After a person was saved: re-read, staying on that person.
  void qEmploeeAfterPost();

  void DBNavigator1Click(Navigator::Button button);
  // Gives the current person the sign-in typed in LoginEdit (asking for the
  // password twice), or a new password for the one they have.
  void PasswordButtonClick();
  // Takes the current person's sign-in away.
  void RemoveLoginButtonClick();

 public Q_SLOTS:
  // Closing with an unsaved change asks whether to save it.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void connectEditors();
  void loadEditors();
  // Starts an edit of the current row for a change the user typed; false
  // when there is no row to change.
  bool startEdit();
  // Throws lang::Refusal unless the signed-in user administers.
  void requireAdministrator() const;
  void editorChanged(const QString& field, const QVariant& value);
  // Saves the change being made; false (and told) when it was refused.
  bool postPending();
  void savePending();
  // Moves to a row, saving the change being made first.
  void moveTo(int row);
  void fillLookups();
  void syncSignInControls();
  QString lookupName(const db::Dataset& list, const char* keyField, const char* nameField, const QString& numberField,
                     int row, const QString& text) const;
  void fitGridColumns();
  void placeControls();
  void fitSignInButtons();

  std::unique_ptr<Ui::UsersWindow> ui;
  db::Connection* connection_ = nullptr;
  const rights::RoleRecord* user_ = nullptr;
  db::Dataset qEmploee_, qRoles_, qDepts_;
  db::DatasetModel* model_ = nullptr;
  bool loading_ = false;  // the editors are being filled from the row
  bool placed_ = false;   // sized and centred on the screen at the first showing
  static constexpr int kDesignedWidth = 1055;
  static constexpr int kSignInLeft = 780;       // where the sign-in column begins, as designed
  QList<std::pair<QWidget*, QRect>> designed_;  // the controls above the navigator, as designed
};

}  // namespace admin
