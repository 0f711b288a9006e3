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

}  // namespace
}  // namespace platform::datatable
