#include "admin/departmentswindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "admin/roles.h"
#include "admin/statements.h"
#include "db/connection.h"
#include "db/error.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/onscreen.h"
#include "ui_departmentswindow.h"

namespace admin {
namespace {

// The right as the user signed in and as the register gives it now.
void requireRight(db::Connection& connection, const rights::RoleRecord* user) {
  requireRole(connection, user, rights::mayManageDepartments, lang::kMsgNoRightToDepartments);
}

db::Params idParam(int id) { return {{QStringLiteral("id"), id}}; }

}  // namespace

QList<Department> readDepartments(db::Connection& connection) {
  const db::Result r = connection.query(qDepts().text(connection.dialect()));
  QList<Department> out;
  for (int row = 0; row < r.rows.size(); ++row)
    out.append({r.value(row, QStringLiteral("ID")).toInt(), r.value(row, QStringLiteral("DeptName")).toString()});
  std::sort(out.begin(), out.end(), [](const Department& a, const Department& b) {
    const int c = a.name.localeAwareCompare(b.name);
    return c != 0 ? c < 0 : a.id < b.id;
  });
  return out;
}

QString departmentName(const QString& typed, const QList<Department>& existing, int self) {
  const QString name = typed.trimmed();
  if (name.isEmpty()) throw lang::Refusal(lang::TranslateText(lang::kMsgDepartmentNameRequired));
  requirePrintable(name);
  if (name.size() > kDepartmentNameLength)
    throw lang::Refusal(lang::TranslateText(lang::kMsgDepartmentNameTooLong).arg(kDepartmentNameLength));
  // Compared here rather than by the engines: the embedded one folds the
  // letter case of Latin letters alone.
  for (const Department& d : existing)
    if (d.id != self && d.name.trimmed().compare(name, Qt::CaseInsensitive) == 0)
      throw lang::Refusal(lang::TranslateText(lang::kMsgDepartmentExists).arg(d.name));
  return name;
}

int addDepartment(db::Connection& connection, const rights::RoleRecord* user, const QString& typed) {
  db::Transaction transaction(connection);
  requireRight(connection, user);
  const QString name = departmentName(typed, readDepartments(connection));
  connection.execute(addDepartment().text(connection.dialect()), {{QStringLiteral("name"), name}});
  // The number the table gave it: the highest of that name, which was
  // nobody's a moment ago.
  int id = 0;
  for (const Department& d : readDepartments(connection))
    if (d.name == name) id = std::max(id, d.id);
  transaction.commit();
  return id;
}

void renameDepartment(db::Connection& connection, const rights::RoleRecord* user, const Department& department,
                      const QString& typed) {
  db::Transaction transaction(connection);
  requireRight(connection, user);
  const QString name = departmentName(typed, readDepartments(connection), department.id);
  const qint64 changed = connection.execute(renameDepartment().text(connection.dialect()),
                                            {{QStringLiteral("name"), name}, {QStringLiteral("id"), department.id}});
  if (changed == 0) throw lang::Refusal(lang::TranslateText(lang::kMsgDepartmentGone).arg(department.name));
  transaction.commit();
}

void deleteDepartment(db::Connection& connection, const rights::RoleRecord* user, const Department& department) {
  db::Transaction transaction(connection);
  requireRight(connection, user);
  const db::Result uses = connection.query(departmentUses().text(connection.dialect()), idParam(department.id));
  const qlonglong persons = uses.value(0, QStringLiteral("persons")).toLongLong();
  const qlonglong records = uses.value(0, QStringLiteral("records")).toLongLong();
  if (persons > 0 || records > 0)
    throw lang::Refusal(lang::TranslateText(lang::kMsgDepartmentInUse).arg(department.name).arg(persons).arg(records));
  if (connection.execute(deleteDepartment().text(connection.dialect()), idParam(department.id)) == 0)
    throw lang::Refusal(lang::TranslateText(lang::kMsgDepartmentGone).arg(department.name));
  transaction.commit();
}

DepartmentsWindow::DepartmentsWindow(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::DepartmentsWindow>()) {
  ui->setupUi(this);
  setMinimumSize(320, 220);
  const std::pair<QPushButton*, void (DepartmentsWindow::*)()> buttons[] = {
      {ui->Button1, &DepartmentsWindow::Button1Click},
      {ui->Button2, &DepartmentsWindow::Button2Click},
      {ui->Button3, &DepartmentsWindow::Button3Click},
  };
  for (const auto& [button, handler] : buttons)
    connect(button, &QPushButton::clicked, this, [this, h = handler] { lang::guarded(this, [&] { (this->*h)(); }); });
  connect(ui->Button4, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->ListBox1, &QListWidget::currentRowChanged, this,
          [this] { lang::guarded(this, [&] { ListBox1Change(); }); });
  connect(ui->Edit1, &QLineEdit::textChanged, this, [this] { enableControls(); });
  // Enter in the name adds it, as the button beside the name does; the
  // dialog has no default button, so that Enter never renames or deletes.
  connect(ui->Edit1, &QLineEdit::returnPressed, this, [this] {
    if (ui->Button1->isEnabled()) ui->Button1->click();
  });
}

DepartmentsWindow::~DepartmentsWindow() = default;

void DepartmentsWindow::showEvent(QShowEvent* e) {
  if (!e->spontaneous() && !placed_) {
    platform::placeOnScreen(this, QSize(460, 340), parentWidget());
    placed_ = true;
  }
  QDialog::showEvent(e);
  if (!e->spontaneous()) lang::guarded(this, [&] { FormShow(); });
}

void DepartmentsWindow::FormShow() {
  lang::TranslateForm(this);
  ui->Edit1->clear();
  reread();
  ui->Edit1->setFocus();
}

db::Connection& DepartmentsWindow::requireConnection() const {
  if (!connection_ || !connection_->isOpen())
    throw db::Error(QStringLiteral("The departments window has no open connection."));
  return *connection_;
}

Department DepartmentsWindow::chosen() const {
  const QListWidgetItem* item = ui->ListBox1->currentItem();
  if (!item || !item->isSelected()) return {};
  return {item->data(Qt::UserRole).toInt(), item->text()};
}

void DepartmentsWindow::reread(int id) {
  if (id == 0) id = chosen().id;
  const QList<Department> all = readDepartments(requireConnection());
  {
    const QSignalBlocker blocker(ui->ListBox1);
    ui->ListBox1->clear();
    for (const Department& d : all) {
      auto* item = new QListWidgetItem(d.name, ui->ListBox1);
      item->setData(Qt::UserRole, d.id);
      if (d.id == id) ui->ListBox1->setCurrentItem(item);
    }
  }
  enableControls();
}

void DepartmentsWindow::enableControls() {
  const bool may = user_ && rights::mayManageDepartments(user_->role);
  const bool typed = !ui->Edit1->text().trimmed().isEmpty();
  const bool hasChoice = chosen().id != 0;
  ui->Edit1->setEnabled(may);
  ui->Button1->setEnabled(may && typed);
  ui->Button2->setEnabled(may && typed && hasChoice);
  ui->Button3->setEnabled(may && hasChoice);
}

void DepartmentsWindow::ListBox1Change() {
  const Department d = chosen();
  if (d.id != 0) ui->Edit1->setText(d.name);
  enableControls();
}

void DepartmentsWindow::Button1Click() {
  db::Connection& connection = requireConnection();
  int id = 0;
  try {
    id = addDepartment(connection, user_, ui->Edit1->text());
  } catch (const lang::Refusal&) {
    reread();  // what another user did meanwhile is seen
    throw;
  }
  reread(id);
}

void DepartmentsWindow::Button2Click() {
  db::Connection& connection = requireConnection();
  const Department d = chosen();
  if (d.id == 0) return;
  try {
    renameDepartment(connection, user_, d, ui->Edit1->text());
  } catch (const lang::Refusal&) {
    reread();
    throw;
  }
  reread(d.id);
}

void DepartmentsWindow::Button3Click() {
  db::Connection& connection = requireConnection();
  const Department d = chosen();
  if (d.id == 0) return;
  if (!platform::MessageBox::confirm(this, lang::TranslateText(lang::kMsgDeleteDepartment).arg(d.name),
                                     lang::TranslateText(lang::kMsgDeleteConfirmation)))
    return;
  try {
    deleteDepartment(connection, user_, d);
  } catch (const lang::Refusal&) {
    reread();
    throw;
  }
  ui->Edit1->clear();
  reread();
}

}  // namespace admin
