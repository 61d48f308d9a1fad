#include "db/sqltext.h"

#include "db/datepart.h"
#include "db/error.h"

namespace db::sql {

bool Token::isWord(const char* w) const {
  return kind == Word && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

void Lexer::skipSpaceAndComments() {
  const qsizetype n = text_.size();
  while (pos_ < n) {
    const QChar c = text_[pos_];
    if (c.isSpace()) {
      ++pos_;
    } else if (c == u'-' && pos_ + 1 < n && text_[pos_ + 1] == u'-') {
      while (pos_ < n && text_[pos_] != u'\n' && text_[pos_] != u'\r') ++pos_;
    } else if (c == u'/' && pos_ + 1 < n && text_[pos_ + 1] == u'*') {
      const qsizetype close = text_.indexOf(QStringLiteral("*/"), pos_ + 2);
      if (close < 0) {
        if (strict_) throw Error(QStringLiteral("Missing end comment mark '*/'."));
        pos_ = n;
      } else {
        pos_ = close + 2;
      }
    } else {
      break;
    }
  }
}

Token Lexer::peek() {
  const qsizetype saved = pos_;
  Token t = next();
  pos_ = saved;
  return t;
}

Token Lexer::next() {
  skipSpaceAndComments();
  Token t;
  t.start = pos_;
  const qsizetype n = text_.size();
  if (pos_ >= n) {
    t.end = pos_;
    return t;
  }
  const QChar c = text_[pos_];
  auto quoted = [&](QChar close, Token::Kind kind, const char* what) {
    const qsizetype open = pos_++;
    QString value;
    while (true) {
      if (pos_ >= n) {
        if (strict_)
          throw Error(QStringLiteral("Unclosed %1 starting at position %2.").arg(QLatin1String(what)).arg(open + 1));
        break;
      }
      if (text_[pos_] == close) {
        if (pos_ + 1 < n && text_[pos_ + 1] == close) {
          value += close;
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      value += text_[pos_++];
    }
    t.kind = kind;
    t.text = value;
  };
  if ((c == u'N' || c == u'n') && pos_ + 1 < n && text_[pos_ + 1] == u'\'') {
    ++pos_;
    quoted(u'\'', Token::String, "quotation mark");
  } else if (c == u'\'') {
    quoted(u'\'', Token::String, "quotation mark");
  } else if (c == u'[') {
    quoted(u']', Token::QuotedName, "bracket");
  } else if (c == u'"') {
    quoted(u'"', Token::QuotedName, "quotation mark");
  } else if (c.isLetter() || c == u'_' || c == u'#' || c == u'@') {
    const qsizetype s = pos_++;
    while (pos_ < n && (text_[pos_].isLetterOrNumber() || text_[pos_] == u'_' || text_[pos_] == u'$' ||
                        text_[pos_] == u'#' || text_[pos_] == u'@'))
      ++pos_;
    t.kind = Token::Word;
    t.text = text_.mid(s, pos_ - s);
  } else if (c.isDigit()) {
    const qsizetype s = pos_++;
    while (pos_ < n && (text_[pos_].isLetterOrNumber() || text_[pos_] == u'.')) ++pos_;
    t.kind = Token::Number;
    t.text = text_.mid(s, pos_ - s);
  } else if (c == u':' && pos_ + 1 < n && (text_[pos_ + 1].isLetter() || text_[pos_ + 1] == u'_')) {
    const qsizetype s = ++pos_;
    while (pos_ < n && (text_[pos_].isLetterOrNumber() || text_[pos_] == u'_')) ++pos_;
    t.kind = Token::Parameter;
    t.text = text_.mid(s, pos_ - s);
  } else {
    t.kind = Token::Symbol;
    t.text = QString(c);
    ++pos_;
  }
  t.end = pos_;
  return t;
}

qsizetype statementEnd(const QString& text, qsizetype pos) {
  Lexer lex(text, pos);
  lex.setStrict(false);
  for (Token t = lex.next(); t.kind != Token::End; t = lex.next())
    if (t.isSymbol(';')) return t.end;
  return text.size();
}

bool atEnd(const QString& text, qsizetype pos) {
  Lexer lex(text, pos);
  lex.setStrict(false);
  return lex.next().kind == Token::End;
}

QString adaptForEmbedded(const QString& text) {
  Lexer lex(text);
  lex.setStrict(false);
  QString out;
  qsizetype copied = 0;
  Token prev2, prev1;
  for (Token t = lex.next(); t.kind != Token::End; t = lex.next()) {
    if (t.kind == Token::String && text[t.start] != u'\'') {
      out += text.mid(copied, t.start - copied);  // N'...' without the N
      copied = t.start + 1;
    }
    // DATEDIFF ( part ,   — the part is the token after the parenthesis
    if (t.kind == Token::Word && prev1.isSymbol('(') && (prev2.isWord("DATEDIFF") || prev2.isWord("DATEADD")) &&
        lex.peek().isSymbol(',') && datePartOf(t.text)) {
      out += text.mid(copied, t.start - copied);
      out += u'\'' + t.text.toUpper() + u'\'';
      copied = t.end;
    }
    prev2 = prev1;
    prev1 = t;
  }
  if (copied == 0) return text;
  out += text.mid(copied);
  return out;
}

QString positionalMarkers(const QString& text, QStringList& names) {
  Lexer lex(text);
  lex.setStrict(false);
  QString out;
  qsizetype copied = 0;
  for (Token t = lex.next(); t.kind != Token::End; t = lex.next()) {
    // "::name" (a T-SQL function prefix) is no parameter.
    if (t.kind != Token::Parameter || (t.start > 0 && text[t.start - 1] == u':')) continue;
    out += text.mid(copied, t.start - copied);
    out += u'?';
    copied = t.end;
    names.append(t.text);
  }
  if (copied == 0) return text;
  out += text.mid(copied);
  return out;
}

QString bracketName(const QString& name) {
  QString n = name;
  n.replace(u']', QStringLiteral("]]"));
  return u'[' + n + u']';
}

}  // namespace db::sql
