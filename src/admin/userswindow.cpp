#include "admin/userswindow.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

#include "admin/accounts.h"
#include "admin/logtext.h"
#include "admin/passworddialog.h"
#include "admin/roles.h"
#include "admin/statements.h"
#include "db/connection.h"
#include "db/datasetmodel.h"
#include "db/error.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/onscreen.h"
#include "rights/rights.h"
#include "ui_userswindow.h"

namespace admin {
namespace {

const QString kWorkerId = QStringLiteral("workerID");
const QString kRoleId = QStringLiteral("roleid");
const QString kDeptId = QStringLiteral("deptid");
const QString kLogin = QStringLiteral("login");
const QString kName = QStringLiteral("FIO");
const QString kDigestDay = QStringLiteral("DigestDay");

// The grid's columns: field, title, width.
QList<db::GridColumn> gridColumns() {
  auto c = [](const char* field, const char* title, int width) {
    return db::GridColumn{QString::fromUtf8(field), QString::fromUtf8(title), width};
  };
  return {c("workerID", "ID", 26),           c("RoleName", "Роль", 88),       c("Deptname", "Отдел", 95),
          c("FIO", "ФИО/Название", 284),     c("Position", "Должность", 212), c("phone", "Телефон", 67),
          c("WorkPhone", "Раб.телефон", 70), c("Email", "Email", 139),        c("login", "Имя входа", 100),
          c("DigestDay", "Сводка", 110)};
}

// The text editors and the fields they write.
struct TextEditor {
  const char* editor;
  const char* field;
};
constexpr TextEditor kTextEditors[] = {
    {"DBEdit1", "FIO"}, {"DBEdit2", "Position"}, {"DBEdit3", "phone"}, {"DBEdit4", "WorkPhone"}, {"DBEdit5", "Email"}};

// The digest box's item of a stored choice: null (as scheduled) first, then
// daily and the seven weekdays; -1 for a number the box does not offer.
int indexOfDigest(const QVariant& day) {
  if (day.isNull()) return 0;
  const int n = day.toInt();
  return n >= 0 && n <= 7 ? n + 1 : -1;
}

int indexOfKey(const QComboBox* box, const QVariant& key) {
  if (key.isNull()) return 0;  // the blank item: none
  for (int i = 1; i < box->count(); ++i)
    if (box->itemData(i).toLongLong() == key.toLongLong()) return i;
  return -1;
}

}  // namespace

UsersWindow::UsersWindow(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::UsersWindow>()) {
  ui->setupUi(this);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  setMinimumSize(760, 300);
  // The designed places of the controls above the navigator, which keep
  // their arrangement and share a narrower window in proportion.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != ui->DBNavigator1 && w != ui->DBGrid1) designed_.append({w, w->geometry()});
  qEmploee_.setObjectName(QStringLiteral("qEmploee"));
  qRoles_.setObjectName(QStringLiteral("qRoles"));
  qDepts_.setObjectName(QStringLiteral("qDepts"));

  // The persons are written to their table; the joined names and the
  // sign-in name are only shown (a sign-in changes with its login only).
  qEmploee_.setUpdateTable(QStringLiteral("licworkersContacts"), kWorkerId);
  // Every save of a person, whatever led to it (a navigator button, a move
  // to another row, closing the window).
  qEmploee_.setBeforePost([this](db::Dataset&) { requireAdministrator(); });
  qEmploee_.setFieldColumn(QStringLiteral("RoleName"), QString());
  qEmploee_.setFieldColumn(QStringLiteral("Deptname"), QString());
  qEmploee_.setFieldColumn(kLogin, QString());
  qEmploee_.setFieldColumn(kRoleId, QStringLiteral("RoleID"));
  qEmploee_.setFieldColumn(kDeptId, QStringLiteral("DeptID"));

  model_ = new db::DatasetModel(&qEmploee_, gridColumns(), this);
  model_->setTextGetter(QStringLiteral("RoleName"),
                        [this](int row, const QString& text) { return RoleNameGetText(row, text); });
  model_->setTextGetter(QStringLiteral("Deptname"),
                        [this](int row, const QString& text) { return DeptNameGetText(row, text); });
  model_->setTextGetter(kDigestDay, [this](int row, const QString&) {
    return qEmploee_.isOpen() ? digestChoiceText(qEmploee_.value(row, qEmploee_.field(kDigestDay))) : QString();
  });
  QTableView* grid = ui->DBGrid1;
  grid->setModel(model_);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->horizontalHeader()->setSectionsMovable(false);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  grid->verticalHeader()->setFixedWidth(14);
  fitGridColumns();

  // The grid and the persons follow each other; moving on saves a change
  // being made, and when that is refused the grid stays where it was.
  connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (!current.isValid() || current.row() == qEmploee_.recNo()) return;
    lang::guarded(this, [&] { moveTo(current.row()); });
    if (qEmploee_.recNo() >= 0 && ui->DBGrid1->currentIndex().row() != qEmploee_.recNo())
      ui->DBGrid1->selectionModel()->setCurrentIndex(model_->index(qEmploee_.recNo(), 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  });
  connect(&qEmploee_, &db::Dataset::currentChanged, this, [this](int row) {
    if (row >= 0 && ui->DBGrid1->currentIndex().row() != row)
      ui->DBGrid1->selectionModel()->setCurrentIndex(model_->index(row, qMax(ui->DBGrid1->currentIndex().column(), 0)),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    lang::guarded(this, [&] { loadEditors(); });
  });
  connect(&qEmploee_, &db::Dataset::opened, this, [this] { lang::guarded(this, [&] { loadEditors(); }); });
  connect(&qEmploee_, &db::Dataset::stateChanged, this, [this](db::Dataset::State state) {
    if (state == db::Dataset::State::Browse) lang::guarded(this, [&] { loadEditors(); });
    syncSignInControls();
  });

  ui->DBNavigator1->setDataset(&qEmploee_);
  connect(ui->DBNavigator1, &Navigator::clicked, this,
          [this](Navigator::Button b) { lang::guarded(this, [&] { DBNavigator1Click(b); }); });
  connect(ui->PasswordButton, &QPushButton::clicked, this,
          [this] { lang::guarded(this, [&] { PasswordButtonClick(); }); });
  connect(ui->RemoveLoginButton, &QPushButton::clicked, this,
          [this] { lang::guarded(this, [&] { RemoveLoginButtonClick(); }); });
  connectEditors();
  syncSignInControls();
}

UsersWindow::~UsersWindow() {
  QObject::disconnect(ui->DBGrid1->selectionModel(), nullptr, this, nullptr);
  ui->DBGrid1->setModel(nullptr);
}

void UsersWindow::setConnection(db::Connection* connection) {
  for (db::Dataset* ds : {&qEmploee_, &qRoles_, &qDepts_}) {
    ds->close();
    ds->setConnection(connection);
  }
  connection_ = connection;
}

void UsersWindow::showEvent(QShowEvent* e) {
  if (!e->spontaneous() && !placed_) {
    // Designed 1055 x 491; never larger than the screen it opens on.
    platform::placeOnScreen(this, QSize(kDesignedWidth, 491), parentWidget());
    placed_ = true;
  }
  QDialog::showEvent(e);
  if (!e->spontaneous()) lang::guarded(this, [&] { FormShow(); });
}

void UsersWindow::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  placeControls();
  // The navigator spans the window; the grid fills the rest.
  const QRect nav = ui->DBNavigator1->geometry();
  ui->DBNavigator1->setGeometry(nav.x(), nav.y(), qMax(100, width() - 2 * nav.x()), nav.height());
  const QRect grid = ui->DBGrid1->geometry();
  ui->DBGrid1->setGeometry(grid.x(), grid.y(), qMax(100, width() - 2 * grid.x()),
                           qMax(60, height() - grid.y() - grid.x()));
}

void UsersWindow::FormShow() {
  lang::TranslateForm(this);
  placeControls();
  if (!connection_ || !connection_->isOpen())
    throw db::Error(QStringLiteral("The users window has no open connection."));
  EnsureRoles();
  const db::Dialect dialect = connection_->dialect();
  qDepts_.close();
  qDepts_.setSql(admin::qDepts().text(dialect));
  qDepts_.open();
  qRoles_.close();
  qRoles_.setSql(admin::qRoles().text(dialect));
  qRoles_.open();
  fillLookups();
  // A change left unsaved at the last closing was saved or dropped then.
  if (qEmploee_.isPending()) qEmploee_.cancel();
  RefreshEmployees();
  lang::TranslateGridColumns(ui->DBGrid1);
  fitGridColumns();
  loadEditors();
}

void UsersWindow::EnsureRoles() {
  requireAdministrator();
  connection_->execute(ensureRoles().text(connection_->dialect()));
}

void UsersWindow::requireAdministrator() const {
  if (!connection_ || !connection_->isOpen()) throw lang::Refusal(lang::TranslateText(lang::kMsgNoRightToUsers));
  requireRole(*connection_, user_, rights::mayAdminister, lang::kMsgNoRightToUsers);
}

void UsersWindow::RefreshEmployees() {
  if (qEmploee_.isPending()) throw lang::Refusal(lang::TranslateText(lang::kMsgFinishEditFirst));
  QVariant person;
  if (qEmploee_.isOpen() && qEmploee_.recNo() >= 0) person = qEmploee_.value(kWorkerId);
  qEmploee_.close();
  qEmploee_.setSql(admin::qEmploee().text(connection_->dialect()));
  qEmploee_.open();
  if (!person.isNull()) qEmploee_.locate(kWorkerId, person);
}

QString UsersWindow::lookupName(const db::Dataset& list, const char* keyField, const char* nameField,
                                const QString& numberField, int row, const QString& text) const {
  if (!qEmploee_.isOpen()) return text;
  const int number = qEmploee_.field(numberField);
  // A number chosen in the editor and not saved yet: the joined name is the
  // old one.
  const bool chosen = row == qEmploee_.recNo() && qEmploee_.isPending() && qEmploee_.isModified(number);
  if (!text.isEmpty() && !chosen) return text;
  const QVariant key = qEmploee_.value(row, number);
  if (key.isNull() || !list.isOpen()) return chosen ? QString() : text;
  const int keyColumn = list.field(QString::fromUtf8(keyField));
  const int nameColumn = list.field(QString::fromUtf8(nameField));
  for (int r = 0; r < list.recordCount(); ++r)
    if (list.value(r, keyColumn).toLongLong() == key.toLongLong()) return list.value(r, nameColumn).toString();
  return chosen ? QString() : text;
}

QString UsersWindow::RoleNameGetText(int row, const QString& text) const {
  // One of the four roles by its number, in the user's language.
  const QString name = lookupName(qRoles_, "ID", "RoleName", kRoleId, row, text);
  if (!qEmploee_.isOpen() || name.isEmpty()) return name;
  const QVariant id = qEmploee_.value(row, qEmploee_.field(kRoleId));
  return roleShown(id.isNull() ? std::nullopt : std::optional<int>(id.toInt()), name);
}

QString UsersWindow::DeptNameGetText(int row, const QString& text) const {
  return lookupName(qDepts_, "ID", "DeptName", kDeptId, row, text);
}

void UsersWindow::qEmploeeAfterPost() { RefreshEmployees(); }

QString digestChoiceText(const QVariant& day) {
  if (day.isNull()) return lang::TranslateText(lang::kDigestScheduled);
  const int n = day.toInt();
  if (n == 0) return lang::TranslateText(lang::kDigestDaily);
  if (n < 1 || n > 7) return QString::number(n);
  return lang::TranslateText(lang::kDigestWeekly).arg(lang::numberLocale().dayName(n, QLocale::ShortFormat));
}

// --- the editors ----------------------------------------------------------------

void UsersWindow::connectEditors() {
  for (const TextEditor& t : kTextEditors) {
    auto* e = findChild<QLineEdit*>(QString::fromUtf8(t.editor));
    const QString field = QString::fromUtf8(t.field);
    connect(e, &QLineEdit::textEdited, this, [this, field](const QString& text) {
      // An emptied field holds nothing rather than an empty text.
      editorChanged(field, text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
    });
  }
  auto lookup = [this](QComboBox* box, const QString& field) {
    connect(box, &QComboBox::activated, this,
            [this, box, field](int index) { editorChanged(field, box->itemData(index)); });
  };
  lookup(ui->DBLookupComboBox1, kRoleId);
  lookup(ui->DBLookupComboBox2, kDeptId);
  lookup(ui->DigestBox, kDigestDay);
}

void UsersWindow::fillLookups() {
  auto fill = [](QComboBox* box, const db::Dataset& list, const QString& shown) {
    box->clear();
    box->addItem(QString(), QVariant());  // none
    for (int r = 0; r < list.recordCount(); ++r)
      box->addItem(list.value(r, list.field(shown)).toString(), list.value(r, list.field(QStringLiteral("ID"))));
  };
  fill(ui->DBLookupComboBox1, qRoles_, QStringLiteral("RoleName"));
  // The four roles by their number, in the user's language.
  for (int i = 1; i < ui->DBLookupComboBox1->count(); ++i)
    ui->DBLookupComboBox1->setItemText(
        i, roleShown(ui->DBLookupComboBox1->itemData(i).toInt(), ui->DBLookupComboBox1->itemText(i)));
  fill(ui->DBLookupComboBox2, qDepts_, QStringLiteral("DeptName"));
  // The digest choices in the user's language.
  ui->DigestBox->clear();
  ui->DigestBox->addItem(digestChoiceText(QVariant()), QVariant());
  for (int day = 0; day <= 7; ++day) ui->DigestBox->addItem(digestChoiceText(day), day);
}

void UsersWindow::loadEditors() {
  loading_ = true;
  const bool hasRow = qEmploee_.isOpen() && qEmploee_.recNo() >= 0;
  for (const TextEditor& t : kTextEditors) {
    auto* e = findChild<QLineEdit*>(QString::fromUtf8(t.editor));
    e->setText(hasRow ? db::DatasetModel::displayText(qEmploee_.value(QString::fromUtf8(t.field))) : QString());
    e->setCursorPosition(0);
  }
  ui->DBLookupComboBox1->setCurrentIndex(hasRow ? indexOfKey(ui->DBLookupComboBox1, qEmploee_.value(kRoleId)) : -1);
  ui->DBLookupComboBox2->setCurrentIndex(hasRow ? indexOfKey(ui->DBLookupComboBox2, qEmploee_.value(kDeptId)) : -1);
  ui->DigestBox->setCurrentIndex(hasRow ? indexOfDigest(qEmploee_.value(kDigestDay)) : -1);
  ui->LoginEdit->setText(hasRow ? qEmploee_.value(kLogin).toString() : QString());
  loading_ = false;
  syncSignInControls();
}

bool UsersWindow::startEdit() {
  if (qEmploee_.isPending()) return true;
  if (!qEmploee_.isOpen() || qEmploee_.recNo() < 0) return false;
  qEmploee_.edit();
  return true;
}

void UsersWindow::editorChanged(const QString& field, const QVariant& value) {
  if (loading_) return;
  lang::guarded(this, [&] {
    if (!startEdit()) {
      loadEditors();  // no person to change
      return;
    }
    qEmploee_.setValue(field, value);
  });
}

void UsersWindow::syncSignInControls() {
  const bool hasRow = qEmploee_.isOpen() && qEmploee_.recNo() >= 0;
  const bool stored = hasRow && qEmploee_.state() != db::Dataset::State::Insert;
  ui->LoginEdit->setEnabled(hasRow);
  ui->PasswordButton->setEnabled(hasRow);
  ui->RemoveLoginButton->setEnabled(stored && !qEmploee_.value(kLogin).toString().isEmpty());
}

void UsersWindow::fitGridColumns() {
  // Each column keeps its designed width, widened to its title and, up to
  // twice the design (280 pixels at least), to what its cells hold.
  const QList<db::GridColumn>& designed = model_->columns();
  QTableView* grid = ui->DBGrid1;
  for (int i = 0; i < designed.size(); ++i) {
    grid->resizeColumnToContents(i);
    const int content = grid->columnWidth(i);
    grid->setColumnWidth(i, qMax(qMax(designed[i].width, grid->horizontalHeader()->sectionSizeHint(i)),
                                 qMin(content, qMax(2 * designed[i].width, 280))));
  }
}

void UsersWindow::placeControls() {
  // The controls above keep their designed places in a window as wide as
  // designed or wider. A narrower one keeps the sign-in column (name and its
  // two buttons) as wide as its buttons need and shares the rest among the
  // others in proportion.
  const int designedRight = kDesignedWidth - 8, signInLeft = kSignInLeft;
  const double scale = qMin(1.0, (width() - 16) / double(designedRight - 8));
  const int buttons = ui->PasswordButton->sizeHint().width() + 7 + ui->RemoveLoginButton->sizeHint().width();
  const int column = qMin(qMax(qRound((designedRight - signInLeft) * scale), buttons), qMax(0, width() - 16 - 300));
  const int columnX = scale < 1.0 ? width() - 8 - column : signInLeft;
  auto map = [&](int x, int from, int to, int newFrom, int newTo) {
    return newFrom + qRound((x - from) * double(newTo - newFrom) / double(to - from));
  };
  for (const auto& [w, r] : designed_) {
    const bool inColumn = r.x() >= signInLeft;
    const int from = inColumn ? signInLeft : 8, to = inColumn ? designedRight : signInLeft - 8;
    const int newFrom = inColumn ? columnX : 8,
              newTo = inColumn ? (scale < 1.0 ? width() - 8 : designedRight) : columnX - 8;
    const int left = map(r.x(), from, to, newFrom, newTo);
    const int right = map(r.x() + r.width(), from, to, newFrom, newTo);
    w->setGeometry(left, r.y(), right - left, r.height());
  }
  fitSignInButtons();
}

void UsersWindow::fitSignInButtons() {
  // The two buttons side by side under the sign-in name, each as wide as
  // its caption needs, sharing the name's width when the window is narrow.
  QPushButton* password = ui->PasswordButton;
  QPushButton* remove = ui->RemoveLoginButton;
  const QRect column = ui->LoginEdit->geometry();
  const int room = qMax(column.width(), width() - 8 - column.x()) - 7;
  int first = qMax(qRound(120 * column.width() / 267.0), password->sizeHint().width());
  int second = qMax(qRound(140 * column.width() / 267.0), remove->sizeHint().width());
  if (first + second > room) {
    // The second keeps its caption's width where the first can give it.
    first = qMax(password->sizeHint().width(), room - remove->sizeHint().width());
    second = qMax(1, room - first);
  }
  password->setGeometry(column.x(), password->y(), first, password->height());
  remove->setGeometry(column.x() + first + 7, remove->y(), second, remove->height());
}

// --- saving and moving ------------------------------------------------------------

void UsersWindow::savePending() {
  if (!qEmploee_.isPending()) return;
  // A person who signs in and gets another role gets the server rights of
  // that role with the same save, in one transaction: when the server
  // refuses a membership (an administrator of the register who may not
  // move it), its message is shown and the person's row is not written
  // either; the change stays in the editors to be cancelled. Nor is a person
  // written whom another user changed meanwhile (the guard says so).
  const int role = qEmploee_.field(kRoleId);
  const QString login = qEmploee_.value(kLogin).toString();
  const bool newRole = qEmploee_.state() == db::Dataset::State::Edit && qEmploee_.isModified(role) && !login.isEmpty();
  db::Transaction transaction(*connection_);
  if (newRole) syncDatabaseRoles(*connection_, login, rights::roleFromId(qEmploee_.value(role).toInt()));
  qEmploee_.post();
  transaction.commit();
}

bool UsersWindow::postPending() {
  if (!qEmploee_.isPending()) return true;
  return lang::guarded(this, [&] { savePending(); }) && lang::guarded(this, [&] { qEmploeeAfterPost(); });
}

void UsersWindow::moveTo(int row) {
  if (row < 0 || row >= qEmploee_.recordCount() || row == qEmploee_.recNo()) return;
  if (!qEmploee_.isPending()) {
    qEmploee_.setRecNo(row);
    return;
  }
  // Saving re-reads the persons: the one asked for is found by number.
  const QVariant target = qEmploee_.value(row, qEmploee_.field(kWorkerId));
  if (!postPending()) return;
  if (!target.isNull()) qEmploee_.locate(kWorkerId, target);
}

void UsersWindow::reject() {
  if (qEmploee_.isPending()) {
    if (platform::MessageBox::ask(this, lang::TranslateText(lang::kMsgSaveChanges))) {
      if (!postPending()) return;  // the window stays with the change
    } else {
      lang::guarded(this, [&] { qEmploee_.cancel(); });
    }
  }
  QDialog::reject();
}

// --- the navigator ------------------------------------------------------------------

void UsersWindow::DBNavigator1Click(Navigator::Button button) {
  using B = Navigator::Button;
  const int row = qEmploee_.recNo();
  switch (button) {
    case B::First: moveTo(0); break;
    case B::Prior: moveTo(row - 1); break;
    case B::Next: moveTo(row + 1); break;
    case B::Last: moveTo(qEmploee_.recordCount() - 1); break;
    case B::Insert:
      if (!postPending()) return;
      qEmploee_.append();
      ui->DBEdit1->setFocus();
      break;
    case B::Delete: {
      if (qEmploee_.state() == db::Dataset::State::Insert) {
        qEmploee_.cancel();  // nothing of it was written
        return;
      }
      if (row < 0) return;
      const QString name = qEmploee_.value(kName).toString();
      if (!qEmploee_.value(kLogin).toString().isEmpty()) {
        platform::MessageBox::show(this, lang::TranslateText(lang::kMsgPersonHasSignIn).arg(name),
                                   platform::MessageBox::Icon::Warning);
        return;
      }
      const db::Result uses = connection_->query(personUses().text(connection_->dialect()),
                                                 {{QStringLiteral("id"), qEmploee_.value(kWorkerId)}});
      if (const qlonglong n = uses.rows.value(0).value(0).toLongLong(); n > 0) {
        platform::MessageBox::show(this, lang::TranslateText(lang::kMsgPersonInUse).arg(name).arg(n),
                                   platform::MessageBox::Icon::Warning);
        return;
      }
      if (!platform::MessageBox::ask(this, lang::TranslateText(lang::kMsgDeleteRecord))) return;
      requireAdministrator();
      try {
        qEmploee_.remove();
      } catch (const db::ConflictError&) {
        // Read again, so that the next try starts from what is stored; the
        // guard tells the user.
        RefreshEmployees();
        throw;
      }
      break;
    }
    case B::Edit:
      startEdit();
      ui->DBEdit1->setFocus();
      break;
    case B::Post: postPending(); break;
    case B::Cancel:
      qEmploee_.cancel();
      loadEditors();
      break;
    case B::Refresh: RefreshEmployees(); break;
  }
}

// --- sign-in --------------------------------------------------------------------------

void UsersWindow::PasswordButtonClick() {
  requireAdministrator();
  const QString name = ui->LoginEdit->text().trimmed();
  if (name.isEmpty()) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgSignInNameRequired),
                               platform::MessageBox::Icon::Warning);
    ui->LoginEdit->setFocus();
    return;
  }
  // A person not saved yet gets their number first.
  if (!postPending() || qEmploee_.recNo() < 0) return;
  ui->LoginEdit->setText(name);
  const QVariant workerId = qEmploee_.value(kWorkerId);
  const QString current = qEmploee_.value(kLogin).toString();
  if (const int other = personWithLogin(*connection_, name); other != 0 && other != workerId.toInt()) {
    QString holder = name;
    const int idField = qEmploee_.field(kWorkerId);
    for (int r = 0; r < qEmploee_.recordCount(); ++r)
      if (qEmploee_.value(r, idField).toInt() == other) holder = qEmploee_.value(r, qEmploee_.field(kName)).toString();
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgSignInTaken).arg(name, holder),
                               platform::MessageBox::Icon::Warning);
    return;
  }
  PasswordDialog dialog(name, this);
  if (dialog.exec() != QDialog::Accepted) return;
  try {
    setSignIn(*connection_, workerId.toInt(), current, name, dialog.password(),
              rights::roleFromId(qEmploee_.value(kRoleId).toInt()));
  } catch (const db::ConflictError&) {
    // Read again, so that the next try starts from what is stored; the
    // guard tells the user.
    RefreshEmployees();
    throw;
  }
  RefreshEmployees();
  platform::MessageBox::show(this, lang::TranslateText(lang::kMsgSignInSaved).arg(name));
}

void UsersWindow::RemoveLoginButtonClick() {
  requireAdministrator();
  if (!postPending() || qEmploee_.recNo() < 0) return;
  const QString current = qEmploee_.value(kLogin).toString();
  if (current.isEmpty()) return;
  // Taking one's own sign-in away would lock the administrator out.
  if (sameLogin(current, connection_->login())) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMsgOwnSignIn), platform::MessageBox::Icon::Warning);
    return;
  }
  if (!platform::MessageBox::ask(this, lang::TranslateText(lang::kMsgRemoveSignIn).arg(current))) return;
  try {
    removeSignIn(*connection_, qEmploee_.value(kWorkerId).toInt(), current);
  } catch (const db::ConflictError&) {
    // Read again, so that the next try starts from what is stored; the
    // guard tells the user.
    RefreshEmployees();
    throw;
  }
  RefreshEmployees();
}

}  // namespace admin
