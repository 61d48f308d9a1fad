#include "notify/smtp.h"

#include <curl/curl.h>

#include <QFileInfo>

#include <cstring>
#include <memory>

#include "notify/notices.h"
#include "platform/settingsfile.h"

namespace notify {

namespace {

[[noreturn]] void settingError(const QString& message) { throw MailError(message.toStdString()); }

struct Upload {
  const QByteArray* data;
  qsizetype offset = 0;
};

size_t readChunk(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const size_t n = std::min<size_t>(size * count, size_t(u->data->size() - u->offset));
  std::memcpy(buffer, u->data->constData() + u->offset, n);
  u->offset += qsizetype(n);
  return n;
}

MailError::Kind failureKind(CURLcode rc) {
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING: return MailError::Kind::Unreachable;
    case CURLE_LOGIN_DENIED: return MailError::Kind::Authentication;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return MailError::Kind::Secure;
    default: return MailError::Kind::NotTaken;
  }
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

MailFields readMailFields(const QString& path) {
  namespace keys = platform::settingskeys;
  const auto value = [&](const platform::SettingsKey& key) { return platform::readSetting(path, key).trimmed(); };
  return {.server = value(keys::kMailServer),
          .port = value(keys::kMailPort),
          .security = value(keys::kMailSecurity),
          .from = value(keys::kMailFrom),
          .user = value(keys::kMailUser),
          .adminAddress = value(keys::kMailAdminAddress)};
}

void writeMailFields(const QString& path, const MailFields& f) {
  namespace keys = platform::settingskeys;
  const std::pair<platform::SettingsKey, const QString*> fields[] = {
      {keys::kMailServer, &f.server}, {keys::kMailPort, &f.port}, {keys::kMailSecurity, &f.security},
      {keys::kMailFrom, &f.from},     {keys::kMailUser, &f.user}, {keys::kMailAdminAddress, &f.adminAddress}};
  for (const auto& [key, value] : fields) platform::writeSetting(path, key, value->trimmed());
}

QList<MailFieldError> checkMailFields(const MailFields& f) {
  QList<MailFieldError> errors;
  const auto wrong = [&](MailProblem problem, const char* key, const QString& value) {
    errors.append({problem, QString::fromLatin1(key), value});
  };
  if (f.server.isEmpty())
    wrong(MailProblem::ServerMissing, "Server", f.server);
  else if (f.server.contains(u'/') || f.server.contains(u' ') || f.server.contains(u'@'))
    wrong(MailProblem::ServerNotHost, "Server", f.server);
  const QString security = f.security.toLower();
  const bool none = security == u"none";
  if (!security.isEmpty() && security != u"starttls" && security != u"tls" && !none)
    wrong(MailProblem::SecurityUnknown, "Security", security);
  if (!f.port.isEmpty()) {
    bool ok = false;
    const int port = f.port.toInt(&ok);
    if (!ok || port < 1 || port > 65535) wrong(MailProblem::PortInvalid, "Port", f.port);
  }
  if (f.from.isEmpty())
    wrong(MailProblem::FromMissing, "From", f.from);
  else if (!isUsableAddress(f.from))
    wrong(MailProblem::FromInvalid, "From", f.from);
  if (!f.adminAddress.isEmpty() && !isUsableAddress(f.adminAddress))
    wrong(MailProblem::AdminAddressInvalid, "AdminAddress", f.adminAddress);
  if (!f.user.isEmpty() && none) wrong(MailProblem::UserWithoutTls, "User", f.user);
  return errors;
}

QString describeMailProblem(const MailFieldError& e) {
  switch (e.problem) {
    case MailProblem::ServerMissing: return QStringLiteral("[MAIL] Server is not set");
    case MailProblem::ServerNotHost: return QStringLiteral("[MAIL] Server \"%1\" is not a host name").arg(e.value);
    case MailProblem::SecurityUnknown:
      return QStringLiteral("[MAIL] Security \"%1\" is none of starttls, tls, none").arg(e.value);
    case MailProblem::PortInvalid: return QStringLiteral("[MAIL] Port \"%1\" is not a port number").arg(e.value);
    case MailProblem::FromMissing: return QStringLiteral("[MAIL] From is not set");
    case MailProblem::FromInvalid:
    case MailProblem::AdminAddressInvalid:
      return QStringLiteral("[MAIL] %1 \"%2\" is not a mail address").arg(e.key, e.value);
    case MailProblem::UserWithoutTls:
      return QStringLiteral("[MAIL] User is set with Security none: a password goes over TLS only");
  }
  return QStringLiteral("[MAIL] %1 \"%2\" is wrong").arg(e.key, e.value);
}

MailSettings mailSettings(const MailFields& f) {
  MailSettings s;
  s.server = f.server;
  const QString security = f.security.toLower();
  s.security = security == u"tls" ? Security::Tls : security == u"none" ? Security::None : Security::StartTls;
  bool ok = false;
  const int port = f.port.toInt(&ok);
  s.port = ok && port >= 1 && port <= 65535 ? port : s.security == Security::Tls ? 465 : 587;
  s.from = f.from;
  s.user = f.user;
  s.adminAddress = f.adminAddress;
  return s;
}

MailSettings readMailSettings(const QString& path) {
  if (!QFileInfo(path).isFile())
    settingError(QStringLiteral("%1: no such settings file (section [MAIL] is needed)").arg(path));
  const MailFields fields = readMailFields(path);
  const QList<MailFieldError> errors = checkMailFields(fields);
  if (!errors.isEmpty()) settingError(QStringLiteral("%1: %2").arg(path, describeMailProblem(errors.first())));
  return mailSettings(fields);
}

QString smtpPasswordKey(const MailSettings& s) { return QStringLiteral("smtp:%1@%2").arg(s.user, s.server); }

void sendMail(const MailSettings& s, const QStringList& recipients, const QByteArray& message) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw MailError("libcurl could not be started", MailError::Kind::NotTaken);
  QString host = s.server;
  if (host.contains(u':') && !host.startsWith(u'[')) host = u'[' + host + u']';
  const QByteArray url =
      (s.security == Security::Tls ? QStringLiteral("smtps://%1:%2") : QStringLiteral("smtp://%1:%2"))
          .arg(host)
          .arg(s.port)
          .toUtf8();
  const QByteArray from = "<" + s.from.toUtf8() + ">";
  std::unique_ptr<curl_slist, ListDeleter> rcpt;
  for (const QString& r : recipients) {
    curl_slist* l = curl_slist_append(rcpt.get(), ("<" + r.toUtf8() + ">").constData());
    if (!l) throw MailError("out of memory", MailError::Kind::NotTaken);
    (void)rcpt.release();
    rcpt.reset(l);
  }
  const QByteArray user = s.user.toUtf8(), password = s.password.toUtf8();
  Upload upload{&message};
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (s.security == Security::StartTls) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  if (!s.user.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  }
  const CURLcode rc = curl_easy_perform(c);
  if (rc != CURLE_OK) {
    long response = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    QString text = QString::fromUtf8(error[0] ? error : curl_easy_strerror(rc));
    if (response > 0) text += QStringLiteral(" (server answered %1)").arg(response);
    throw MailError(QStringLiteral("%1:%2: %3").arg(s.server).arg(s.port).arg(text).toStdString(), failureKind(rc));
  }
}

}  // namespace notify
