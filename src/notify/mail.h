#pragma once
// The notice mails: their texts in the current language (lang), and the
// message as the mail server receives it (MIME, UTF-8, a plain text and an
// HTML part).
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "notify/notices.h"

namespace notify {

// One mail before it is encoded.
struct Mail {
  QString to;      // the address
  QString toName;  // the display name, may be empty
  QString subject;
  QString plain;
  QString html;
};

// The notices of one responsible person (or of none: personId 0).
struct PersonNotices {
  int personId = 0;
  QString name;
  QString email;
  QList<DueNotice> notices;
};

// Groups the notices by responsible person, in the order of first mention.
QList<PersonNotices> groupByPerson(const QList<DueNotice>& notices);

// The mail to a responsible person listing their records.
Mail personMail(const PersonNotices& person);

// The summary to the administrators: what went to whom, whom nobody could
// write to (no usable address, no responsible person) and what the server
// refused.
Mail summaryMail(const QString& adminAddress, const QList<PersonNotices>& sent, const QList<PersonNotices>& unaddressed,
                 const QList<PersonNotices>& failed);

// Text for HTML: & < > " ' escaped.
QString htmlEscape(const QString& text);

// A header value as RFC 2047 encoded words (UTF-8, base64), each at most 75
// characters, separated by CRLF and a blank; plain ASCII without specials is
// kept as it is.
QByteArray encodeHeaderText(const QString& text);

// The whole message: headers (Date, From, To, Subject, Message-ID,
// MIME-Version) and a multipart/alternative body, lines ending in CRLF.
QByteArray composeMessage(const Mail& mail, const QString& from, const QDateTime& date, const QString& messageId);

// A new Message-ID for a mail from `from`: <random@domain of from>.
QString newMessageId(const QString& from);

}  // namespace notify
