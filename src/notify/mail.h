#pragma once
// The notice mails: their texts in the current language (lang), and the
// message as the mail server receives it (MIME, UTF-8, a plain text and an
// HTML part).
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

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

// The notices of one responsible person (or of none: personId 0), or the
// escalations to one head or administrator.
struct PersonNotices {
  int personId = 0;
  QString name;
  QString email;
  QList<DueNotice> notices;
  std::optional<int> digestDay;  // the person's DigestDay
};

// Groups the notices by responsible person, in the order of first mention;
// each person's notices sorted by deadline, then name: their digest.
QList<PersonNotices> groupByPerson(const QList<DueNotice>& notices);

// Groups the escalations by recipient: the heads of each record's
// department, else every administrator, else `adminAddress` (personId 0);
// a record nobody of them can take goes into a group without address. One
// group per address, records sorted by deadline, then name.
QList<PersonNotices> groupEscalations(const QList<DueNotice>& escalations, const QList<Contact>& contacts,
                                      const QString& adminAddress);

// The mail to a responsible person listing their records (their digest).
Mail personMail(const PersonNotices& person);

// The mail to a head or administrator listing the undecided records whose
// last day to cancel is near, with their responsible persons.
Mail escalationMail(const PersonNotices& recipient);

// The summary to the administrators: what went to whom, whom nobody could
// write to (no usable address, no responsible person), what the server
// refused, and the escalations it refused (each recipient with the records
// and their responsible persons), so that somebody hears of those.
Mail summaryMail(const QString& adminAddress, const QList<PersonNotices>& sent, const QList<PersonNotices>& unaddressed,
                 const QList<PersonNotices>& failed, const QList<PersonNotices>& failedEscalations = {});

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
