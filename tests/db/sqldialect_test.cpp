// The quoting of names and texts that a statement cannot take as
// parameters, and what the statements of the sign-in and the backup make of
// awkward names.

#include "db/sqldialect.h"

#include <gtest/gtest.h>

#include "db/sqltext.h"

namespace {

using db::sql::Lexer;
using db::sql::Token;

QString q(const char* s) { return QString::fromUtf8(s); }

TEST(SqlDialect, QuotedTextsReadBackAsTheyWere) {
  const struct {
    QString value, name, text;
  } cases[] = {
      {q("ivanov"), q("\"ivanov\""), q("N'ivanov'")},
      {q("o'brien];x"), q("\"o'brien];x\""), q("N'o''brien];x'")},
      {q("]\"''"), q("\"]\"\"''\""), q("N']\"'''''")},
      {q(""), q("\"\""), q("N''")},
      {q("пароль'; DROP LOGIN sa; --"), q("\"пароль'; DROP LOGIN sa; --\""), q("N'пароль''; DROP LOGIN sa; --'")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    EXPECT_EQ(db::quoteName(c.value), c.name);
    EXPECT_EQ(db::quoteText(c.value), c.text);
    // One name and one literal of exactly that value, nothing after them.
    Lexer lex(db::quoteName(c.value) + u' ' + db::quoteText(c.value) + q(" x"));
    const Token name = lex.next(), text = lex.next();
    EXPECT_EQ(name.kind, Token::QuotedName);
    EXPECT_EQ(name.text, c.value);
    EXPECT_EQ(text.kind, Token::String);
    EXPECT_EQ(text.text, c.value);
    EXPECT_TRUE(lex.next().isWord("x"));
  }
}

// Every statement with a user's name or a path in it: the name stays one
// name, the path one literal, on both engines.
TEST(SqlDialect, NamesAndPathsStayInsideTheirQuotes) {
  const QString name = q("a]b'c;d"), path = q("C:\\it's\\a]b.bak");
  for (const db::Dialect dialect : {db::Dialect::TSql, db::Dialect::Embedded}) {
    const db::SqlDialect& d = db::sqlDialect(dialect);
    for (const QString& sql :
         {d.createLogin(name, q("p'w"), q("Db]x")), d.dropLogin(name), db::SqlDialect::alterPassword(name, q("p'w")),
          d.databaseUser(name), db::SqlDialect::dropUser(name), d.roleMembership(q("QuorixEditors"), name, true),
          db::SqlDialect::backupDatabase(name, path), db::SqlDialect::restoreDatabase(name, path),
          db::SqlDialect::verifyBackup(path)}) {
      SCOPED_TRACE(sql.toStdString());
      // Outside its quotes, a statement holds none of the name's characters
      // that could end them, and ends where the text ends.
      EXPECT_EQ(db::sql::statementEnd(sql, 0), sql.size());
      Lexer lex(sql);
      for (Token t = lex.next(); t.kind != Token::End; t = lex.next()) {
        if (t.kind == Token::QuotedName || t.kind == Token::String) {
          EXPECT_TRUE(t.text == name || t.text == path || t.text == q("p'w") || t.text == q("Db]x") ||
                      t.text == q("QuorixEditors") || t.text == q("U"))
              << t.text.toStdString();
        }
      }
    }
  }
}

}  // namespace
