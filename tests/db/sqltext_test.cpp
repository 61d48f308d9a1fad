// The reader of SQL text: statement ends, parameters, literals and comments.

#include <gtest/gtest.h>

#include "db/error.h"
#include "db/sqltext.h"
#include "dbtest.h"

namespace {

using db::sql::Lexer;
using db::sql::Token;

// Exercises the reader that the statement handling rests on: the Lexer cuts SQL text into tokens,
// and statementEnd, atEnd and positionalMarkers have to agree with it on what is a literal, a
// quoted name or a comment. The cases put semicolons, colons and brackets inside such pieces,
// where they must have no effect. A Lexer refers to the caller's text instead of copying it, so
// the tests keep each text in a variable that outlives its Lexer.
QString q(const char* s) { return QString::fromUtf8(s); }

TEST(SqlText, StatementEndIgnoresSemicolonsInLiteralsNamesAndComments) {
  struct Case {
    const char* text;
    const char* first;  // the first statement, with its ';'
  } const cases[] = {
      {"select 1; select 2", "select 1;"},
      {"select ';' ; select 2", "select ';' ;"},
      {"select 'it''s; here'; x", "select 'it''s; here';"},
      {"select [a;b] from t; x", "select [a;b] from t;"},
      {"select \"a;b\"; x", "select \"a;b\";"},
      {"select 1 -- c;\n + 1; x", "select 1 -- c;\n + 1;"},
      {"select /* ; */ 1; x", "select /* ; */ 1;"},
      {"select N'ё;'; x", "select N'ё;';"},
      {"select 1", "select 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = q(c.text);
    // statementEnd gives the position just behind the semicolon, so left() keeps it. Without a
    // semicolon that is the length of the text.
    EXPECT_EQ(text.left(db::sql::statementEnd(text, 0)), q(c.first));
  }
  // Position 9 is right behind "select 1;". Blanks and comments after it do not count as another
  // statement.
  EXPECT_TRUE(db::sql::atEnd("select 1;  -- done\n/* nothing */ ", 9));
  EXPECT_FALSE(db::sql::atEnd("select 1; x", 9));
}

TEST(SqlText, Tokens) {
  // The lexer reads the text in place: keep it alive.
  const QString text = q("select [a]]b], 'x''y', N'ё', :p_1, 12.5, \"q\" -- c\n/* d */ from");
  Lexer lex(text);
  // Tokens carry the value, not the spelling: [a]]b] reads as a]b, 'x''y' as x'y, the N prefix is
  // dropped and :p_1 loses its colon. Comments yield no token, so `from` follows "q" directly.
  const std::vector<std::pair<Token::Kind, QString>> expected{{Token::Word, "select"}, {Token::QuotedName, "a]b"},
                                                              {Token::Symbol, ","},    {Token::String, "x'y"},
                                                              {Token::Symbol, ","},    {Token::String, q("ё")},
                                                              {Token::Symbol, ","},    {Token::Parameter, "p_1"},
                                                              {Token::Symbol, ","},    {Token::Number, "12.5"},
                                                              {Token::Symbol, ","},    {Token::QuotedName, "q"},
                                                              {Token::Word, "from"},   {Token::End, ""}};
  for (const auto& [kind, word] : expected) {
    const Token t = lex.next();
    EXPECT_EQ(t.kind, kind) << word.toStdString();
    EXPECT_EQ(t.text, word);
  }
  // A time inside a literal or a name is no parameter.
  const QString timeText = q("'12:30' [a:b] \"c:d\" -- :e\n/* :f */");
  Lexer time(timeText);
  for (Token t = time.next(); t.kind != Token::End; t = time.next())
    EXPECT_NE(t.kind, Token::Parameter) << t.text.toStdString();
}

TEST(SqlText, UnterminatedTextIsAnErrorOnlyWhenStrict) {
  for (const char* text : {"select 'abc", "select [abc", "select \"abc", "select 1 /* no end"}) {
    SCOPED_TRACE(text);
    const QString t = q(text);
    // Strict is the default. The error comes while reading, when the lexer reaches the unclosed
    // piece, which is why the loop has to run through the tokens.
    Lexer strict(t);
    EXPECT_THROW(
        {
          while (strict.next().kind != Token::End) {
          }
        },
        db::Error);
    Lexer lax(t);
    // When not strict, the unclosed piece simply ends with the text, and the loop still arrives at
    // End.
    lax.setStrict(false);
    EXPECT_NO_THROW({
      while (lax.next().kind != Token::End) {
      }
    });
    // statementEnd does not throw here either: the whole rest counts as one statement.
    EXPECT_EQ(db::sql::statementEnd(t, 0), t.size());
  }
}

TEST(SqlText, BracketName) {
  EXPECT_EQ(db::sql::bracketName("plain"), "[plain]");
  EXPECT_EQ(db::sql::bracketName("a]b"), "[a]]b]");
  // Only the closing bracket is doubled. That is enough to keep the semicolon and the words after
  // it inside the name.
  EXPECT_EQ(db::sql::bracketName("x]; DROP LOGIN sa; --"), "[x]]; DROP LOGIN sa; --]");
  // What bracketName writes reads back as one name.
  const QString name = q("ё] [x]");
  const QString text = db::sql::bracketName(name);
  Lexer lex(text);
  const Token t = lex.next();
  EXPECT_EQ(t.kind, Token::QuotedName);
  EXPECT_EQ(t.text, name);
  EXPECT_EQ(lex.next().kind, Token::End);
}

TEST(SqlText, PositionalMarkers) {
  struct Case {
    const char* text;
    const char* expected;
    QStringList names;
  };
  // Names are listed once for each marker, in order and with their letter case, so :a and :A give
  // two entries and values can be bound by position. A colon alone and the double colon before a
  // function name are no parameters and stay as they are.
  const Case cases[] = {
      {"declare @tp varchar(20) = :tp select :a, :A", "declare @tp varchar(20) = ? select ?, ?", {"tp", "a", "A"}},
      {"x >= :de_start and x <= :de_fin", "x >= ? and x <= ?", {"de_start", "de_fin"}},
      // Literals, quoted names and comments keep their colons.
      {"select ':x', N':y', [a:b], \"c:d\" -- :z\n/* :w */ from t where t = :v",
       "select ':x', N':y', [a:b], \"c:d\" -- :z\n/* :w */ from t where t = ?",
       {"v"}},
      {"select '10:30', :", "select '10:30', :", {}},
      {"select * from ::fn_helpcollations() where x = :x", "select * from ::fn_helpcollations() where x = ?", {"x"}},
  };
  for (const Case& k : cases) {
    // A new list for each case, since the function hands the names back through it.
    QStringList names;
    EXPECT_EQ(db::sql::positionalMarkers(k.text, names), k.expected) << k.text;
    EXPECT_EQ(names, k.names) << k.text;
  }
}

}  // namespace
