#include "registry/mainwindow.h"

#include <QCloseEvent>
#include <QEventLoop>

#include "registry/statements.h"

namespace registry {

struct MainWindow::Impl {
  db::Connection connection;
  RoleRecord role;
  std::function<void(QWidget*)> about;
};

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), d(std::make_unique<Impl>()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quorix Desk"));
}

MainWindow::~MainWindow() = default;

db::Connection& MainWindow::connection() { return d->connection; }

void MainWindow::reopenRole() {
  d->role = RoleRecord{};
  const db::Result r = d->connection.query(qRole().text(d->connection.dialect()));
  if (!r.rows.isEmpty()) {
    d->role.roleId = r.value(0, QStringLiteral("RoleID")).toInt();
    d->role.roleName = r.value(0, QStringLiteral("RoleName")).toString();
    d->role.deptId = r.value(0, QStringLiteral("deptid")).toInt();
  }
  d->role.open = true;
}

const RoleRecord& MainWindow::role() const { return d->role; }

void MainWindow::showModal() {
  setWindowModality(Qt::ApplicationModal);
  setAttribute(Qt::WA_DeleteOnClose, false);
  QEventLoop loop;
  QObject::connect(this, &MainWindow::closed, &loop, &QEventLoop::quit);
  showMaximized();
  loop.exec();
}

void MainWindow::setAboutHandler(std::function<void(QWidget*)> handler) { d->about = std::move(handler); }

void MainWindow::closeEvent(QCloseEvent* e) {
  QMainWindow::closeEvent(e);
  if (e->isAccepted()) Q_EMIT closed();
}

}  // namespace registry
