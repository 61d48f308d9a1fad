// Scripts of batches separated by GO lines.

#include <gtest/gtest.h>

#include "db/connection.h"
#include "db/script.h"
#include "dbtest.h"

namespace {

using db::Batch;

// Checks how a script is cut into batches at its GO lines, how its bytes are decoded, and how the
// batches run one after another on a connection. A batch is known by its text and by the line of
// the whole script where that text starts, counted from 1 with leading blank lines passed over.
// ScriptError reports the same line together with the number of the batch, so the splitting cases
// also explain the numbers expected from a failed run.
struct SplitCase {
  const char* name;
  const char* script;
  std::vector<std::pair<const char*, int>> batches;  // text, first line
};

TEST(SplitBatches, TableOfCases) {
  const SplitCase cases[] = {
      {"GO ends a batch; the last needs none", "select 1\nGO\nselect 2", {{"select 1", 1}, {"select 2", 3}}},
      {"any letter case, blanks and tabs", "select 1\n \tgO \t\nselect 2\nGo\n", {{"select 1", 1}, {"select 2", 3}}},
      {"CR LF line ends", "select 1\r\nGO\r\nselect 2\r\n", {{"select 1", 1}, {"select 2", 3}}},
      {"CR line ends", "select 1\rGO\rselect 2\r", {{"select 1", 1}, {"select 2", 3}}},
      {"mixed line ends", "a\r\nb\rc\nGO\nd", {{"a\r\nb\r\nc", 1}, {"d", 5}}},
      {"lines are joined with CR LF", "a\nb\n\nc", {{"a\r\nb\r\n\r\nc", 1}}},
      {"GO 2 is no separator", "a\nGO 2\nb", {{"a\r\nGO 2\r\nb", 1}}},
      {"GO; is no separator", "a\nGO;\nb", {{"a\r\nGO;\r\nb", 1}}},
      {"GO with a comment is no separator", "a\nGO -- c\nb", {{"a\r\nGO -- c\r\nb", 1}}},
      {"GO inside a word is no separator", "GOTO\nxGO\nb", {{"GOTO\r\nxGO\r\nb", 1}}},
      {"consecutive separators", "a\nGO\nGO\n\ngo\nb", {{"a", 1}, {"b", 6}}},
      {"only separators and blanks", "GO\n\n  \t\nGO\r\n\r\nGO", {}},
      {"empty script", "", {}},
      {"blank lines before a batch", "\n\n  select 1\nGO\n\n\nselect 2", {{"select 1", 3}, {"select 2", 7}}},
      {"GO inside a block comment still splits", "/* one\nGO\ntwo */", {{"/* one", 1}, {"two */", 3}}},
      {"GO inside a string literal still splits", "select 'a\nGO\nb'", {{"select 'a", 1}, {"b'", 3}}},
      {"outer blanks of a batch are stripped", "  select 1  \n\t\nGO", {{"select 1", 1}}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<Batch> got = db::splitBatches(QString::fromUtf8(c.script));
    // Has to be an ASSERT: the loop below indexes `got` by the expected count.
    ASSERT_EQ(got.size(), qsizetype(c.batches.size()));
    for (size_t i = 0; i < c.batches.size(); ++i) {
      EXPECT_EQ(got[i].text, QString::fromUtf8(c.batches[i].first)) << "batch " << i + 1;
      EXPECT_EQ(got[i].firstLine, c.batches[i].second) << "batch " << i + 1;
    }
  }
}

TEST(DecodeScript, SkipsByteOrderMarkAndReadsUtf8) {
  EXPECT_EQ(db::decodeScript("\xEF\xBB\xBFselect 1"), "select 1");
  EXPECT_EQ(db::decodeScript("select 'ёж'"), QString::fromUtf8("select 'ёж'"));
  // A mark in front of a first GO line leaves that line a separator.
  const QList<Batch> b = db::splitBatches(db::decodeScript("\xEF\xBB\xBFGO\r\nselect 1\r\nGO\r\n"));
  ASSERT_EQ(b.size(), 1);
  EXPECT_EQ(b[0].text, "select 1");
  EXPECT_EQ(b[0].firstLine, 2);
}

TEST(RunScript, StopsAtTheFailingBatchAndNamesIt) {
  dbtest::ScratchDatabase scratch;
  db::Connection c;
  c.open(scratch.osLogin());
  const QString script = QStringLiteral(
      "create table t (x INT);\n"       // 1
      "GO\n"                            // 2
      "-- a batch of comments only\n"   // 3
      "GO\n"                            // 4
      "insert into t values (1);\n"     // 5
      "GO\n"                            // 6
      "\n"                              // 7
      "insert into t values (2);\n"     // 8
      "select * from no_such_table;\n"  // 9
      "GO\n"                            // 10
      "insert into t values (3);\n");   // 11
  try {
    db::runScript(c, script);
    FAIL() << "the script ran to its end";
  } catch (const db::ScriptError& e) {
    EXPECT_EQ(e.batch(), 4);
    EXPECT_EQ(e.firstLine(), 8);
    EXPECT_TRUE(e.message().contains("no_such_table")) << e.message().toStdString();
  }
  const db::Result r = c.query("select x from t order by x");
  // Only the row of the third batch is certain. Whether the insert of 2, which ran before the
  // error in its own batch, stays is left open here.
  ASSERT_GE(r.rows.size(), 1);
  EXPECT_EQ(r.rows[0][0].toLongLong(), 1);
  // The failing batch stopped at its error; the batch after it never ran.
  for (const auto& row : r.rows) EXPECT_NE(row[0].toLongLong(), 3);
}

TEST(RunScript, SeparatorsAndBlankBatchesExecuteNothing) {
  dbtest::ScratchDatabase scratch;
  db::Connection c;
  c.open(scratch.osLogin());
  // Blank batches are dropped by the splitter; the one made of comments is not, and must run
  // without an error.
  EXPECT_NO_THROW(db::runScript(c, "GO\n\nGO\n-- nothing here\n/* nor here */\nGO\n"));
  EXPECT_NO_THROW(db::runScript(c, ""));
}

}  // namespace
