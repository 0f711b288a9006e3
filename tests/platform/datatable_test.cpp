#include "platform/datatable.h"

#include <gtest/gtest.h>

namespace platform::datatable {
namespace {

constexpr Column kColumns[] = {{"name", Type::Text}, {"count", Type::Int}};

// A whole number that does not fit an int is refused, not read as 0.
TEST(DataTableTest, WholeNumbersMustFitAnInt) {
  struct Case {
    const char* field;
    bool accepted;
    int value;
  } cases[] = {
      {"2147483647", true, 2147483647},    {"-2147483648", true, -2147483647 - 1}, {"007", true, 7},
      {"2147483648", false, 0},            {"-2147483649", false, 0},              {"99999999999", false, 0},
      {"+5", false, 0},                    {"-", false, 0},                        {"1.0", false, 0},
  };
  for (const Case& c : cases) {
    const QByteArray bytes = QByteArray("name\tcount\nrow\t") + c.field + '\n';
    if (!c.accepted) {
      EXPECT_THROW(Parse(bytes, QStringLiteral("t.tsv"), kColumns), BadTable) << c.field;
      continue;
    }
    const Table table = Parse(bytes, QStringLiteral("t.tsv"), kColumns);
    ASSERT_EQ(table.size(), 1) << c.field;
    EXPECT_EQ(table[0].integer("count"), c.value) << c.field;
  }
}

// Rows keep their file's line numbers past remarks, blank lines and CR LF
// line ends; a bad table is refused with its place (file:line:column).
TEST(DataTableTest, RowsKeepTheirLinesAndBadTablesAreRefusedWithTheirPlace) {
  constexpr Column columns[] = {{"name", Type::Text}, {"note", Type::EscapedText}, {"count", Type::Int, true}};
  const Table t = Parse("# a remark\r\nname\tnote\tcount\r\n\r\nfirst\ta\\tb\t3\r\n# skipped\nsecond\t\t\nthird\tx\t-1",
                        QStringLiteral("t.tsv"), columns);
  ASSERT_EQ(t.size(), 3);
  EXPECT_EQ(t.lines, (QList<int>{4, 6, 7}));
  EXPECT_EQ(t[0].text("note"), QStringLiteral("a\tb"));
  EXPECT_EQ(t[0].integer("count"), 3);
  EXPECT_TRUE(t[1].empty("note"));
  EXPECT_EQ(t[1].integer("count"), 0);
  EXPECT_EQ(t[2].text("name"), QStringLiteral("third"));  // the last line has no line end
  EXPECT_EQ(t[2].integer("count"), -1);
  // A byte order mark inside a line is a character of its field, kept however many there are.
  const Table marks = Parse("name\tnote\tcount\n\xEF\xBB\xBF" "a\t\xEF\xBB\xBF\xEF\xBB\xBF\t1\n", QStringLiteral("t.tsv"), columns);
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0].text("name"), QString(QChar(0xFEFF)) + QLatin1Char('a'));
  EXPECT_EQ(marks[0].text("note"), QString(2, QChar(0xFEFF)));

  const struct {
    QByteArray bytes;
    const char* refusal;
  } bad[] = {
      {"name\tnote\tcount\nx\ty\n", "t.tsv:2:3: 2 fields, expected 3"},
      {"name\tnote\tcount\nx\t\\q\t1\n", "t.tsv:2:2: bad escape in \"note\""},
      {"name\tnote\tcount\nx\ty\tmany\n", "t.tsv:2:3: \"many\" is not a whole number (count)"},
      {"name\tnote\tcount\nx\ty\t\xEF\xBB\xBF-3\n", "t.tsv:2:3: \"\xEF\xBB\xBF-3\" is not a whole number (count)"},
      {"name\tcount\n", "t.tsv:1:1: header has 2 columns, expected 3"},
      {"\xEF\xBB\xBFname\tnote\tcount\n", "t.tsv:1:1: not UTF-8"},  // a byte order mark is no part of the format
      {"name\tnote\tcount\nx\t\xFF\t1\n", "t.tsv:1:1: not UTF-8"},
      {"name\tnote\tcount\nx\ty\t1\n\xC3", "t.tsv:1:1: not UTF-8"},  // a sequence cut at the end
      {"# only a remark\n\n", "t.tsv:1:1: no header row"},
  };
  for (const auto& b : bad) {
    try {
      Parse(b.bytes, QStringLiteral("t.tsv"), columns);
      ADD_FAILURE() << "accepted: " << b.refusal;
    } catch (const BadTable& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(b.refusal)) << e.what();
    }
  }
}

}  // namespace
}  // namespace platform::datatable
