/*
 * Turns due notices into finished mail messages. groupByPerson gathers the notices by person,
 * personMail and summaryMail write the groups out twice, as plain text and as HTML, and
 * composeMessage wraps both texts and the headers into one MIME message. The wording is looked up
 * through lang at each call, so the language has to be loaded before a mail is built. Nothing here
 * sends mail or touches the database.
 */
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

QString personLabel(const PersonNotices& p) { return p.personId == 0 ? tr(lang::kMailNoResponsible) : p.name; }

// The records as lines of plain text and as an HTML table.
QString plainList(const QList<DueNotice>& notices) {
  QString s;
  for (const DueNotice& n : notices) {
    s += QStringLiteral("- ") + n.record.name + u'\n';
    // Both values go in with one arg call, so a contract that itself contains %1 or %2 is not
    // filled in again.
    if (!n.record.contract.isEmpty()) s += QStringLiteral("  %1: %2\n").arg(tr(lang::kMailContract), n.record.contract);
    s += QStringLiteral("  %1: %2\n").arg(tr(lang::kMailExpires), dateText(n.record.expires));
    s += QStringLiteral("  %1: %2\n").arg(tr(lang::kMailDaysLeft), daysText(n));
  }
  return s;
}

QString htmlTable(const QList<DueNotice>& notices) {
  const QString th =
      QStringLiteral("<th style=\"text-align:left;padding:4px 8px;border-bottom:1px solid #999\">%1</th>");
  const QString td = QStringLiteral("<td style=\"padding:4px 8px;border-bottom:1px solid #ddd\">%1</td>");
  QString s = QStringLiteral("<table style=\"border-collapse:collapse;max-width:100%\"><tr>");
  // The headings stand in the same order as the cells of the row loop below; a new column needs
  // both.
  for (const lang::Text* t : {&lang::kMailName, &lang::kMailContract, &lang::kMailExpires, &lang::kMailDaysLeft})
    s += th.arg(htmlEscape(tr(*t)));
  s += QStringLiteral("</tr>");
  for (const DueNotice& n : notices) {
    // -1 is red, 0 and 15 are orange, 16 is grey. The limit is written out here and does not
    // follow the windows of dueWindow.
    const QString colour = n.daysLeft < 0     ? QStringLiteral("#b00020")
                           : n.daysLeft <= 15 ? QStringLiteral("#c05000")
                                              : QStringLiteral("#333333");
    s += QStringLiteral("<tr>") + td.arg(htmlEscape(n.record.name)) + td.arg(htmlEscape(n.record.contract)) +
         td.arg(htmlEscape(dateText(n.record.expires))) +
         QStringLiteral("<td style=\"padding:4px 8px;border-bottom:1px solid #ddd;color:%1\"><b>%2</b></td>")
             .arg(colour, htmlEscape(daysText(n))) +
         QStringLiteral("</tr>");
  }
  return s + QStringLiteral("</table>");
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

// Name and address of a group come from its first notice; later notices with the same personId add
// only themselves. Notices with personId 0 all land in one group.
QList<PersonNotices> groupByPerson(const QList<DueNotice>& notices) {
  QList<PersonNotices> people;
  for (const DueNotice& n : notices) {
    auto it = std::find_if(people.begin(), people.end(),
                           [&](const PersonNotices& p) { return p.personId == n.record.personId; });
    if (it == people.end()) {
      people.append({n.record.personId, n.record.personName, n.record.email, {}});
      // append may move the list's storage, so the iterator from the search is fetched anew.
      it = people.end() - 1;
    }
    it->notices.append(n);
  }
  return people;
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

Mail summaryMail(const QString& adminAddress, const QList<PersonNotices>& sent, const QList<PersonNotices>& unaddressed,
                 const QList<PersonNotices>& failed) {
  Mail m;
  m.to = adminAddress;
  // The number in the subject counts records, not people: two people with 3 and 1 records give 4.
  m.subject = tr(lang::kMailSummarySubject).arg(countOf(sent) + countOf(unaddressed) + countOf(failed));
  // The order here is the order in the mail: what needs action comes before what went out. The
  // entries point to the caller's lists, and an empty list gets no heading.
  const struct {
    const lang::Text* heading;
    const QList<PersonNotices>* people;
  } sections[] = {{&lang::kMailSummaryNoAddress, &unaddressed},
                  {&lang::kMailSummaryFailed, &failed},
                  {&lang::kMailSummarySent, &sent}};
  QString body;
  for (const auto& s : sections) {
    if (s.people->isEmpty()) continue;
    m.plain += tr(*s.heading) + QStringLiteral("\n\n");
    body += QStringLiteral("<h3>%1</h3>").arg(htmlEscape(tr(*s.heading)));
    for (const PersonNotices& p : *s.people) {
      const QString who = p.email.isEmpty() ? personLabel(p) : QStringLiteral("%1 <%2>").arg(personLabel(p), p.email);
      m.plain += who + u'\n' + plainList(p.notices) + u'\n';
      // The angle brackets around the address have to be escaped, or a mail program would take the
      // address for a tag.
      body += QStringLiteral("<p><b>%1</b></p>").arg(htmlEscape(who)) + htmlTable(p.notices);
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
