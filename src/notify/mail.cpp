#include "notify/mail.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

#include "lang/language.h"
#include "lang/strings.h"

namespace notify {

namespace {

QString tr(const lang::Text& t) { return lang::TranslateText(t); }

QString dateText(QDate d) { return d.toString(tr(lang::kMailDateFormat)); }

// Below zero the sign is dropped and the wording changes: -3 fills the "expired days ago" text
// with 3. From 0 up, the day of expiry itself included, it is the bare number.
QString daysText(const DueNotice& n) {
  if (n.daysLeft < 0) return tr(lang::kMailExpiredDaysAgo).arg(-n.daysLeft);
  return QString::number(n.daysLeft);
}

// The days to the last day to cancel, which the notice windows count to.
QString cancelDaysText(const DueNotice& n) {
  return n.daysToDeadline < 0 ? tr(lang::kMailCancelPassed).arg(-n.daysToDeadline)
                              : tr(lang::kMailDaysToCancel).arg(n.daysToDeadline);
}

QString colourOf(int days) {
  return days < 0 ? QStringLiteral("#b00020") : days <= 15 ? QStringLiteral("#c05000") : QStringLiteral("#333333");
}

QString personLabel(const PersonNotices& p) { return p.personId == 0 ? tr(lang::kMailNoResponsible) : p.name; }

// The records as lines of plain text and as an HTML table; `responsible`
// adds each record's responsible person (the escalation).
QString plainList(const QList<DueNotice>& notices, bool responsible = false) {
  QString s;
  for (const DueNotice& n : notices) {
    s += QStringLiteral("- ") + n.record.name + u'\n';
    if (!n.record.contract.isEmpty()) s += QStringLiteral("  %1: %2\n").arg(tr(lang::kMailContract), n.record.contract);
    if (responsible)
      s += QStringLiteral("  %1: %2\n")
               .arg(tr(lang::kMailResponsible),
                    n.record.personId == 0 ? tr(lang::kMailNoResponsible) : n.record.personName);
    if (n.record.cancelBy.isValid())
      s += QStringLiteral("  %1: %2 (%3)\n")
               .arg(tr(lang::kMailCancelBy), dateText(n.record.cancelBy), cancelDaysText(n));
    s += QStringLiteral("  %1: %2\n").arg(tr(lang::kMailExpires), dateText(n.record.expires));
    s += QStringLiteral("  %1: %2\n").arg(tr(lang::kMailDaysLeft), daysText(n));
    if (n.record.autoRenew) s += QStringLiteral("  %1\n").arg(tr(lang::kMailAutoRenews));
  }
  return s;
}

QString htmlTable(const QList<DueNotice>& notices, bool responsible = false) {
  const QString th =
      QStringLiteral("<th style=\"text-align:left;padding:4px 8px;border-bottom:1px solid #999\">%1</th>");
  const QString td = QStringLiteral("<td style=\"padding:4px 8px;border-bottom:1px solid #ddd\">%1</td>");
  QString s = QStringLiteral("<table style=\"border-collapse:collapse;max-width:100%\"><tr>");
  QList<const lang::Text*> heads{&lang::kMailName, &lang::kMailContract};
  if (responsible) heads.append(&lang::kMailResponsible);
  heads += {&lang::kMailCancelBy, &lang::kMailExpires, &lang::kMailDaysLeft};
  for (const lang::Text* t : heads) s += th.arg(htmlEscape(tr(*t)));
  s += QStringLiteral("</tr>");
  for (const DueNotice& n : notices) {
    const QString colour = colourOf(n.daysLeft);
    QString name = htmlEscape(n.record.name);
    if (n.record.autoRenew)
      name += QStringLiteral("<br><small style=\"color:#666\">%1</small>").arg(htmlEscape(tr(lang::kMailAutoRenews)));
    s += QStringLiteral("<tr>") + td.arg(name) + td.arg(htmlEscape(n.record.contract));
    if (responsible)
      s += td.arg(htmlEscape(n.record.personId == 0 ? tr(lang::kMailNoResponsible) : n.record.personName));
    s += (n.record.cancelBy.isValid()
              ? QStringLiteral("<td style=\"padding:4px 8px;border-bottom:1px solid #ddd;color:%1\"><b>%2</b><br>"
                               "<small>%3</small></td>")
                    .arg(colourOf(n.daysToDeadline), htmlEscape(dateText(n.record.cancelBy)),
                         htmlEscape(cancelDaysText(n)))
              : td.arg(QString())) +
         td.arg(htmlEscape(dateText(n.record.expires))) +
         QStringLiteral("<td style=\"padding:4px 8px;border-bottom:1px solid #ddd;color:%1\"><b>%2</b></td>")
             .arg(colour, htmlEscape(daysText(n))) +
         QStringLiteral("</tr>");
  }
  return s + QStringLiteral("</table>");
}

// By deadline, then name: the order of a digest.
void sortByDeadline(QList<DueNotice>& notices) {
  std::stable_sort(notices.begin(), notices.end(), [](const DueNotice& a, const DueNotice& b) {
    if (a.daysToDeadline != b.daysToDeadline) return a.daysToDeadline < b.daysToDeadline;
    return a.record.name.localeAwareCompare(b.record.name) < 0;
  });
}

QString htmlPage(const QString& body) {
  return QStringLiteral(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"></head>"
             "<body style=\"font-family:sans-serif;font-size:15px;line-height:1.4\">") +
         body + QStringLiteral("</body></html>");
}

int countOf(const QList<PersonNotices>& people) {
  int n = 0;
  for (const PersonNotices& p : people) n += int(p.notices.size());
  return n;
}

// Cuts the base64 text into lines of 76 characters, the most MIME allows. 100 bytes give 136
// characters, so one line of 76 and one of 60; empty data gives no line at all.
QByteArray base64Lines(const QByteArray& data) {
  const QByteArray b = data.toBase64();
  QByteArray out;
  for (qsizetype i = 0; i < b.size(); i += 76) out += b.mid(i, 76) + "\r\n";
  return out;
}

// Existing CRLF pairs are first reduced to LF; otherwise the second step would turn them into CR
// CR LF.
QString crlf(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace

QList<PersonNotices> groupByPerson(const QList<DueNotice>& notices) {
  QList<PersonNotices> people;
  for (const DueNotice& n : notices) {
    auto it = std::find_if(people.begin(), people.end(),
                           [&](const PersonNotices& p) { return p.personId == n.record.personId; });
    if (it == people.end()) {
      people.append({n.record.personId, n.record.personName, n.record.email, {}, n.record.digestDay});
      it = people.end() - 1;
    }
    it->notices.append(n);
  }
  for (PersonNotices& p : people) sortByDeadline(p.notices);
  return people;
}

QList<PersonNotices> groupEscalations(const QList<DueNotice>& escalations, const QList<Contact>& contacts,
                                      const QString& adminAddress) {
  QList<PersonNotices> groups;
  const auto add = [&](int id, const QString& name, const QString& email, const DueNotice& n) {
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const PersonNotices& p) { return p.email.compare(email, Qt::CaseInsensitive) == 0; });
    if (it == groups.end()) {
      groups.append({id, name, email, {}, {}});
      it = groups.end() - 1;
    }
    it->notices.append(n);
  };
  for (const DueNotice& n : escalations) {
    QList<const Contact*> to;
    for (const Contact& k : contacts)
      if (k.role == rights::Role::DepartmentHead && n.record.deptId != 0 && k.deptId == n.record.deptId &&
          isUsableAddress(k.email))
        to.append(&k);
    if (to.isEmpty())
      for (const Contact& k : contacts)
        if (k.role == rights::Role::Administrator && isUsableAddress(k.email)) to.append(&k);
    for (const Contact* k : to) add(k->id, k->name, k->email, n);
    if (to.isEmpty()) add(0, QString(), isUsableAddress(adminAddress) ? adminAddress : QString(), n);
  }
  for (PersonNotices& p : groups) sortByDeadline(p.notices);
  return groups;
}

Mail personMail(const PersonNotices& p) {
  Mail m;
  m.to = p.email;
  m.toName = p.name;
  m.subject = tr(lang::kMailSubject).arg(p.notices.size());
  // The name is filled in before htmlEscape runs on the greeting below, so a name with < or & is
  // escaped along with the text.
  const QString greeting = tr(lang::kMailGreeting).arg(p.name);
  m.plain = greeting + QStringLiteral("\n\n") + tr(lang::kMailIntro) + QStringLiteral("\n\n") + plainList(p.notices) +
            u'\n' + tr(lang::kMailClosing) + u'\n';
  m.html = htmlPage(QStringLiteral("<p>%1</p><p>%2</p>").arg(htmlEscape(greeting), htmlEscape(tr(lang::kMailIntro))) +
                    htmlTable(p.notices) +
                    QStringLiteral("<p style=\"color:#666\">%1</p>").arg(htmlEscape(tr(lang::kMailClosing))));
  return m;
}

Mail escalationMail(const PersonNotices& p) {
  Mail m;
  m.to = p.email;
  m.toName = p.name;
  m.subject = tr(lang::kMailEscalationSubject).arg(p.notices.size());
  const QString intro = tr(lang::kMailEscalationIntro);
  const QString closing = tr(lang::kMailEscalationClosing);
  QString head;
  if (!p.name.isEmpty()) head = tr(lang::kMailGreeting).arg(p.name);
  m.plain = (head.isEmpty() ? QString() : head + QStringLiteral("\n\n")) + intro + QStringLiteral("\n\n") +
            plainList(p.notices, true) + u'\n' + closing + u'\n';
  m.html = htmlPage((head.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(htmlEscape(head))) +
                    QStringLiteral("<p>%1</p>").arg(htmlEscape(intro)) + htmlTable(p.notices, true) +
                    QStringLiteral("<p style=\"color:#666\">%1</p>").arg(htmlEscape(closing)));
  return m;
}

Mail summaryMail(const QString& adminAddress, const QList<PersonNotices>& sent, const QList<PersonNotices>& unaddressed,
                 const QList<PersonNotices>& failed, const QList<PersonNotices>& failedEscalations) {
  Mail m;
  m.to = adminAddress;
  m.subject = tr(lang::kMailSummarySubject)
                  .arg(countOf(sent) + countOf(unaddressed) + countOf(failed) + countOf(failedEscalations));
  const struct {
    const lang::Text* heading;
    const QList<PersonNotices>* people;
    bool escalation;  // the recipients are heads or administrators: name each record's responsible person
  } sections[] = {{&lang::kMailSummaryNoAddress, &unaddressed, false},
                  {&lang::kMailSummaryEscalationFailed, &failedEscalations, true},
                  {&lang::kMailSummaryFailed, &failed, false},
                  {&lang::kMailSummarySent, &sent, false}};
  QString body;
  for (const auto& s : sections) {
    if (s.people->isEmpty()) continue;
    m.plain += tr(*s.heading) + QStringLiteral("\n\n");
    body += QStringLiteral("<h3>%1</h3>").arg(htmlEscape(tr(*s.heading)));
    for (const PersonNotices& p : *s.people) {
      // An escalation's recipient without a person is [MAIL] AdminAddress.
      const QString label = s.escalation && p.personId == 0 ? QString() : personLabel(p);
      const QString who = p.email.isEmpty() ? label
                          : label.isEmpty() ? p.email
                                            : QStringLiteral("%1 <%2>").arg(label, p.email);
      m.plain += who + u'\n' + plainList(p.notices, s.escalation) + u'\n';
      body += QStringLiteral("<p><b>%1</b></p>").arg(htmlEscape(who)) + htmlTable(p.notices, s.escalation);
    }
  }
  m.plain += tr(lang::kMailClosing) + u'\n';
  m.html = htmlPage(body + QStringLiteral("<p style=\"color:#666\">%1</p>").arg(htmlEscape(tr(lang::kMailClosing))));
  return m;
}

QString htmlEscape(const QString& text) {
  QString s;
  s.reserve(text.size());
  // One pass over the input, so the & of an inserted entity is not escaped again, as it could be
  // with one replace after another.
  for (QChar c : text) {
    switch (c.unicode()) {
      case '&': s += QStringLiteral("&amp;"); break;
      case '<': s += QStringLiteral("&lt;"); break;
      case '>': s += QStringLiteral("&gt;"); break;
      case '"': s += QStringLiteral("&quot;"); break;
      case '\'': s += QStringLiteral("&#39;"); break;
      default: s += c;
    }
  }
  return s;
}

QByteArray encodeHeaderText(const QString& text) {
  bool plain = true;
  // Control characters count as not plain: a line break left as it is would end the header early,
  // while inside base64 it does no harm to the structure.
  for (QChar c : text) plain = plain && c.unicode() >= 0x20 && c.unicode() < 0x7f;
  // Plain text containing "=?" is encoded too, since a reader could mistake it for the start of an
  // encoded word.
  if (plain && !text.contains(QStringLiteral("=?"))) return text.toLatin1();
  // Each word holds whole characters: at most 45 bytes of UTF-8 make 60
  // characters of base64, 72 with "=?UTF-8?B?" and "?=".
  QList<QByteArray> words;
  QByteArray chunk;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is taken as one piece, because half of it has no valid UTF-8 form.
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray bytes = text.mid(i, n).toUtf8();
    // Tested before the bytes are added: 22 Cyrillic letters take 44 bytes, the next one would
    // make 46, so the word is closed at 44 and the letter opens a new one.
    if (chunk.size() + bytes.size() > 45) {
      words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
      chunk.clear();
    }
    chunk += bytes;
    i += n - 1;
  }
  if (!chunk.isEmpty()) words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
  // The line break and blank fold the header. Readers drop the white space between neighbouring
  // encoded words, so the text comes out without gaps.
  return words.join("\r\n ");
}

QByteArray composeMessage(const Mail& mail, const QString& from, const QDateTime& date, const QString& messageId) {
  // The underscore cannot occur in base64, so no line of the encoded parts can be mistaken for the
  // boundary.
  const QByteArray boundary = "=_quorix_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
  QByteArray to = "<" + mail.to.toUtf8() + ">";
  if (!mail.toName.isEmpty()) to = encodeHeaderText(mail.toName) + " " + to;
  QByteArray m;
  m += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
  m += "From: Quorix Desk <" + from.toUtf8() + ">\r\n";
  m += "To: " + to + "\r\n";
  m += "Subject: " + encodeHeaderText(mail.subject) + "\r\n";
  m += "Message-ID: " + messageId.toUtf8() + "\r\n";
  m += "MIME-Version: 1.0\r\n";
  m += "Auto-Submitted: auto-generated\r\n";
  m += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n";
  m += "\r\n";
  // Plain text comes first because in multipart/alternative the last part a reader can show is the
  // preferred one.
  const struct {
    const char* type;
    const QString& text;
  } parts[] = {{"text/plain", mail.plain}, {"text/html", mail.html}};
  for (const auto& p : parts) {
    m += "--" + boundary + "\r\n";
    m += QByteArray("Content-Type: ") + p.type + "; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    // Line ends are set before encoding; afterwards they are hidden inside the base64.
    m += base64Lines(crlf(p.text).toUtf8());
  }
  m += "--" + boundary + "--\r\n";
  return m;
}

QString newMessageId(const QString& from) {
  // Without an @ section returns the whole string, with an @ at the end an empty one; both cases
  // take the fallback. The top-level name "invalid" is reserved, so it can't clash with a real
  // domain.
  QString domain = from.section(u'@', -1);
  if (domain.isEmpty() || domain == from) domain = QStringLiteral("quorix.invalid");
  return QStringLiteral("<%1.%2@%3>")
      .arg(QDateTime::currentMSecsSinceEpoch())
      .arg(QRandomGenerator::global()->generate64(), 0, 36)
      .arg(domain);
}

}  // namespace notify
