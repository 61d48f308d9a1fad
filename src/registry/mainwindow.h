#pragma once
// The register's main window (Form1): the editor, the search and filter
// groups, the banner with the version, the grid of the register, the main
// menu built in code and the role applied to all of them.

#include <QMainWindow>
#include <functional>
#include <memory>

#include "db/connection.h"

namespace registry {

// The user role record: RoleID, RoleName and deptid of the role query,
// read at sign-in and kept while the main window is open.
struct RoleRecord {
  bool open = false;
  int roleId = 4;
  QString roleName;
  int deptId = 0;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The window's one connection (closed until the sign-in opens it).
  db::Connection& connection();
  // Closes and reopens the role query on the connection (qRole).
  void reopenRole();
  const RoleRecord& role() const;

  // Shows the window modally and returns when it closes.
  void showModal();

  // What "О программе" shows: the client passes the splash window's showing
  // (the window lives in a library above this one).
  void setAboutHandler(std::function<void(QWidget* owner)> handler);

 Q_SIGNALS:
  // The window was closed (the modal showing ends).
  void closed();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace registry
