// CSV texts as spreadsheet programs save them: the encoding told by a BOM or
// guessed (UTF-8, else Windows-1251), the separator guessed from the first
// line, fields in double quotes after RFC 4180.

#include <QFile>
#include <QStringDecoder>

#include <array>

#include "reports/error.h"
#include "reports/sheetreader.h"

namespace reports {

namespace {

// Windows-1251 from 0x80 to 0xBF; 0xC0..0xFF are А..я in order (U+0410..).
// 0x98 is unassigned and kept as the control character of the same number.
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
};

QString fromCp1251(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    *out++ = b < 0x80 ? QChar(b) : b < 0xC0 ? QChar(kCp1251High[b - 0x80]) : QChar(char16_t(0x0410 + (b - 0xC0)));
  }
  return text;
}

// The offset of the first byte that breaks UTF-8 (an overlong form, a
// surrogate, a code point beyond U+10FFFF, a cut sequence), or -1.
qsizetype firstBadUtf8(QByteArrayView bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return i;
    }
    if (i + length > n) return i;
    if (p[i + 1] < low || p[i + 1] > high) return i;
    for (int k = 2; k < length; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return i;
    i += length;
  }
  return -1;
}

// The line (from 1) that holds the byte at `offset`.
int lineOf(QByteArrayView bytes, qsizetype offset) {
  int line = 1;
  for (qsizetype i = 0; i < offset; ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

QString decode(const QByteArray& bytes) {
  const QByteArrayView all(bytes);
  if (all.startsWith("\xEF\xBB\xBF")) {
    const QByteArrayView body = all.sliced(3);
    const qsizetype bad = firstBadUtf8(body);
    if (bad >= 0)
      throw Error(QStringLiteral("the text begins with the UTF-8 mark but line %1 is no UTF-8 (byte %2)")
                      .arg(lineOf(body, bad))
                      .arg(bad + 4));
    return QString::fromUtf8(body);
  }
  const bool littleEndian = all.startsWith("\xFF\xFE"), bigEndian = all.startsWith("\xFE\xFF");
  if (littleEndian || bigEndian) {
    QStringDecoder decoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    QString text = decoder.decode(all.sliced(2));
    if (decoder.hasError() || all.size() % 2 != 0)
      throw Error(QStringLiteral("the text begins with the UTF-16 mark but is no UTF-16 (a cut or lone half)"));
    return text;
  }
  if (firstBadUtf8(all) < 0) return QString::fromUtf8(all);
  return fromCp1251(all);
}

bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r'; }

// The separator the first line holds most of outside quotes.
QChar guessSeparator(const QString& text) {
  int semicolons = 0, commas = 0, tabs = 0;
  bool quoted = false;
  for (const QChar c : text) {
    if (c == u'"')
      quoted = !quoted;
    else if (quoted)
      continue;
    else if (isLineEnd(c))
      break;
    else if (c == u';')
      ++semicolons;
    else if (c == u',')
      ++commas;
    else if (c == u'\t')
      ++tabs;
  }
  if (semicolons >= commas && semicolons >= tabs) return u';';
  return commas >= tabs ? u',' : u'\t';
}

}  // namespace

Sheet readCsv(const QByteArray& bytes) {
  const QString text = decode(bytes);
  const QChar separator = guessSeparator(text);
  Sheet sheet;
  QStringList row;
  QString field;
  int line = 1;
  const qsizetype n = text.size();
  qsizetype i = 0;
  // A line break at i: CRLF counts as one.
  const auto skipLineEnd = [&] {
    if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    ++i;
    ++line;
  };
  while (i < n) {
    // One field from i up to its separator or line end.
    field.clear();
    if (text[i] == u'"') {
      const int firstLine = line;
      ++i;
      for (;;) {
        if (i >= n) throw Error(QStringLiteral("line %1: a field in double quotes is never closed").arg(firstLine));
        const QChar c = text[i];
        if (c == u'"') {
          if (i + 1 < n && text[i + 1] == u'"') {
            field += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (isLineEnd(c)) {
          field += u'\n';
          skipLineEnd();
          continue;
        }
        field += c;
        ++i;
      }
    }
    // Unquoted text, or what stands after the closing quote: taken as it is.
    while (i < n && text[i] != separator && !isLineEnd(text[i])) field += text[i++];
    row.append(field);
    if (i < n && text[i] == separator) {
      ++i;
      if (i >= n) row.append(QString());  // a separator at the very end: one more empty field
      continue;
    }
    sheet.append(row);
    row.clear();
    if (i < n) skipLineEnd();
  }
  if (!row.isEmpty()) sheet.append(row);
  detail::tidySheet(sheet);
  return sheet;
}

Sheet readCsvFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw Error(QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString()));
  try {
    return readCsv(bytes);
  } catch (const Error& e) {
    throw Error(path + QStringLiteral(": ") + e.message());
  }
}

}  // namespace reports
