#pragma once
// A small reader of SQL text: words, quoted names, string literals, numbers,
// parameters and symbols, with comments and white space skipped. It never
// executes anything; the engines use it to find statement ends, parameters
// and the words they treat themselves.

#include <QString>
#include <QStringList>

namespace db::sql {

struct Token {
  enum Kind { End, Word, QuotedName, String, Number, Parameter, Symbol };
  Kind kind = End;
  QString text;         // the name, the literal's value, the parameter's name or the symbol
  qsizetype start = 0;  // position in the text
  qsizetype end = 0;    // one past the last character

  bool isWord(const char* w) const;
  bool isSymbol(char c) const { return kind == Symbol && text.size() == 1 && text[0] == QLatin1Char(c); }
  // A bare word or a [bracketed] or "quoted" name.
  bool isName() const { return kind == Word || kind == QuotedName; }
};

class Lexer {
 public:
  explicit Lexer(const QString& text, qsizetype pos = 0) : text_(text), pos_(pos) {}
  Token next();
  Token peek();
  qsizetype pos() const { return pos_; }
  // Throws db::Error for an unterminated literal, name or comment.
  void setStrict(bool strict) { strict_ = strict; }

 private:
  void skipSpaceAndComments();
  const QString text_;  // a shared copy: the lexer may outlive a temporary
  qsizetype pos_;
  bool strict_ = true;
};

// The position just past the ';' that ends the statement starting at pos,
// or the end of the text.
qsizetype statementEnd(const QString& text, qsizetype pos);

// True when only white space and comments remain from pos on.
bool atEnd(const QString& text, qsizetype pos);

// Server spellings that the embedded engine reads differently: the date
// part of DATEDIFF and DATEADD, written bare (DATEDIFF(DAY, a, b)), becomes a
// text ('DAY'), and a Unicode literal N'...' a plain one.
QString adaptForEmbedded(const QString& text);

// The text with every :name parameter replaced by a ? marker, as ODBC binds
// them; `names` receives the parameter names in the order of their markers
// (a name used twice appears twice). Literals, quoted names and comments are
// left alone.
QString positionalMarkers(const QString& text, QStringList& names);

// Name inside [brackets], with ] doubled.
QString bracketName(const QString& name);

}  // namespace db::sql
