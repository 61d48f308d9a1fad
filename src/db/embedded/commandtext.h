#pragma once
// The tokens of one server command of the embedded engine, read up to its
// ';' or the end of the batch, with the small steps its parsers share.

#include <QList>
#include <QString>
#include <initializer_list>

#include "db/error.h"
#include "db/params.h"
#include "db/sqltext.h"

namespace db::embedded {

struct Command {
  QList<sql::Token> tokens;
  int at = 0;

  // The command that starts at `pos`; `pos` moves past its ';'.
  static Command read(const QString& text, qsizetype& pos) {
    Command cmd;
    sql::Lexer all(text, pos);
    sql::Token t = all.next();
    for (; t.kind != sql::Token::End && !t.isSymbol(';'); t = all.next()) cmd.tokens.append(t);
    pos = t.kind == sql::Token::End ? text.size() : t.end;
    return cmd;
  }

  const sql::Token& peek(int ahead = 0) const {
    static const sql::Token end;
    return at + ahead < tokens.size() ? tokens[at + ahead] : end;
  }
  [[noreturn]] void syntax() const {
    const sql::Token& t = peek();
    throw Error(t.kind == sql::Token::End ? QStringLiteral("Incorrect syntax near the end of the command.")
                                          : QStringLiteral("Incorrect syntax near '%1'.").arg(t.text));
  }
  bool accept(const char* word) {
    if (!peek().isWord(word)) return false;
    ++at;
    return true;
  }
  void expect(const char* word) {
    if (!accept(word)) syntax();
  }
  bool acceptSymbol(char c) {
    if (!peek().isSymbol(c)) return false;
    ++at;
    return true;
  }
  void expectSymbol(char c) {
    if (!acceptSymbol(c)) syntax();
  }
  QString name() {
    if (!peek().isName()) syntax();
    return tokens[at++].text;
  }
  // A name that may carry the schema dbo before it: [dbo.]name.
  QString objectName() {
    QString n = name();
    if (acceptSymbol('.')) {
      if (n.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0)
        throw Error(
            QStringLiteral("Cannot find the object '%1.%2': the engine has the schema dbo only.").arg(n, peek().text));
      n = name();
    }
    return n;
  }
  QString value(const Params& params) {
    const sql::Token& t = peek();
    if (t.kind == sql::Token::String) {
      ++at;
      return t.text;
    }
    if (t.kind == sql::Token::Parameter) {
      ++at;
      return paramValue(params, t.text).toString();
    }
    syntax();
  }
  void end() const {
    if (at != tokens.size()) syntax();
  }
  // IF EXISTS of a DROP: whether it is there.
  bool ifExists() {
    if (!accept("IF")) return false;
    expect("EXISTS");
    return true;
  }
  // The WITH options of BACKUP and RESTORE, to the end of the command:
  // whether one of `words` is among them. The other options of the server's
  // syntax mean nothing for a file copy.
  bool options(std::initializer_list<const char*> words) {
    bool found = false;
    if (accept("WITH"))
      for (; peek().kind != sql::Token::End; ++at)
        for (const char* word : words) found = found || peek().isWord(word);
    return found;
  }
  // WITH PASSWORD = 'secret' of a login command. Further options of the
  // server's syntax (CHECK_POLICY = OFF, ...) mean nothing here.
  QString password(const Params& params) {
    expect("WITH");
    expect("PASSWORD");
    expectSymbol('=');
    return value(params);
  }
};

}  // namespace db::embedded
