#include "admin/demologins.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "admin/accounts.h"
#include "admin/passworddialog.h"
#include "admin/roles.h"
#include "db/connection.h"
#include "db/sqldialect.h"
#include "lang/errortext.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "lang/strings.h"
#include "platform/settingsfile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/onscreen.h"
#include "platform/ui/waitcursor.h"

namespace admin {

namespace {

const char* const kDemoLogins[] = {"demo_admin", "demo_head", "demo_resp", "demo_observer"};

// The logins of `logins` that `outcome` did not get done.
QList<DemoLogin> notDone(const QList<DemoLogin>& logins, const DemoLoginsOutcome& outcome) {
  QList<DemoLogin> left;
  for (const DemoLogin& l : logins)
    if (!outcome.done.contains(l.login)) left << l;
  return left;
}

QString listed(const QStringList& logins) { return logins.join(QStringLiteral(", ")); }

}  // namespace

QStringList demoLoginNames() {
  QStringList names;
  for (const char* n : kDemoLogins) names << QString::fromLatin1(n);
  return names;
}

// A demo login counts while a person holds it and the server has the login:
// the users window's removal clears the one and drops the other.
QList<DemoLogin> remainingDemoLogins(db::Connection& connection) {
  const QStringList names = demoLoginNames();
  db::Params params;
  QStringList placeholders;
  for (int i = 0; i < names.size(); ++i) {
    const QString p = QStringLiteral("l%1").arg(i);
    params.insert(p, names[i]);
    placeholders << QStringLiteral("UPPER(:") + p + u')';
  }
  const QString sql = QStringLiteral(
                          "select workerID, login, FIO, RoleID from licworkersContacts"
                          " where UPPER(login) in (%1) and SUSER_ID(login) is not null"
                          " order by workerID")
                          .arg(placeholders.join(QStringLiteral(", ")));
  const db::Result r = connection.query(sql, params);
  QList<DemoLogin> found;
  for (const QString& name : names) {
    for (const QVariantList& row : r.rows) {
      if (!sameLogin(row[1].toString(), name)) continue;
      found << DemoLogin{row[0].toInt(), row[1].toString(), row[2].toString(), rights::roleFromId(row[3].toInt())};
      break;
    }
  }
  return found;
}

namespace demonotice {

QString key(const QString& server, const QString& database, const QString& login) {
  const QString text =
      (server.isEmpty() ? QStringLiteral("(embedded)") : server) + u'/' + database + u'/' + login.toLower();
  // Letters, digits and the characters of server names stay readable; '=',
  // ';', brackets, blanks and the rest are escaped.
  return QString::fromLatin1(QUrl::toPercentEncoding(text, "()\\/,.:"));
}

bool shown(const QString& server, const QString& database, const QString& login) {
  return platform::readDemoLoginsNoticeShown(key(server, database, login));
}

void markShown(const QString& server, const QString& database, const QString& login) {
  platform::writeDemoLoginsNoticeShown(key(server, database, login));
}

}  // namespace demonotice

QList<DemoLogin> demoLoginsNoticeDue(db::Connection& connection, const rights::RoleRecord& user) {
  if (!user.open || !rights::mayAdminister(user.role) || !connection.isOpen()) return {};
  if (demonotice::shown(connection.server(), connection.database(), connection.login())) return {};
  return remainingDemoLogins(connection);
}

bool mayManageLogins(db::Connection& connection) {
  return connection.query(db::SqlDialect::mayManageLogins()).value(0, QStringLiteral("may")).toInt() == 1;
}

namespace {

// Runs `step` on each login in turn, stopping at the first that throws or
// that `step` declines (false).
DemoLoginsOutcome runEach(const QList<DemoLogin>& logins, const std::function<bool(const DemoLogin&)>& step) {
  DemoLoginsOutcome out;
  for (qsizetype i = 0; i < logins.size(); ++i) {
    try {
      if (!step(logins[i])) {
        out.cancelled = true;
        out.stoppedAt = logins[i].login;
      } else {
        out.done << logins[i].login;
        continue;
      }
    } catch (...) {
      out.stoppedAt = logins[i].login;
      out.error = lang::errorText(std::current_exception());
    }
    for (qsizetype j = i + 1; j < logins.size(); ++j) out.notReached << logins[j].login;
    break;
  }
  return out;
}

}  // namespace

DemoLoginsOutcome removeDemoLogins(db::Connection& connection, const QList<DemoLogin>& logins,
                                   const QString& ownLogin) {
  QList<DemoLogin> others;
  for (const DemoLogin& l : logins)
    if (!sameLogin(l.login, ownLogin)) others << l;
  return runEach(others, [&](const DemoLogin& l) {
    removeSignIn(connection, l.workerId, l.login);
    return true;
  });
}

DemoLoginsOutcome setDemoPasswords(db::Connection& connection, const QList<DemoLogin>& logins,
                                   const std::function<std::optional<QString>(const DemoLogin&)>& ask) {
  return runEach(logins, [&](const DemoLogin& l) {
    const std::optional<QString> password = ask(l);
    if (!password) return false;
    setSignIn(connection, l.workerId, l.login, l.login, *password, l.role);
    return true;
  });
}

QString outcomeText(const DemoLoginsOutcome& outcome, const lang::Text& done) {
  QStringList parts;
  if (!outcome.done.isEmpty()) parts << lang::TranslateText(done).arg(listed(outcome.done));
  QStringList unchanged = outcome.notReached;
  if (outcome.cancelled)
    unchanged.prepend(outcome.stoppedAt);
  else if (!outcome.stoppedAt.isEmpty())
    parts << lang::TranslateText(lang::kDemoLoginsStopped).arg(outcome.stoppedAt) + u'\n' + outcome.error;
  if (!unchanged.isEmpty()) parts << lang::TranslateText(lang::kDemoLoginsNotReached).arg(listed(unchanged));
  return parts.join(QStringLiteral("\n\n"));
}

DemoLoginsDialog::DemoLoginsDialog(db::Connection& connection, const rights::RoleRecord& user, QList<DemoLogin> logins,
                                   QWidget* parent)
    : QDialog(parent),
      connection_(connection),
      user_(user),
      logins_(std::move(logins)),
      noticeLabel_(new QLabel(this)),
      loginsLabel_(new QLabel(this)),
      ownLabel_(new QLabel(this)),
      askLabel_(new QLabel(this)),
      removeButton_(new QPushButton(this)),
      passwordsButton_(new QPushButton(this)),
      laterButton_(new QPushButton(this)) {
  setObjectName(QStringLiteral("DemoLoginsDialog"));
  noticeLabel_->setObjectName(QStringLiteral("NoticeLabel"));
  loginsLabel_->setObjectName(QStringLiteral("LoginsLabel"));
  ownLabel_->setObjectName(QStringLiteral("OwnLabel"));
  askLabel_->setObjectName(QStringLiteral("AskLabel"));
  askLabel_->hide();
  removeButton_->setObjectName(QStringLiteral("RemoveButton"));
  passwordsButton_->setObjectName(QStringLiteral("PasswordsButton"));
  laterButton_->setObjectName(QStringLiteral("LaterButton"));
  for (QLabel* l : {noticeLabel_, ownLabel_, askLabel_}) l->setWordWrap(true);
  loginsLabel_->setTextFormat(Qt::PlainText);
  loginsLabel_->setIndent(12);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(removeButton_);
  buttons->addWidget(passwordsButton_);
  buttons->addStretch();
  buttons->addWidget(laterButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(noticeLabel_);
  layout->addWidget(loginsLabel_);
  layout->addWidget(ownLabel_);
  layout->addWidget(askLabel_);
  layout->addStretch();
  layout->addLayout(buttons);
  laterButton_->setDefault(true);

  connect(removeButton_, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { RemoveButtonClick(); }); });
  connect(passwordsButton_, &QPushButton::clicked, this,
          [this] { lang::guarded(this, [&] { PasswordsButtonClick(); }); });
  connect(laterButton_, &QPushButton::clicked, this, &QDialog::reject);
  FormShow();
}

void DemoLoginsDialog::showEvent(QShowEvent* e) {
  if (!e->spontaneous() && !placed_) {
    FormShow();
    platform::placeOnScreen(this, sizeHint().expandedTo(QSize(560, 0)), parentWidget());
    placed_ = true;
  }
  QDialog::showEvent(e);
}

void DemoLoginsDialog::FormShow() {
  setWindowTitle(platform::MessageBox::title());
  noticeLabel_->setText(lang::TranslateText(lang::kDemoLoginsNotice));
  removeButton_->setText(lang::TranslateText(lang::kDemoLoginsRemove));
  passwordsButton_->setText(lang::TranslateText(lang::kDemoLoginsPasswords));
  laterButton_->setText(lang::TranslateText(lang::kDemoLoginsLater));
  askLabel_->setText(lang::TranslateText(lang::kDemoLoginsAskAdministrator));
  showLogins();
}

void DemoLoginsDialog::setMayManageLogins(bool may) {
  mayManage_ = may;
  showLogins();
}

bool DemoLoginsDialog::isOwn(const DemoLogin& login) const { return sameLogin(login.login, connection_.login()); }

void DemoLoginsDialog::showLogins() {
  QStringList lines;
  QString own;
  for (const DemoLogin& l : logins_) {
    lines << QStringLiteral("%1 — %2").arg(l.login, l.person);
    if (isOwn(l)) own = l.login;
  }
  loginsLabel_->setText(lines.join(u'\n'));
  ownLabel_->setText(lang::TranslateText(lang::kDemoLoginsOwn).arg(own));
  ownLabel_->setVisible(!own.isEmpty() && mayManage_);
  // A login that may not change logins is told who can, and gets no
  // command that the server would refuse.
  askLabel_->setVisible(!mayManage_);
  removeButton_->setVisible(mayManage_);
  passwordsButton_->setVisible(mayManage_);
  // Only the own login left: nothing the removal may take.
  removeButton_->setEnabled(logins_.size() > (own.isEmpty() ? 0 : 1));
  passwordsButton_->setEnabled(!logins_.isEmpty());
  if (logins_.isEmpty()) accept();
}

void DemoLoginsDialog::RemoveButtonClick() {
  requireRole(connection_, &user_, rights::mayAdminister, lang::kMsgNoRightToUsers);
  QStringList others;
  for (const DemoLogin& l : logins_)
    if (!isOwn(l)) others << l.login;
  if (others.isEmpty()) return;
  if (!platform::MessageBox::ask(this, lang::TranslateText(lang::kDemoLoginsConfirmRemove).arg(listed(others)))) return;
  DemoLoginsOutcome outcome;
  {
    platform::WaitCursor wait;
    outcome = removeDemoLogins(connection_, logins_, connection_.login());
  }
  logins_ = notDone(logins_, outcome);
  platform::MessageBox::show(
      this, outcomeText(outcome, lang::kDemoLoginsRemoved),
      outcome.stoppedAt.isEmpty() ? platform::MessageBox::Icon::Information : platform::MessageBox::Icon::Error);
  showLogins();
}

void DemoLoginsDialog::PasswordsButtonClick() {
  requireRole(connection_, &user_, rights::mayAdminister, lang::kMsgNoRightToUsers);
  const DemoLoginsOutcome outcome = setDemoPasswords(connection_, logins_, [this](const DemoLogin& l) {
    PasswordDialog dialog(l.login, this);
    return dialog.exec() == QDialog::Accepted ? std::optional<QString>(dialog.password()) : std::nullopt;
  });
  // A login with a password of its own has nothing public left.
  logins_ = notDone(logins_, outcome);
  // Cancelled before any change: the notice is still there to choose again.
  if (!outcome.done.isEmpty() || !outcome.error.isEmpty())
    platform::MessageBox::show(
        this, outcomeText(outcome, lang::kDemoLoginsPasswordsSet),
        outcome.error.isEmpty() ? platform::MessageBox::Icon::Information : platform::MessageBox::Icon::Error);
  showLogins();
}

bool offerDemoLoginsNotice(QWidget* parent, db::Connection& connection, const rights::RoleRecord& user) {
  const QList<DemoLogin> logins = demoLoginsNoticeDue(connection, user);
  if (logins.isEmpty()) return false;
  // Marked before it shows: a notice whose mark cannot be written comes
  // back at the next sign-in, which is the safe side.
  try {
    demonotice::markShown(connection.server(), connection.database(), connection.login());
  } catch (const std::exception&) {
  }
  DemoLoginsDialog dialog(connection, user, logins, parent);
  dialog.setMayManageLogins(mayManageLogins(connection));
  dialog.exec();
  return true;
}

}  // namespace admin
