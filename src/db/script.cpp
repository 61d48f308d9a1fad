#include "db/script.h"

#include "db/connection.h"

namespace db {

QString trimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20) ++b;
  while (e > b && s[e - 1].unicode() <= 0x20) --e;
  return s.mid(b, e - b);
}

QString decodeScript(const QByteArray& bytes) {
  QByteArray b = bytes;
  if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
  return QString::fromUtf8(b);
}

QList<Batch> splitBatches(const QString& script) {
  QList<Batch> batches;
  QStringList lines;
  int line = 0;
  int first = 1;
  auto flush = [&] {
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    text = trimBlanks(text);
    if (!text.isEmpty()) batches.append({text, first});
    lines.clear();
  };
  qsizetype i = 0;
  const qsizetype n = script.size();
  while (i < n) {
    qsizetype j = i;
    while (j < n && script[j] != u'\r' && script[j] != u'\n') ++j;
    const QString l = script.mid(i, j - i);
    ++line;
    if (j < n && script[j] == u'\r' && j + 1 < n && script[j + 1] == u'\n')
      j += 2;
    else if (j < n)
      ++j;
    i = j;
    if (trimBlanks(l).compare(u"GO", Qt::CaseInsensitive) == 0) {
      flush();
      first = line + 1;
    } else {
      if (lines.isEmpty() && trimBlanks(l).isEmpty())
        first = line + 1;  // a batch starts at its first line with text
      else
        lines.append(l);
    }
  }
  flush();
  return batches;
}

void runScript(Connection& connection, const QString& script) {
  const QList<Batch> batches = splitBatches(script);
  for (int b = 0; b < batches.size(); ++b) {
    try {
      connection.execute(batches[b].text);
    } catch (const Error& e) {
      throw ScriptError(e.message(), b + 1, batches[b].firstLine, e.kind());
    }
  }
}

}  // namespace db
