#include "notify/smtp.h"

#include <curl/curl.h>

#include <QFileInfo>

#include <cstring>
#include <memory>

#include "notify/notices.h"
#include "platform/ini.h"

namespace notify {

namespace {

const QString kSection = QStringLiteral("MAIL");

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

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

MailSettings readMailSettings(const QString& path) {
  if (!QFileInfo(path).isFile())
    settingError(QStringLiteral("%1: no such settings file (section [MAIL] is needed)").arg(path));
  MailSettings s;
  const auto value = [&](const char* key) {
    return platform::readIniString(path, kSection, QString::fromLatin1(key)).trimmed();
  };
  s.server = value("Server");
  if (s.server.isEmpty()) settingError(QStringLiteral("%1: [MAIL] Server is not set").arg(path));
  if (s.server.contains(u'/') || s.server.contains(u' '))
    settingError(QStringLiteral("%1: [MAIL] Server \"%2\" is not a host name").arg(path, s.server));
  const QString security = value("Security").toLower();
  if (security.isEmpty() || security == u"starttls")
    s.security = Security::StartTls;
  else if (security == u"tls")
    s.security = Security::Tls;
  else if (security == u"none")
    s.security = Security::None;
  else
    settingError(QStringLiteral("%1: [MAIL] Security \"%2\" is none of starttls, tls, none").arg(path, security));
  const QString port = value("Port");
  if (port.isEmpty()) {
    s.port = s.security == Security::Tls ? 465 : 587;
  } else {
    bool ok = false;
    s.port = port.toInt(&ok);
    if (!ok || s.port < 1 || s.port > 65535)
      settingError(QStringLiteral("%1: [MAIL] Port \"%2\" is not a port number").arg(path, port));
  }
  s.from = value("From");
  if (!isUsableAddress(s.from))
    settingError(QStringLiteral("%1: [MAIL] From \"%2\" is not a mail address").arg(path, s.from));
  s.user = value("User");
  s.adminAddress = value("AdminAddress");
  if (!s.adminAddress.isEmpty() && !isUsableAddress(s.adminAddress))
    settingError(QStringLiteral("%1: [MAIL] AdminAddress \"%2\" is not a mail address").arg(path, s.adminAddress));
  if (!s.user.isEmpty() && s.security == Security::None)
    settingError(QStringLiteral("%1: [MAIL] User is set with Security none: a password goes over TLS only").arg(path));
  return s;
}

void sendMail(const MailSettings& s, const QStringList& recipients, const QByteArray& message) {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw MailError("libcurl could not be started");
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
    if (!l) throw MailError("out of memory");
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
    throw MailError(QStringLiteral("%1:%2: %3").arg(s.server).arg(s.port).arg(text).toStdString());
  }
}

}  // namespace notify
