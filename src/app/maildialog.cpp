#include "app/maildialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QPushButton>
#include <QShowEvent>

#include <exception>
#include <thread>

#include "app/passwordstore.h"
#include "lang/formtranslation.h"
#include "lang/guard.h"
#include "lang/language.h"
#include "lang/refusal.h"
#include "notify/mail.h"
#include "notify/notices.h"
#include "platform/settingspath.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"
#include "ui_maildialog.h"

namespace app {

namespace {

// The security drop-down's items, in their order, as the file spells them.
const char* const kSecurities[] = {"starttls", "tls", "none"};

int securityIndex(const QString& security) {
  const QString s = security.toLower();
  for (int i = 0; i < 3; ++i)
    if (s == QLatin1String(kSecurities[i])) return i;
  return 0;
}

// Sends the mail on a thread of its own, so that the window repaints while
// the server is slow; user input waits meanwhile.
void sendWaiting(const notify::MailSettings& settings, const QString& to, const QByteArray& message) {
  std::exception_ptr failure;
  QEventLoop loop;
  std::thread sender([&] {
    try {
      notify::sendMail(settings, {to}, message);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  sender.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

MailDialog::MailDialog(PasswordStore& store, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::MailDialog>()), store_(store) {
  ui->setupUi(this);
  connect(ui->saveButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { saveButtonClick(); }); });
  connect(ui->cancelButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { cancelButtonClick(); }); });
  connect(ui->testButton, &QPushButton::clicked, this, [this] { lang::guarded(this, [&] { testButtonClick(); }); });
  connect(ui->securityBox, &QComboBox::currentIndexChanged, this, [this] { showDefaultPort(); });
  // The test goes to the administrators' address unless another is typed.
  connect(ui->adminAddressEdit, &QLineEdit::textChanged, ui->testAddressEdit, &QLineEdit::setPlaceholderText);
}

MailDialog::~MailDialog() = default;

void MailDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) lang::guarded(this, [&] { FormShow(); });
}

void MailDialog::requireAdministrator() const {
  if (!user_ || !rights::mayAdminister(user_->role))
    throw lang::Refusal(lang::TranslateText(lang::kMailSettingsNoRight));
}

void MailDialog::FormShow() {
  lang::TranslateForm(this);
  // As large as the texts of the language need (the note wraps).
  resize(size().expandedTo(QSize(width(), heightForWidth(width()))).expandedTo(minimumSizeHint()));
  const notify::MailFields f = notify::readMailFields(platform::GetSettingsPath(false));
  ui->serverEdit->setText(f.server);
  ui->securityBox->setCurrentIndex(securityIndex(f.security));
  ui->portEdit->setText(f.port);
  ui->fromEdit->setText(f.from);
  ui->adminAddressEdit->setText(f.adminAddress);
  ui->userEdit->setText(f.user);
  ui->passwordEdit->clear();
  ui->testAddressEdit->clear();
  ui->testAddressEdit->setPlaceholderText(f.adminAddress);
  showDefaultPort();
  loadedKey_.clear();
  ui->passwordEdit->setPlaceholderText(QString());
  if (!f.user.isEmpty()) {
    const QString key = notify::smtpPasswordKey(notify::mailSettings(f));
    if (store_.load(key)) {
      loadedKey_ = key;
      ui->passwordEdit->setPlaceholderText(lang::TranslateText(lang::kMailSettingsPasswordKept));
    }
  }
  ui->serverEdit->setFocus();
}

void MailDialog::showDefaultPort() {
  ui->portEdit->setPlaceholderText(ui->securityBox->currentIndex() == 1 ? QStringLiteral("465")
                                                                        : QStringLiteral("587"));
}

notify::MailFields MailDialog::fields() const {
  const int security = ui->securityBox->currentIndex();
  return {.server = ui->serverEdit->text().trimmed(),
          .port = ui->portEdit->text().trimmed(),
          .security = QString::fromLatin1(kSecurities[security >= 0 && security < 3 ? security : 0]),
          .from = ui->fromEdit->text().trimmed(),
          .user = ui->userEdit->text().trimmed(),
          .adminAddress = ui->adminAddressEdit->text().trimmed()};
}

bool MailDialog::checkFields(const notify::MailFields& f) {
  const QList<notify::MailFieldError> errors = notify::checkMailFields(f);
  if (errors.isEmpty()) return true;
  const notify::MailFieldError& e = errors.first();
  using P = notify::MailProblem;
  QString text;
  QWidget* field = ui->serverEdit;
  switch (e.problem) {
    case P::ServerMissing: text = lang::TranslateText(lang::kMailSettingsServerMissing); break;
    case P::ServerNotHost: text = lang::TranslateText(lang::kMailSettingsServerNotHost).arg(e.value); break;
    case P::SecurityUnknown:
      text = lang::TranslateText(lang::kMailSettingsSecurityUnknown).arg(e.value);
      field = ui->securityBox;
      break;
    case P::PortInvalid:
      text = lang::TranslateText(lang::kMailSettingsPortInvalid).arg(e.value);
      field = ui->portEdit;
      break;
    case P::FromMissing:
      text = lang::TranslateText(lang::kMailSettingsFromMissing);
      field = ui->fromEdit;
      break;
    case P::FromInvalid:
      text = lang::TranslateText(lang::kMailSettingsNotAnAddress).arg(e.value);
      field = ui->fromEdit;
      break;
    case P::AdminAddressInvalid:
      text = lang::TranslateText(lang::kMailSettingsNotAnAddress).arg(e.value);
      field = ui->adminAddressEdit;
      break;
    case P::UserWithoutTls:
      text = lang::TranslateText(lang::kMailSettingsUserWithoutTls);
      field = ui->securityBox;
      break;
  }
  platform::MessageBox::show(this, text, platform::MessageBox::Icon::Warning);
  field->setFocus();
  return false;
}

std::optional<QString> MailDialog::password(const notify::MailSettings& s) {
  if (s.user.isEmpty()) return QString();
  if (!ui->passwordEdit->text().isEmpty()) return ui->passwordEdit->text();
  if (std::optional<QString> kept = store_.load(notify::smtpPasswordKey(s))) return kept;
  // The password kept for the user and server as loaded follows a change of
  // either.
  if (!loadedKey_.isEmpty())
    if (std::optional<QString> kept = store_.load(loadedKey_)) return kept;
  platform::MessageBox::show(this, lang::TranslateText(lang::kMailSettingsPasswordRequired).arg(s.user),
                             platform::MessageBox::Icon::Warning);
  ui->passwordEdit->setFocus();
  return std::nullopt;
}

void MailDialog::saveButtonClick() {
  requireAdministrator();
  const notify::MailFields f = fields();
  if (!checkFields(f)) return;
  const notify::MailSettings s = notify::mailSettings(f);
  const std::optional<QString> secret = password(s);
  if (!secret) return;
  const QString key = s.user.isEmpty() ? QString() : notify::smtpPasswordKey(s);
  // The password first: a store that refuses it leaves the file as it was.
  if (!key.isEmpty() && (key != loadedKey_ || !ui->passwordEdit->text().isEmpty()) && !store_.store(key, *secret)) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMailSettingsPasswordNotStored),
                               platform::MessageBox::Icon::Error);
    return;
  }
  notify::writeMailFields(platform::GetSettingsPath(true), f);
  if (!loadedKey_.isEmpty() && loadedKey_ != key) store_.remove(loadedKey_);
  loadedKey_ = key;
  accept();
}

void MailDialog::cancelButtonClick() { reject(); }

void MailDialog::testButtonClick() {
  requireAdministrator();
  const notify::MailFields f = fields();
  if (!checkFields(f)) return;
  notify::MailSettings s = notify::mailSettings(f);
  QString to = ui->testAddressEdit->text().trimmed();
  if (to.isEmpty()) to = s.adminAddress;
  if (to.isEmpty()) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMailSettingsTestAddressMissing),
                               platform::MessageBox::Icon::Warning);
    ui->testAddressEdit->setFocus();
    return;
  }
  if (!notify::isUsableAddress(to)) {
    platform::MessageBox::show(this, lang::TranslateText(lang::kMailSettingsNotAnAddress).arg(to),
                               platform::MessageBox::Icon::Warning);
    ui->testAddressEdit->setFocus();
    return;
  }
  const std::optional<QString> secret = password(s);
  if (!secret) return;
  s.password = *secret;
  const QString server = QStringLiteral("%1:%2").arg(s.server).arg(s.port);
  notify::Mail mail;
  mail.to = to;
  mail.subject = lang::TranslateText(lang::kMailSettingsTestSubject);
  mail.plain = lang::TranslateText(lang::kMailSettingsTestBody).arg(server);
  mail.html = QStringLiteral("<p>%1</p>").arg(notify::htmlEscape(mail.plain));
  const QByteArray message =
      notify::composeMessage(mail, s.from, QDateTime::currentDateTime(), notify::newMessageId(s.from));

  QString text;
  auto icon = platform::MessageBox::Icon::Information;
  {
    const platform::WaitCursor wait;
    // Nothing of the dialog answers while the mail is under way.
    struct Disabled {
      QWidget* w;
      ~Disabled() { w->setEnabled(true); }
    } disabled{this};
    setEnabled(false);
    try {
      sendWaiting(s, to, message);
      text = lang::TranslateText(lang::kMailSettingsTestSent).arg(to);
    } catch (const notify::MailError& e) {
      using K = notify::MailError::Kind;
      switch (e.kind()) {
        case K::Unreachable: text = lang::TranslateText(lang::kMailSettingsTestUnreachable).arg(server); break;
        case K::Authentication: text = lang::TranslateText(lang::kMailSettingsTestAuthRefused); break;
        case K::Secure: text = lang::TranslateText(lang::kMailSettingsTestSecure); break;
        case K::Setting:
        case K::NotTaken: text = lang::TranslateText(lang::kMailSettingsTestNotTaken); break;
      }
      // The server's or the library's own words, for whoever looks further.
      text += QStringLiteral("\n\n") + QString::fromUtf8(e.what());
      icon = platform::MessageBox::Icon::Error;
    }
  }
  platform::MessageBox::show(this, text, icon);
}

bool showMailSettings(QWidget* owner, const rights::RoleRecord& user, PasswordStore& store) {
  bool saved = false;
  lang::guarded(owner, [&] {
    if (!rights::mayAdminister(user.role)) throw lang::Refusal(lang::TranslateText(lang::kMailSettingsNoRight));
    MailDialog dialog(store, owner);
    dialog.setUser(&user);
    saved = dialog.exec() == QDialog::Accepted;
  });
  return saved;
}

}  // namespace app
